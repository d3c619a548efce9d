// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "forms/screen_reader.hpp"

#include "forms/childless_accessible.hpp"

#include <QAccessible>
#include <QAction>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVariant>

#include <algorithm>

namespace kovforms {

namespace {

// A line edit as screen readers see it: the toolkit's text interface, except that the whole
// text is one run of (no) attributes. A ReadOnlyTextBox is presented as read-only text with
// its contents rather than as an unavailable control.
class TextBoxAccessible : public QAccessibleWidget,
                          public QAccessibleTextInterface,
                          public QAccessibleEditableTextInterface
{
public:
    TextBoxAccessible(QLineEdit *box, bool presentedReadOnly)
        : QAccessibleWidget(box, QAccessible::EditableText), disabledReadOnly(presentedReadOnly)
    {
    }

    QAccessible::State state() const override
    {
        // A ReadOnlyTextBox is a disabled widget, so the base class reports it as unavailable; the
        // flags below undo that and drop the focus flags. An ordinary box keeps its own and is
        // read-only only while QLineEdit says so.
        QAccessible::State state = QAccessibleWidget::state();
        state.selectableText = !disabledReadOnly;
        state.readOnly = disabledReadOnly || box()->isReadOnly();
        state.editable = !state.readOnly;
        if (disabledReadOnly) {
            state.disabled = false;
            state.focusable = false;
            state.focused = false;
        }
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return shown();
        return QAccessibleWidget::text(kind);
    }

    void setText(QAccessible::Text kind, const QString &text) override
    {
        if (kind == QAccessible::Value && writable())
            box()->setText(text);
        else
            QAccessibleWidget::setText(kind, text);
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The result travels as void *, so the matching base must be picked first: the bases sit
        // at different addresses inside the object, and a plain this could be read as the wrong
        // interface.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface && writable())
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = 0;
        if (selectionIndex != 0 || !box()->hasSelectedText())
            return;
        *startOffset = box()->selectionStart();
        *endOffset = *startOffset + box()->selectionLength();
    }
    int selectionCount() const override { return box()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override
    {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            box()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        // The end offset is exclusive, while QLineEdit takes a length: 2 and 5 become
        // setSelection(2, 3).
        if (selectionIndex == 0 && !disabledReadOnly)
            box()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return disabledReadOnly ? 0 : box()->cursorPosition(); }
    void setCursorPosition(int position) override
    {
        if (!disabledReadOnly)
            box()->setCursorPosition(position);
    }
    // A line edit scrolls to keep its cursor in view, so moving the cursor to the end of the
    // substring brings that into sight.
    void scrollToSubstring(int, int endIndex) override { setCursorPosition(endIndex); }

    QString text(int startOffset, int endOffset) const override
    {
        return shown().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(shown().size()); }

    // The one run covers the whole text, wherever it is asked about.
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    // The text before the character gives its left edge, the character alone its width; the height
    // is that of the whole text area. The result is in screen coordinates.
    QRect characterRect(int offset) const override
    {
        const QString text = shown();
        if (offset < 0 || offset >= text.size())
            return {};
        const QFontMetrics metrics = box()->fontMetrics();
        const QRect area = textArea();
        const int left = textLeft(area) + metrics.horizontalAdvance(text.left(offset));
        const QRect local(left, area.top(), metrics.horizontalAdvance(text.at(offset)),
                          area.height());
        return QRect(box()->mapToGlobal(local.topLeft()), local.size());
    }

    int offsetAtPoint(const QPoint &point) const override
    {
        const QPoint local = box()->mapFromGlobal(point);
        const QRect area = textArea();
        if (!area.contains(local))
            return -1;
        const QString text = shown();
        const QFontMetrics metrics = box()->fontMetrics();
        const int left = textLeft(area);
        // The first character whose right edge lies beyond the point is the one under it. With the
        // text starting at 12 and characters 8 wide, x = 25 passes 20 and stops at 28, giving
        // offset 1. Points before or after the text give -1.
        for (int i = 0; i < text.size(); ++i) {
            if (left + metrics.horizontalAdvance(text.left(i + 1)) > local.x())
                return local.x() >= left ? i : -1;
        }
        return -1;
    }

    void deleteText(int startOffset, int endOffset) override
    {
        replaceText(startOffset, endOffset, QString());
    }
    void insertText(int offset, const QString &text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        // Checked here as well as in interface_cast(), because a client may still hold the editing
        // interface it got while the box was writable.
        if (!writable())
            return;
        // Through the box's own editing, so its validator sees the change.
        box()->setSelection(startOffset, endOffset - startOffset);
        // The text takes the place of the selection. Equal offsets select nothing, so insertText()
        // only adds; an empty text only deletes.
        box()->insert(text);
    }

private:
    QLineEdit *box() const { return static_cast<QLineEdit *>(widget()); }
    QString shown() const { return box()->displayText(); }
    bool writable() const { return !disabledReadOnly && !box()->isReadOnly(); }

    QRect textArea() const
    {
        QStyleOptionFrame option;
        option.initFrom(box());
        option.lineWidth = box()->hasFrame() ? 1 : 0;
        const QRect contents
            = box()->style()->subElementRect(QStyle::SE_LineEditContents, &option, box());
        return contents.marginsRemoved(box()->textMargins());
    }

    // Where the first character stands, for a text that fits the box as ours do.
    int textLeft(const QRect &area) const
    {
        constexpr int innerMargin = 2; // the line edit's own, inside its contents
        const int width = box()->fontMetrics().horizontalAdvance(shown());
        const Qt::Alignment alignment
            = QStyle::visualAlignment(box()->layoutDirection(), box()->alignment());
        // QRect::right() is the last pixel inside, hence the + 1. An area from 0 to 99 and a text
        // 30 wide give 99 + 1 - 2 - 30 = 68: the text covers 68 to 97, with two pixels free.
        if (alignment & Qt::AlignRight)
            return area.right() + 1 - innerMargin - width;
        if (alignment & Qt::AlignHCenter)
            return area.left() + (area.width() - width) / 2;
        return area.left() + innerMargin;
    }

    bool disabledReadOnly;
};

class NoticeAccessible : public QAccessibleWidget
{
public:
    explicit NoticeAccessible(QLabel *notice) : QAccessibleWidget(notice, QAccessible::Notification)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return static_cast<QLabel *>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
};

// A list that shows one choice at a time (a combo box that takes no typing) as screen readers
// can follow it: the choice is its value and text, and a change made with the arrows is told
// as a value change. (Orca finds a combo box's choice through the selection of its popup list,
// which the toolkit does not tell: it hears the box without its value, and no change at all.)
// Presented as a spin box, which is what it is by keyboard: Up and Down step through a short
// fixed list, and Alt+Down still opens it.
class ChoiceAccessible : public QAccessibleWidget,
                         public QAccessibleTextInterface,
                         public QAccessibleValueInterface
{
public:
    explicit ChoiceAccessible(QComboBox *box) : QAccessibleWidget(box, QAccessible::SpinBox) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return choice();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true; // its text is chosen, not typed
        state.editable = false;
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The choice as read-only text, read whole.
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
    QString text(int startOffset, int endOffset) const override
    {
        return choice().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(choice().size()); }
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}

    // The value is the choice's place in the list.
    QVariant currentValue() const override { return box()->currentIndex(); }
    void setCurrentValue(const QVariant &value) override
    {
        const int index = value.toInt();
        if (index >= 0 && index < box()->count())
            box()->setCurrentIndex(index);
    }
    QVariant maximumValue() const override { return std::max(0, box()->count() - 1); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    QComboBox *box() const { return static_cast<QComboBox *>(widget()); }
    QString choice() const { return box()->currentText(); }
};

// The popup that What's This (Shift+F1) shows a control's note in, as a notification of that
// note: the toolkit presents it as a nameless window, which a screen reader does not speak.
class WhatsThisAccessible : public QAccessibleWidget
{
public:
    WhatsThisAccessible(QWidget *popup, const QString &note)
        : QAccessibleWidget(popup, QAccessible::Notification), shownNote(note)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return shownNote;
        return QAccessibleWidget::text(kind);
    }

private:
    QString shownNote;
};

// A menu text as it is shown: without its mnemonic's '&' ("&&" shows one) and without the
// shortcut a context menu writes after a tab.
QString shownText(const QString &text)
{
    QString shown;
    const QString label = text.section(u'\t', 0, 0);
    for (qsizetype i = 0; i < label.size(); ++i) {
        if (label.at(i) == u'&' && i + 1 < label.size())
            ++i;
        shown += label.at(i);
    }
    return shown;
}

// The letter after a single '&', in lower case; none without one.
QString mnemonicOf(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != u'&')
            continue;
        if (text.at(i + 1) != u'&')
            return text.mid(i + 1, 1).toLower();
        ++i; // "&&" is a shown '&'
    }
    return {};
}

