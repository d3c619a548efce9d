// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// What the program tells a screen reader, as the platform's bridge would receive it: every
// accessibility event that passes the program's own handler, with what the control it speaks of
// says at that moment. Offscreen there is no screen reader, so accessibility is switched on here.
#pragma once

#include <QAccessible>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace kovtest {

struct HeardEvent
{
    QAccessible::Event type;
    QPointer<QObject> object;
    QString objectName;
    QAccessible::Role role;
    // What the control said as the event was sent: its name, value and description.
    QString name;
    QString value;
    QString description;

    bool isTextChange() const;
    // A focus, or a notification appearing: what a screen reader speaks of its own accord.
    bool isSpoken() const;
    // The words a screen reader speaks for it: name, value and description, in that order.
    QString spoken() const;
};

class ScreenReaderLog
{
public:
    // Switches accessibility on and puts the log below every handler the program installs
    // later. Call once, right after the QApplication is made.
    static void start();

    static void clear();
    static const QList<HeardEvent> &events();

    // The events told of the control of that objectName.
    static QList<HeardEvent> about(const QString &objectName);
    // Everything a screen reader speaks of its own accord, in order.
    static QStringList spoken();
    // Where the first focus on the control of that objectName stands in events(); -1 for none.
    static qsizetype focusOn(const QString &objectName);
};

} // namespace kovtest
