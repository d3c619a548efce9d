// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "screen_reader_log.hpp"

#include <QAccessibleInterface>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace kovtest {

namespace {

// One list for the whole process, made on first use; record() fills it and the static methods of
// ScreenReaderLog read it.
QList<HeardEvent> &log()
{
    static QList<HeardEvent> events;
    return events;
}

// Copies the words out at once, because the control may say something else, or be gone, by the
// time a test looks. The QPointer then turns null, but the copied name still finds the event.
void record(QAccessibleEvent *event)
{
    // NoRole and empty strings stay in place for an event that has no object or no accessible
    // interface.
    HeardEvent heard{event->type(), event->object(), {}, QAccessible::NoRole, {}, {}, {}};
    if (QObject *object = event->object())
        heard.objectName = object->objectName();
    if (QAccessibleInterface *accessible = event->accessibleInterface()) {
        heard.role = accessible->role();
        heard.name = accessible->text(QAccessible::Name);
        heard.value = accessible->text(QAccessible::Value);
        heard.description = accessible->text(QAccessible::Description);
    }
    log().append(heard);
}

} // namespace

bool HeardEvent::isTextChange() const
{
    switch (type) {
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
    case QAccessible::ValueChanged:
        return true;
    default:
        return false;
    }
}

// An ObjectShow counts only by the role recorded with it, so one that came without an interface is
// not spoken.
bool HeardEvent::isSpoken() const
{
    return type == QAccessible::Focus
           || (type == QAccessible::ObjectShow && role == QAccessible::Notification);
}

QString HeardEvent::spoken() const
{
    QStringList words;
    for (const QString &part : {name, value, description}) {
        // Empty parts leave no separator behind: name "Peso", no value and description "kg" give
        // "Peso | kg".
        if (!part.isEmpty())
            words << part;
    }
    return words.join(QStringLiteral(" | "));
}

void ScreenReaderLog::start()
{
    // The handler installed before is dropped and record() calls no other, so the chain ends here.
    QAccessible::installUpdateHandler(record);
    // What a screen reader's arrival does on a desktop: without it Qt sends no events at all.
    QPlatformAccessibility *platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
    if (platform)
        platform->setActive(true);
}

void ScreenReaderLog::clear()
{
    log().clear();
}

// The live list, not a snapshot: later events and clear() change what the caller holds.
const QList<HeardEvent> &ScreenReaderLog::events()
{
    return log();
}

QList<HeardEvent> ScreenReaderLog::about(const QString &objectName)
{
    QList<HeardEvent> found;
    for (const HeardEvent &event : log()) {
        if (event.objectName == objectName)
            found << event;
    }
    return found;
}

QStringList ScreenReaderLog::spoken()
{
    QStringList words;
    for (const HeardEvent &event : log()) {
        if (event.isSpoken())
            words << event.spoken();
    }
    return words;
}

// The index holds until clear(). With focus going to a, b and a again, a gives 0 and b gives 1.
qsizetype ScreenReaderLog::focusOn(const QString &objectName)
{
    for (qsizetype i = 0; i < log().size(); ++i) {
        if (log()[i].type == QAccessible::Focus && log()[i].objectName == objectName)
            return i;
    }
    return -1;
}

} // namespace kovtest