// A key sequence as screen readers parse it ("<Control>n"), from Qt's ("Ctrl+N").
QString screenReaderKeys(const QKeySequence &keys)
{
    if (keys.isEmpty())
        return {};
    const QKeyCombination combination = keys[0];
    QString text;
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    if (modifiers & Qt::ControlModifier)
        text += QStringLiteral("<Control>");
    if (modifiers & Qt::ShiftModifier)
        text += QStringLiteral("<Shift>");
    if (modifiers & Qt::AltModifier)
        text += QStringLiteral("<Alt>");
    const QString key = QKeySequence(combination.key()).toString(QKeySequence::PortableText);
    return text + (key.size() == 1 ? key.toLower() : key); // "n", but "F1"
}

// An entry of a menu: the toolkit's own tells its shortcut as a single key binding, where screen
// readers read "mnemonic;path;shortcut" and so say none; this one tells all three.
class MenuEntryAccessible : public ChildlessAccessible<QMenu>, public QAccessibleActionInterface
{
public:
    MenuEntryAccessible(QMenu *owner, QAction *action) : ChildlessAccessible(owner), entry(action) {}

    bool isValid() const override { return container && entry; }
    QObject *object() const override { return entry; }

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return {};
        if (kind == QAccessible::Name)
            return shownText(entry->text());
        if (kind == QAccessible::Accelerator)
            return entry->shortcut().toString(QKeySequence::NativeText);
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect place = container->actionGeometry(entry);
        return QRect(container->mapToGlobal(place.topLeft()), place.size());
    }
    QAccessible::Role role() const override
    {
        return entry && entry->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.disabled = !entry->isEnabled();
        state.invisible = !entry->isVisible() || !container->isVisible();
        state.focusable = !entry->isSeparator() && entry->isEnabled();
        state.focused = container->activeAction() == entry;
        state.hotTracked = state.focused;
        state.checkable = entry->isCheckable();
        state.checked = entry->isChecked();
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    QStringList actionNames() const override
    {
        if (!isValid() || entry->isSeparator() || !entry->isEnabled())
            return {};
        return {pressAction()};
    }
    void doAction(const QString &name) override
    {
        if (name == pressAction() && isValid() && entry->isEnabled())
            entry->trigger();
    }
    QStringList keyBindingsForAction(const QString &) const override
    {
        if (!isValid())
            return {};
        const QString mnemonic = mnemonicOf(entry->text());
        // A context container of Qt's own writes its shortcut into the text, after a tab.
        const QKeySequence keys
            = entry->shortcut().isEmpty()
                  ? QKeySequence(entry->text().section(u'\t', 1), QKeySequence::NativeText)
                  : entry->shortcut();
        const QString shortcut = screenReaderKeys(keys);
        if (mnemonic.isEmpty() && shortcut.isEmpty())
            return {};
        return {mnemonic, QString(), shortcut};
    }

private:
    QPointer<QAction> entry;
};

