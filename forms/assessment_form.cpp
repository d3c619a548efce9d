// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "forms/assessment_form.hpp"

#include "case/face.hpp"
#include "case/session.hpp"
#include "entry/fields.hpp"
#include "forms/case_menu.hpp"
#include "forms/controls.hpp"
#include "forms/layout.hpp"
#include "forms/photo_window.hpp"
#include "forms/pictures.hpp"
#include "forms/screen_reader.hpp"
#include "model/case_text.hpp"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QWhatsThis>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace {

QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString faceText(kovcase::Text text)
{
    return toQString(kovcase::text(text));
}

QColor faceColour(std::uint32_t rgb)
{
    return QColor::fromRgb(static_cast<QRgb>(rgb));
}

// Caret at the start, the whole text selected: typing replaces it, Shift+End keeps it.
void selectWholeText(QLineEdit *box)
{
    const auto length = static_cast<int>(box->text().size());
    box->setSelection(length, -length);
}

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText); // keeps the title's leading blanks
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(geometry);
    return label;
}

template <typename Box = QLineEdit>
Box *makeBox(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    auto *box = new Box(parent);
    box->setText(text);
    box->setObjectName(QString::fromLatin1(name));
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setGeometry(geometry);
    return box;
}

// A label is announced by its own visible text.
void nameByText(QLabel *label)
{
    label->setAccessibleName(label->text().trimmed());
}

// A long note wraps in its tooltip: as rich text, which Qt lays out to a readable width.
QString wrappedToolTip(const QString &text)
{
    return QStringLiteral("<p>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

// Shift+F1 and the context menu show the same note as the tooltip, for keyboard users.
void showWhatsThis(QWidget *control)
{
    QWhatsThis::showText(control->mapToGlobal(control->rect().bottomLeft()), control->whatsThis(),
                         control);
}

void showContextMenu(QLineEdit *box, const QPoint &position)
{
    QMenu *menu = box->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    QAction *whatsThis = menu->addAction(faceText(kovcase::Text::WhatsThis));
    whatsThis->setObjectName(QStringLiteral("queEsEsto_action"));
    whatsThis->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1));
    whatsThis->setShortcutVisibleInContextMenu(true);
    QObject::connect(whatsThis, &QAction::triggered, box, [box] { showWhatsThis(box); });
    menu->popup(box->mapToGlobal(position));
}

// What a control tells beyond its name: by mouse its tooltip, by keyboard (What's This) the
// same note in plain text, and to a screen reader its description.
void setNote(QWidget *control, const QString &note, const QString &description)
{
    control->setToolTip(note);
    control->setWhatsThis(note);
    control->setAccessibleDescription(description);
}

// The result's note, long as a report is: wrapped in its tooltip, plain in What's This.
void setResultNote(QLineEdit *result, const QString &note, const QString &description)
{
    result->setToolTip(note.size() > 80 ? wrappedToolTip(note) : note);
    result->setWhatsThis(note);
    result->setAccessibleDescription(description);
}

} // namespace

