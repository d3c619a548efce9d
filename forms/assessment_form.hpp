// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// How a focus event flows: Qt delivers FocusOut to the box that loses the focus before
// FocusIn to the control that gains it, and one event filter serves them all. FocusOut of
// an input box hands its text to entry's commitBox, which holds it to the field's range and
// stores it in the form's InputValueSet; the returned text goes back into the box, marked and
// announced when it is not what was typed (held to a bound, rounded, not a number), and the
// result and verdict turn grey when a value they used has changed. FocusIn of an input box
// shows its prompt picture and selects its text. FocusIn of the result box runs the model on
// the InputValueSet and puts its result text and verdict into the two boxes, and what the
// calculation tells into the result box's tooltip and description, with the box's own text
// notifications held back, so that a screen reader hears it all with the focus that follows.
#pragma once

#include "entry/case_entries.hpp"
#include "entry/fields.hpp"
#include "entry/inputs.hpp"
#include "forms/pictures.hpp"

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>

#include <array>
#include <cstddef>
#include <optional>
#include <string>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
namespace kovforms {
class CaseMenu;
class Notice;
class PhotoWindow;
}

// The assessment form. Closing it deletes it, so it is always created with new.
class AssessmentForm : public QWidget
{
    Q_OBJECT

public:
    explicit AssessmentForm(QWidget *parent = nullptr);

    // The case kept beside the boxes (forms/case_menu.hpp) reads and loads them through these.
    kovforms::CaseMenu *caseMenu() const { return menu; }
    void commitFocusedBox(); // as leaving it would
    const kovcore::InputValueSet &committedInputs() const { return inputs; }
    const kovcore::CaseEntries &caseEntries() const { return entries; }
    // Each text into its box as if typed there and left: the commit rules, marks and notes.
    void enterTexts(const std::array<std::string, kovcore::fieldCount> &texts);
    void enterText(kovcore::Field field, const std::string &text);
    // Opens the photo window (asking for a photo the first time), whose angles go into the boxes.
    void measureOnPhoto();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // How a box is marked: whether a calculation has counted it as 0 before it was ever
    // committed, and the note it shows now (empty for none, as the form opens).
    struct BoxMark
    {
        bool countedAsZero = false;
        QString shownNote;
    };

    // What the box is for, with its unit, range and measuring rule; and what its picture asks.
    static QString descriptionOf(kovcore::Field field);
    static QString questionOf(kovcore::Field field);

    std::optional<kovcore::Field> inputFieldOf(const QObject *object) const;
    void enterInputBox(kovcore::Field field);
    void leaveInputBox(kovcore::Field field);
    QString showBoxState(kovcore::Field field);
    void showResult();
    void showWhetherResultIsCurrent();
    QRect boxNoteRoom(const QLineEdit *box) const;
    QRect resultNoteRoom() const;
    void pictureAboutToBePainted();
    void showPicture(const QPixmap &picture);
    void readPromptAhead(std::size_t index);

    kovcore::InputValueSet inputs;
    kovcore::CaseEntries entries; // what became of each box's typed text
    std::array<BoxMark, kovcore::fieldCount> boxMarks;
    // The values the last calculation used, one per box; none before the first.
    std::optional<std::array<double, kovcore::fieldCount>> usedByResult;
    QString resultReport; // what the last calculation told, for the tooltip and What's This
    QString spokenReport; // the same without the figure, which a screen reader reads as the value
    QColor verdictColour; // of the last calculation's verdict
    // Whether the result boxes show the last calculation as current; nothing until they show
    // one state or the other, and again after each calculation.
    std::optional<bool> resultShownCurrent;
    kovforms::PromptPictureCache prompts;
    bool readingAhead = false; // the prompts are read ahead once the form is painted
    // The control whose focus-in ran last and whose focus-out has not run yet; lets a
    // window switch or a context menu pass without a commit or a second focus-in.
    QWidget *focusHolder = nullptr;
    // The box whose whole text is selected by its focus-in and not touched since: a click
    // into it keeps the selection, whether or not that click brought the focus.
    QLineEdit *selectedOnEntry = nullptr;
    // The note of the calculation that counted boxes as 0; empty when it counted none.
    QString countedAsZeroReport;
    kovforms::CaseMenu *menu = nullptr;
    kovforms::PhotoWindow *photoWindow = nullptr; // made when first asked for
    QScrollArea *scroller = nullptr; // scrolls the layout where the window is smaller
    QWidget *page = nullptr;         // the layout's client area, which holds the controls
    kovforms::Notice *boxNote = nullptr;    // what the commit of the box just left did
    kovforms::Notice *resultNote = nullptr; // why the result is not to be taken as it stands

    QLabel *titulo_lbl = nullptr;
    // One box per field, indexed by Field, named as the field registry says (peso_txtbox…).
    std::array<QLineEdit *, kovcore::fieldCount> inputBoxes{};
    QGroupBox *Frame1 = nullptr;
    QLabel *Imagen = nullptr;
    QLabel *etiq1_lbl = nullptr;
    QLineEdit *resuno_txtbox = nullptr;
    QLabel *etiq2_lbl = nullptr;
    QLineEdit *concl_txtbox = nullptr;
    QPushButton *terminar_cmdbtn = nullptr;
};
