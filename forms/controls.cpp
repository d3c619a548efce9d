// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "forms/controls.hpp"

#include "forms/layout.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPushButton>
#include <QRect>
#include <QStyle>
#include <QStyleOptionFrame>

namespace kovforms {

namespace {

class EnterPresses : public QObject
{
public:
    explicit EnterPresses(QPushButton *target) : QObject(target), button(target) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == button && event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                && !key->isAutoRepeat()) {
                button->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPushButton *button;
};

// The accessible side of ReadOnlyTextBox: the line edit's text, offered through the text
// interface as the toolkit offers an enabled read-only box's, without the disabled state.
class ReadOnlyTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit ReadOnlyTextAccessible(QLineEdit *box)
        : QAccessibleWidget(box, QAccessible::EditableText)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.disabled = false;
        state.readOnly = true;
        state.editable = false;
        state.focusable = false;
        state.focused = false;
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return box()->text();
        return QAccessibleWidget::text(kind);
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // Nothing can be selected or edited; the caret stays at the start.
    void selection(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void scrollToSubstring(int, int) override {}

    QString text(int startOffset, int endOffset) const override
    {
        return box()->text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(box()->text().size()); }
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    QRect characterRect(int offset) const override
    {
        const QString shown = box()->text();
        if (offset < 0 || offset >= shown.size())
            return {};
        const QFontMetrics metrics = box()->fontMetrics();
        const QRect contents = textArea();
        const int left = contents.left() + metrics.horizontalAdvance(shown.left(offset));
        const QRect local(left, contents.top(), metrics.horizontalAdvance(shown.at(offset)),
                          contents.height());
        return QRect(box()->mapToGlobal(local.topLeft()), local.size());
    }

    int offsetAtPoint(const QPoint &point) const override
    {
        const QString shown = box()->text();
        const QPoint local = box()->mapFromGlobal(point);
        const QRect contents = textArea();
        if (!contents.contains(local))
            return -1;
        const QFontMetrics metrics = box()->fontMetrics();
        for (int i = 0; i < shown.size(); ++i) {
            if (contents.left() + metrics.horizontalAdvance(shown.left(i + 1)) > local.x())
                return i;
        }
        return -1;
    }

private:
    QLineEdit *box() const { return static_cast<QLineEdit *>(widget()); }

    // Where the text stands: left-aligned inside the frame.
    QRect textArea() const
    {
        QStyleOptionFrame option;
        option.initFrom(box());
        option.lineWidth = box()->hasFrame() ? 1 : 0;
        return box()->style()->subElementRect(QStyle::SE_LineEditContents, &option, box());
    }
};

QAccessibleInterface *readOnlyTextFactory(const QString &className, QObject *object)
{
    if (object && object->isWidgetType()
        && className == QLatin1String(ReadOnlyTextBox::staticMetaObject.className()))
        return new ReadOnlyTextAccessible(static_cast<QLineEdit *>(object));
    return nullptr;
}

} // namespace

void pressWithEnter(QPushButton *button)
{
    button->setAutoDefault(false); // a default or auto-default button would answer Enter too
    button->setDefault(false);
    button->installEventFilter(new EnterPresses(button));
}

QSize sizeCoveringControls(const QWidget *window)
{
    QRect covered;
    for (const QWidget *control : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        covered |= control->geometry();
    const int margin = fromTwips(120);
    return {covered.right() + 1 + margin, covered.bottom() + 1 + margin};
}

ReadOnlyTextBox::ReadOnlyTextBox(QWidget *parent) : QLineEdit(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(readOnlyTextFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setEnabled(false);
}

} // namespace kovforms