AssessmentForm::AssessmentForm(QWidget *parent) : QWidget(parent)
{
    using kovforms::fromTwips;
    using kovforms::requestedFont;

    kovforms::installTextBoxAccessibility(); // before the first box is made
    setObjectName(QStringLiteral("kov"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(faceText(kovcase::Text::WindowTitle));
    setWindowIcon(kovforms::logoIcon());
    setAccessibleName(windowTitle().simplified() + QStringLiteral(": ")
                      + faceText(kovcase::Text::WindowPurpose));
    setAccessibleDescription(faceText(kovcase::Text::WindowDescription));
    setFont(requestedFont(QStringLiteral("Arial"), 11.25, true));
    // The verdict's, the greys' and the marks' colours are chosen against a light window and
    // white boxes; on a dark or high-contrast desktop they would fall to 1.1:1. So the form
    // keeps a light palette whatever the desktop's.
    setPalette(kovforms::lightPalette());
    setGeometry(fromTwips(30, 405, 9585, 6510)); // the normal geometry; it opens maximized

    const QFont labelFont = requestedFont(QStringLiteral("System"), 9.75, true);

    // The controls stand on a page of the layout's size; where the window is smaller than that
    // at the screen's scale, the page scrolls, and Tab scrolls the focused control into view.
    page = new QWidget;
    page->setObjectName(QStringLiteral("pagina"));
    scroller = new QScrollArea(this);
    scroller->setObjectName(QStringLiteral("desplazamiento"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setFocusPolicy(Qt::NoFocus); // not a stop in the focus cycle
    scroller->setWidgetResizable(true);
    scroller->setWidget(page); // before the controls, so the focus set below stays

    // The title stands three blanks in from its label's edge.
    titulo_lbl = makeLabel(page, "titulo_lbl", QStringLiteral("   ") + faceText(kovcase::Text::Title),
                           fromTwips(2160, 120, 6975, 375));
    titulo_lbl->setFont(requestedFont(QStringLiteral("Arial"), 14.25, true));
    nameByText(titulo_lbl);
    titulo_lbl->setAccessibleDescription(faceText(kovcase::Text::TitleDescription));

    // A cell pasted from a spreadsheet brings its line break; the boxes drop it.
    auto *dropLineBreaks = new kovforms::LineBreaksDropped(this);
    int top = 960; // one column, a box every 600 twips
    for (const kovcore::FieldRule &rule : kovcore::fieldRules) {
        QLineEdit *box = makeBox<kovforms::MarkedTextBox>(page, std::string(rule.boxName).c_str(),
                                 toQString(rule.initialText), fromTwips(3360, top, 1455, 390));
        top += 600;
        box->setValidator(dropLineBreaks);
        box->setAccessibleName(toQString(rule.accessibleName));
        const QString description = QString::fromStdString(session.description(rule.field));
        setNote(box, description, description);
        box->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(box, &QWidget::customContextMenuRequested, this,
                [box](const QPoint &position) { showContextMenu(box, position); });
        box->installEventFilter(this);
        inputBoxes[kovcore::indexOf(rule.field)]
            = {rule.field, box, toQString(rule.pictureFile),
               QString::fromStdString(kovcore::promptQuestion(rule.field)), QString()};
    }

    Frame1 = new QGroupBox(page); // a frame without a caption
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(fromTwips(6240, 600, 4215, 4575));
    Frame1->setAccessibleName(faceText(kovcase::Text::PictureFrameName));
    Frame1->setAccessibleDescription(faceText(kovcase::Text::PictureFrameDescription));

    Imagen = new QLabel(Frame1);
    Imagen->setObjectName(QStringLiteral("Imagen"));
    Imagen->setGeometry(fromTwips(120, 240, 3975, 4215));
    Imagen->setScaledContents(true);
    // The built-in picture stands in until the body weight box takes the focus and loads its
    // own; it is made only if Imagen is painted before that off the screen (see eventFilter).
    Imagen->installEventFilter(this);
    Imagen->setAccessibleName(faceText(kovcase::Text::PictureName));
    Imagen->setAccessibleDescription(inputBoxes.front().question); // what it asks

    etiq1_lbl = makeLabel(page, "etiq1_lbl", faceText(kovcase::Text::ResultLabel),
                          fromTwips(600, 5160, 4455, 495));
    etiq1_lbl->setFont(labelFont);
    etiq1_lbl->setWordWrap(true);
    nameByText(etiq1_lbl);
    etiq1_lbl->setAccessibleDescription(faceText(kovcase::Text::ResultLabelDescription));

    resuno_txtbox = makeBox(page, "resuno_txtbox", QString(), fromTwips(1920, 5880, 1815, 390));
    resuno_txtbox->setReadOnly(true);
    resuno_txtbox->setFocusPolicy(Qt::StrongFocus); // it calculates when it gains the focus
    resuno_txtbox->setAccessibleName(faceText(kovcase::Text::ResultName));
    const QString opening = faceText(kovcase::Text::ResultOpening);
    setResultNote(resuno_txtbox, opening, opening);
    resuno_txtbox->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(resuno_txtbox, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &position) { showContextMenu(resuno_txtbox, position); });
    resuno_txtbox->installEventFilter(this);

    etiq2_lbl = makeLabel(page, "etiq2_lbl", faceText(kovcase::Text::ConclusionLabel),
                          fromTwips(5160, 5400, 2895, 375));
    etiq2_lbl->setFont(labelFont);
    nameByText(etiq2_lbl);
    etiq2_lbl->setAccessibleDescription(faceText(kovcase::Text::ConclusionLabelDescription));

    // Disabled, yet read to screen readers as read-only text.
    concl_txtbox = makeBox<kovforms::ReadOnlyTextBox>(page, "concl_txtbox", QString(),
                                                      fromTwips(6840, 5400, 3495, 390));
    concl_txtbox->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    concl_txtbox->setEnabled(false);
    concl_txtbox->setAccessibleName(faceText(kovcase::Text::ConclusionName));
    concl_txtbox->setAccessibleDescription(QString::fromStdString(kovcore::verdictRuleText()));

    terminar_cmdbtn = kovforms::makeButton(
        page, {"terminar_cmdbtn", faceText(kovcase::Text::FinishCaption),
               fromTwips(7680, 6120, 1692, 492), requestedFont(QStringLiteral("Arial"), 12, false),
               faceText(kovcase::Text::FinishCaption), faceText(kovcase::Text::FinishDescription)});
    connect(terminar_cmdbtn, &QPushButton::clicked, this, &QWidget::close);

    // The disabled conclusion box keeps its place but Tab passes over it.
    QWidget *previous = nullptr;
    for (const InputBox &box : inputBoxes) {
        if (previous)
            setTabOrder(previous, box.edit);
        previous = box.edit;
    }
    for (QWidget *next :
         {static_cast<QWidget *>(resuno_txtbox), static_cast<QWidget *>(concl_txtbox),
          static_cast<QWidget *>(terminar_cmdbtn)}) {
        setTabOrder(previous, next);
        previous = next;
    }
    inputBoxes.front().edit->setFocus();

    // The notes: beside a box, in the empty column left of the boxes, clear of the picture;
    // under the result, where its room is kept in the layout. A note is heard as what it says,
    // with no description after it.
    const QFont noteFont = requestedFont(QStringLiteral("Arial"), 9.75, false);
    boxNote = new kovforms::Notice("aviso_lbl", page);
    boxNote->setFont(noteFont);
    boxNote->setGeometry(boxNoteRoom(inputBoxes.front().edit));
    resultNote = new kovforms::Notice("avisoResultado_lbl", page);
    resultNote->setFont(noteFont);
    // Room for three lines, the longest note's.
    QRect resultRoom = resultNoteRoom();
    resultRoom.setHeight(3 * resultNote->fontMetrics().lineSpacing() + 8);
    resultNote->setGeometry(resultRoom);

    // Beside the picture, above the page but none of its controls, so the layout and the focus
    // cycle stay as they are; from the keyboard it is Archivo > Medir en una foto.
    QAbstractButton *photoButton
        = kovforms::makePhotoButton(scroller, page, fromTwips(4935, 720, 1185, 1185));
    connect(photoButton, &QAbstractButton::clicked, this, &AssessmentForm::measureOnPhoto);

    // A menu bar above the layout, which moves below it.
    menu = new kovforms::CaseMenu(*this, document);
    // The page fills the client area below the bar, above the status line while that shows.
    static_cast<QBoxLayout *>(layout())->addWidget(scroller);
    static_cast<QBoxLayout *>(layout())->addWidget(menu->statusLine());

    // A restored window shows every control whole where the screen has room for them all; the
    // normal geometry grows to it. On a smaller screen the page scrolls instead.
    const QSize covering = kovforms::sizeCoveringControls(page);
    page->setMinimumSize(covering);
    setMinimumSize(kovforms::windowMinimumFor(covering + QSize(0, kovforms::clientTop(this)),
                                              screen()->availableSize()));
}

bool AssessmentForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Imagen) {
        if (event->type() == QEvent::Paint)
            pictureAboutToBePainted();
        return false;
    }
    // Only the six boxes and the result box are watched.
    auto *control = static_cast<QWidget *>(watched);
    InputBox *const input = inputBoxOf(control);

    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            boxNote->clear(); // and the key goes on, doing what it always does
        if (control == selectedOnEntry)
            selectedOnEntry = nullptr;
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (control == selectedOnEntry) {
            selectedOnEntry = nullptr;
            // The click would place the caret and drop the selection its focus-in made; taken
            // here, the whole text stays selected, as it does whichever way the box is reached.
            const auto *click = static_cast<QMouseEvent *>(event);
            if (event->type() == QEvent::MouseButtonPress && click->button() == Qt::LeftButton
                && click->modifiers() == Qt::NoModifier)
                return true;
        }
        return false;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        break;
    default:
        return QWidget::eventFilter(watched, event);
    }

    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    if (event->type() == QEvent::FocusOut) {
        // Another window, a context menu or the menu bar (Alt) takes the focus only for a
        // while: the user has not left the box, so nothing is committed.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        if (reason == Qt::MenuBarFocusReason) {
            // Told to the box as a popup's, after which a line edit keeps its selection and
            // caret, as it does for a context menu: back from the menu, typing goes on as it was.
            QFocusEvent asForAPopup(QEvent::FocusOut, Qt::PopupFocusReason);
            static_cast<QObject *>(control)->event(&asForAPopup);
            return true;
        }
        if (control != focusHolder)
            return false;
        focusHolder = nullptr;
        selectedOnEntry = nullptr;
        boxNote->clear(); // the note of the box left before this one
        if (!input)
            return false;
        // The box's new text and the selection its own focus-out drops would be told while a
        // screen reader still counts the box focused, and read as "text unselected": what the
        // commit did is told by the note.
        const kovforms::QuietTextChanges quiet(control);
        leaveInputBox(*input);
        static_cast<QObject *>(control)->event(event);
        return true;
    }

    if (control == focusHolder)
        return false; // back from another window or a menu
    if (InputBox *const left = inputBoxOf(focusHolder)) {
        boxNote->clear();
        leaveInputBox(*left); // its focus-out came while the window was inactive
    }
    focusHolder = control;
    // Where the page scrolls, the whole box comes into view, not only its caret as the scroll
    // area would have it for a text box; and, where the window has room for both, what goes
    // with it: a box's question in the picture, the result's verdict.
    const auto onPage = [this](const QWidget *widget) {
        return QRect(widget->mapTo(page, QPoint(0, 0)), widget->size());
    };
    const int margin = kovforms::fromTwips(120);
    const QSize room = scroller->viewport()->size() - QSize(2 * margin, 2 * margin);
    QRect shown = onPage(control);
    const QRect together = shown | onPage(input ? static_cast<QWidget *>(Frame1) : concl_txtbox);
    if (together.width() <= room.width())
        shown.setCoords(together.left(), shown.top(), together.right(), shown.bottom());
    if (together.height() <= room.height())
        shown.setCoords(shown.left(), together.top(), shown.right(), together.bottom());
    scroller->ensureVisible(shown.center().x(), shown.center().y(), shown.width() / 2 + margin,
                            shown.height() / 2 + margin);

    // Qt already counts the control focused while its focus-in runs, and would tell a screen
    // reader of the box's new text, caret and selection before the focus itself: the reader
    // says the value once for the selection and again with the focus, or, for the result box,
    // takes the change for a silent move and says nothing of the result. Held back, the focus
    // that follows announces the box with its value and what it tells.
    const kovforms::QuietTextChanges quiet(control);
    if (input) {
        static_cast<QObject *>(control)->event(event);
        enterInputBox(*input);
        return true;
    }
    showResult();
    // A line edit reached by Tab selects its whole text as it takes the focus; the result
    // is shown unselected, so let it take the focus first and deselect afterwards.
    static_cast<QObject *>(resuno_txtbox)->event(event);
    resuno_txtbox->deselect();
    return true;
}