// A menu whose entries are MenuEntryAccessible, named by its title.
class MenuAccessible : public QAccessibleWidget
{
public:
    explicit MenuAccessible(QMenu *menu) : QAccessibleWidget(menu, QAccessible::PopupMenu) {}

    QString text(QAccessible::Text kind) const override
    {
        const QString told = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name && told.isEmpty())
            return shownText(menu()->title());
        return told;
    }
    int childCount() const override { return static_cast<int>(menu()->actions().size()); }
    QAccessibleInterface *child(int index) const override
    {
        QAction *entry = menu()->actions().value(index);
        if (!entry)
            return nullptr;
        // One interface per entry, kept by the toolkit's registry until the entry goes.
        if (QAccessibleInterface *known = QAccessible::queryAccessibleInterface(entry))
            return known;
        QAccessibleInterface *made = new MenuEntryAccessible(menu(), entry);
        QAccessible::registerAccessibleInterface(made);
        return made;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? static_cast<int>(
                   menu()->actions().indexOf(qobject_cast<QAction *>(child->object())))
                     : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        QAction *entry = menu()->actionAt(menu()->mapFromGlobal(QPoint(x, y)));
        return entry ? child(static_cast<int>(menu()->actions().indexOf(entry))) : nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        QAction *active = menu()->activeAction();
        return active ? child(static_cast<int>(menu()->actions().indexOf(active))) : nullptr;
    }

private:
    QMenu *menu() const { return static_cast<QMenu *>(widget()); }
};

QAccessibleInterface *textBoxFactory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("QMenu"))
        return new MenuAccessible(static_cast<QMenu *>(object));
    if (className == QLatin1String("QWhatsThat")) {
        // Shown for the focused control, with its What's This as it stands.
        const QWidget *control = QApplication::focusWidget();
        if (!control || control->whatsThis().isEmpty())
            return nullptr;
        return new WhatsThisAccessible(static_cast<QWidget *>(object), control->whatsThis());
    }
    if (className == QLatin1String("QComboBox")) {
        auto *box = static_cast<QComboBox *>(object);
        return box->isEditable() ? nullptr : new ChoiceAccessible(box);
    }
    if (className == QLatin1String("QLineEdit")) {
        return new TextBoxAccessible(static_cast<QLineEdit *>(object),
                                     qobject_cast<ReadOnlyTextBox *>(object) != nullptr);
    }
    if (auto *notice = qobject_cast<Notice *>(object))
        return new NoticeAccessible(notice);
    return nullptr;
}