void AssessmentForm::pictureAboutToBePainted()
{
    if (Imagen->pixmap().isNull()) {
        // Painted before any box took the focus. A window manager paints the form before it
        // makes it active: the box that holds the window's focus shows its prompt as soon as
        // it is, so that prompt shows now, from the cache its focus-in reads again. Only a
        // form that is not on the screen (a grab) shows the stand-in.
        const InputBox *const focused = isVisible() ? inputBoxOf(focusWidget()) : nullptr;
        showPicture(focused
                        ? prompts.stretched(focused->pictureFile, Imagen->contentsRect().size(),
                                            Imagen->devicePixelRatioF())
                        : kovforms::stretchedPixmap(kovforms::builtInPicture(),
                                                    Imagen->contentsRect().size(),
                                                    Imagen->devicePixelRatioF()));
    }
    if (!readingAhead && focusHolder) {
        // The form is on the screen with a box focused: the other prompts can be read before
        // their boxes are reached, so that a first visit costs no more than a later one. (Not
        // before that focus: under a window manager they would hold up its first frame.)
        readingAhead = true;
        QTimer::singleShot(0, this, [this] { readPromptAhead(0); });
    }
}

void AssessmentForm::showPicture(const QPixmap &picture)
{
    // Under a window manager the first prompt is shown as the form is first painted, before its
    // box takes the focus: that focus must not paint the same picture again.
    if (!Imagen->pixmap().isNull() && Imagen->pixmap().cacheKey() == picture.cacheKey())
        return;
    // A picture without transparency covers all of Imagen, so the frame behind it need not be
    // painted again each time the picture changes.
    Imagen->setAttribute(Qt::WA_OpaquePaintEvent, !picture.hasAlphaChannel());
    Imagen->setPixmap(picture);
}

void AssessmentForm::readPromptAhead(std::size_t index)
{
    if (index >= kovcore::fieldCount)
        return;
    prompts.stretched(inputBoxes[index].pictureFile, Imagen->contentsRect().size(),
                      Imagen->devicePixelRatioF());
    // One prompt a turn of the event loop: a key pressed meanwhile waits for one at most.
    QTimer::singleShot(0, this, [this, index] { readPromptAhead(index + 1); });
}

AssessmentForm::InputBox *AssessmentForm::inputBoxOf(const QObject *object)
{
    if (!object)
        return nullptr;
    for (InputBox &box : inputBoxes) {
        if (box.edit == object)
            return &box;
    }
    return nullptr;
}

void AssessmentForm::enterInputBox(InputBox &box)
{
    selectWholeText(box.edit);
    selectedOnEntry = box.edit;
    Imagen->setAccessibleDescription(box.question);
    // Already at the size Imagen stretches it to, so showing it costs no decoding or scaling.
    showPicture(prompts.stretched(box.pictureFile, Imagen->contentsRect().size(),
                                  Imagen->devicePixelRatioF()));
}

void AssessmentForm::leaveInputBox(InputBox &box)
{
    const QRect noteRoom = boxNoteRoom(box.edit);
    const kovcase::Session::Committed committed
        = session.commit(box.field, box.edit->text().toStdString());
    if (committed.entry.outcome == kovcore::CommitOutcome::NotANumber)
        QApplication::beep(); // the box gets its last good text back
    const QString note = paintBox(box, committed.box);
    box.edit->setText(QString::fromStdString(committed.entry.shown));
    if (!note.isEmpty())
        // Heard as the box is left, not only on returning to it.
        boxNote->tell(note, noteRoom, Qt::AlignVCenter, kovforms::Notice::Telling::Spoken);
    paintResultState();
}