// The box whose text changes are held back, the note shown without a word, and the handler
// that was there before ours.
const QObject *quietBox = nullptr;
const QObject *silentNotice = nullptr;
QAccessible::UpdateHandler nextHandler = nullptr;

// Focus and state changes are not in the list, so a quiet box still reports those.
bool isTextChange(QAccessible::Event type)
{
    switch (type) {
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
    case QAccessible::TextAttributeChanged:
    case QAccessible::TextColumnChanged:
    case QAccessible::ValueChanged:
    case QAccessible::Selection:
        return true;
    default:
        return false;
    }
}

void passOn(QAccessibleEvent *event)
{
    if (nextHandler) {
        nextHandler(event);
        return;
    }
    // With no handler installed, the toolkit hands the event to the platform's bridge.
    const QAccessible::UpdateHandler ours = QAccessible::installUpdateHandler(nullptr);
    // Our handler must be out of the way during this call: updateAccessibility() would otherwise
    // call it again, and the two would recurse without end.
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(ours);
}

// The quiet box itself or an editor inside it, as a date field's line edit.
bool isWithinQuietBox(const QObject *object)
{
    for (; quietBox && object; object = object->parent()) {
        if (object == quietBox)
            return true;
        if (object->isWidgetType() && static_cast<const QWidget *>(object)->isWindow())
            return false;
    }
    return false;
}

void holdBackQuietTextChanges(QAccessibleEvent *event)
{
    if (isTextChange(event->type()) && isWithinQuietBox(event->object()))
        return;
    if (silentNotice && event->object() == silentNotice)
        return;
    passOn(event);
}

// Runs a field's own focus handling with its text changes held back.
class FocusHeardWhole : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
            return false;
        const QuietTextChanges quiet(watched);
        watched->event(event); // past the filters, straight to the field's own handling
        return true;
    }
};

} // namespace

void installTextBoxAccessibility()
{
    // The static runs this once. A second installUpdateHandler() would return our own handler as
    // nextHandler, and passOn() would then recurse into it endlessly.
    static const bool installed = [] {
        QAccessible::installFactory(textBoxFactory);
        nextHandler = QAccessible::installUpdateHandler(holdBackQuietTextChanges);
        return true;
    }();
    Q_UNUSED(installed);
}

// Holds back the box's text events for as long as this object lives. One box is quiet at a time: a
// nested object takes over and its destructor puts the outer box back, so they must end in reverse
// order.
QuietTextChanges::QuietTextChanges(const QObject *box) : previous(quietBox)
{
    installTextBoxAccessibility();
    quietBox = box;
}

QuietTextChanges::~QuietTextChanges()
{
    quietBox = previous;
}

void heardWholeOnFocus(QWidget *field)
{
    installTextBoxAccessibility();
    field->installEventFilter(new FocusHeardWhole(field));
}

Notice::Notice(const char *name, QWidget *parent) : QLabel(parent)
{
    installTextBoxAccessibility();
    setObjectName(QString::fromLatin1(name)); // before anything asks for its role
    setFocusPolicy(Qt::NoFocus);
    setTextFormat(Qt::PlainText);
    // Wrapping makes the height depend on the width, which tell() relies on when it calls
    // heightForWidth().
    setWordWrap(true);
    setMargin(3);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setAutoFillBackground(true);
    hide();
}

void Notice::tell(const QString &text, const QRect &room, Qt::Alignment alignment,
                  Telling telling)
{
    // Repeating the note already up does nothing, so it is not announced twice; a new room or
    // alignment is then ignored too. isVisibleTo() makes this hold even before the window is
    // shown.
    if (isVisibleTo(parentWidget()) && this->text() == text)
        return;
    const QObject *const outer = silentNotice;
    if (telling == Telling::Silent)
        silentNotice = this;
    // Hidden first: its showing is what screen readers announce.
    hide();
    setText(text);
    const int height = heightForWidth(room.width());
    // Without AlignTop the note is centred: a room from 0 to 40 has its centre at 20, so a note 20
    // high starts at 10. One taller than the room sticks out at both ends.
    const int top = alignment & Qt::AlignTop ? room.top() : room.center().y() - height / 2;
    setGeometry(room.left(), top, room.width(), height);
    raise();
    show();
    silentNotice = outer;
}

void Notice::clear()
{
    // The text stays, but tell() also tests visibility, so the same message can be shown and
    // announced again.
    hide();
}

ReadOnlyTextBox::ReadOnlyTextBox(QWidget *parent) : QLineEdit(parent)
{
    installTextBoxAccessibility();
    // Disabled, the box takes neither focus nor typing; TextBoxAccessible::state() clears the
    // disabled flag for screen readers.
    setEnabled(false);
}

} // namespace kovforms