// The box's mark, and its note in the tooltip and description, as the session has them: a box
// whose value is not what was typed, or that a calculation counted as 0. Returns the note.
QString AssessmentForm::paintBox(InputBox &box, const kovcase::BoxView &view)
{
    const QString note = QString::fromStdString(view.note);
    // Most commits leave a box as it was painted; the palette and the texts are not set again.
    if (note == box.paintedNote)
        return note;
    box.paintedNote = note;
    static_cast<kovforms::MarkedTextBox *>(box.edit)->setMark(view.mark);
    const QString description = QString::fromStdString(view.description);
    setNote(box.edit, note.isEmpty() ? description : note, description);
    return note;
}

// Beside the box, in the empty column to its left: clear of the picture and its question.
QRect AssessmentForm::boxNoteRoom(const QLineEdit *box) const
{
    const int margin = kovforms::fromTwips(120);
    return {margin, box->y(), box->x() - 2 * margin, box->height()};
}

// Under the result box, as wide as the result's label and the space up to the finish button.
QRect AssessmentForm::resultNoteRoom() const
{
    const int margin = kovforms::fromTwips(120);
    const int top = resuno_txtbox->geometry().bottom() + 1 + margin;
    return {etiq1_lbl->x(), top, terminar_cmdbtn->x() - margin - etiq1_lbl->x(), 0};
}

// What the case menu asks of the form before it reads the case: the box being edited goes
// through the same commit as when the user leaves it.
void AssessmentForm::commitFocusedBox()
{
    if (InputBox *const box = inputBoxOf(focusHolder))
        leaveInputBox(*box);
}

void AssessmentForm::recalculateIfOutOfDate()
{
    if (session.resultState() == kovcase::ResultState::OutOfDate)
        showResult();
}

// A new or opened case in the same window: every box as the session has it, the result boxes as
// the window opens them, the focus in the first box with its text selected.
void AssessmentForm::showWholeCase()
{
    // A new or opened case has no photo of the last one's: the window goes with it.
    if (photoWindow) {
        photoWindow->hide();
        photoWindow->setParent(nullptr); // no longer this case's, even before it goes
        photoWindow->deleteLater();
        photoWindow = nullptr;
    }
    // The box that had the focus belonged to the case that went: leaving it commits nothing.
    focusHolder = nullptr;
    selectedOnEntry = nullptr;
    boxNote->clear();
    for (InputBox &box : inputBoxes) {
        box.edit->setText(toQString(session.shown(box.field)));
        paintBox(box, session.box(box.field));
    }
    resuno_txtbox->clear();
    concl_txtbox->clear();
    resuno_txtbox->setPalette(QPalette());
    concl_txtbox->setPalette(QPalette());
    const QString opening = faceText(kovcase::Text::ResultOpening);
    setResultNote(resuno_txtbox, opening, opening);
    resultNote->clear();
    resultShownCurrent.reset();

    InputBox &first = inputBoxes.front();
    if (first.edit->hasFocus()) {
        focusHolder = first.edit;
        enterInputBox(first);
    } else {
        first.edit->setFocus(Qt::OtherFocusReason);
    }
}

void AssessmentForm::closeEvent(QCloseEvent *event)
{
    if (!menu->mayLeaveCase()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void AssessmentForm::enterText(kovcore::Field field, const std::string &text)
{
    InputBox &box = inputBoxes[kovcore::indexOf(field)];
    box.edit->setText(QString::fromStdString(text));
    leaveInputBox(box);
    // The focused box shows its committed text selected, as when it gained the focus.
    if (inputBoxOf(focusHolder ? focusHolder : focusWidget()) == &box)
        box.edit->selectAll();
}

kovforms::PhotoWindow *AssessmentForm::photos()
{
    if (!photoWindow)
        photoWindow = new kovforms::PhotoWindow(
            this, [this](kovcore::Field field, const std::string &text) { enterText(field, text); });
    return photoWindow;
}

void AssessmentForm::measureOnPhoto()
{
    if (!photos()->photo() && !photoWindow->askOpenFile())
        return;
    photoWindow->show();
    photoWindow->raise();
    photoWindow->activateWindow();
}

std::optional<kovcase::CasePhoto> AssessmentForm::casePhoto() const
{
    return photoWindow ? photoWindow->casePhoto() : std::nullopt;
}

void AssessmentForm::setPhotoInReport(bool include)
{
    if (photoWindow)
        photoWindow->setInReport(include);
}

std::optional<QString> AssessmentForm::restorePhoto(const kovcase::CasePhoto &photo)
{
    if (std::optional<QString> problem = photos()->restore(photo))
        return problem;
    photoWindow->show();
    return std::nullopt;
}

void AssessmentForm::showResult()
{
    session.calculate();
    for (InputBox &box : inputBoxes)
        paintBox(box, session.box(box.field)); // the boxes it counted as 0 are marked now
    resuno_txtbox->setText(QString::fromStdString(session.resultText()));
    // Set before the box takes the focus, so a screen reader announcing the focused result
    // reads the verdict with it.
    concl_txtbox->setText(QString::fromStdString(session.conclusion()));
    resultShownCurrent.reset(); // a new report to show
    paintResultState();
}

// Once a value the last calculation used has changed, the figure and the verdict grey, the
// figure says how to bring them up to date, and a note under it says why, heard once. A verdict
// worked out with boxes counted as 0 greys too, under a note that names them.
void AssessmentForm::paintResultState()
{
    const kovcase::ResultState state = session.resultState();
    const bool current = state != kovcase::ResultState::OutOfDate;
    // A commit that changes nothing the result used leaves it as it is shown.
    if (resultShownCurrent == current)
        return;
    const bool calculatedJustNow = !resultShownCurrent.has_value();
    resultShownCurrent = current;
    // For every colour group, the disabled one included: the conclusion box stays disabled.
    QPalette conclusionPalette = concl_txtbox->palette();
    conclusionPalette.setColor(QPalette::Text,
                               faceColour(session.verdictGreyed()
                                              ? kovcase::colour(kovcase::Colour::GreyedVerdict)
                                              : session.verdictColour()));
    concl_txtbox->setPalette(conclusionPalette);
    using Telling = kovforms::Notice::Telling;
    if (current) {
        resuno_txtbox->setPalette(QPalette());
        if (state == kovcase::ResultState::NotYet) {
            const QString opening = faceText(kovcase::Text::ResultOpening);
            setResultNote(resuno_txtbox, opening, opening);
        } else {
            setResultNote(resuno_txtbox, QString::fromStdString(session.report()),
                          QString::fromStdString(session.spokenReport()));
        }
        // Heard with the result, in its report, as the result box takes the focus.
        if (!session.countedZero())
            resultNote->clear();
        else
            resultNote->tell(QString::fromStdString(session.countedAsZeroNote()),
                             resultNoteRoom(), Qt::AlignTop,
                             calculatedJustNow ? Telling::Silent : Telling::Spoken);
        return;
    }
    QPalette palette = resuno_txtbox->palette();
    palette.setColor(QPalette::Text, faceColour(kovcase::colour(kovcase::Colour::OutOfDateFigure)));
    resuno_txtbox->setPalette(palette);
    const QString outOfDate = QString::fromStdString(session.outOfDateDescription());
    resuno_txtbox->setToolTip(faceText(kovcase::Text::Recalculate));
    resuno_txtbox->setWhatsThis(outOfDate);
    resuno_txtbox->setAccessibleDescription(outOfDate);
    resultNote->tell(faceText(kovcase::Text::OutOfDateNote), resultNoteRoom(), Qt::AlignTop,
                     Telling::Spoken);
}
