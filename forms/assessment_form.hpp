// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// How a focus event flows: Qt delivers FocusOut to the box that loses the focus before
// FocusIn to the control that gains it, and one event filter serves them all. FocusOut of
// an input box hands its text to the case's session (case/session.hpp), which commits it
// through entry's rules; the form then paints what the session says the box shows, its mark
// and its note, announcing the note, and greys the result and verdict when the session says
// they are out of date. FocusIn of an input box shows its prompt picture and selects its text.
// FocusIn of the result box has the session calculate and paints the result, the verdict and
// what the calculation tells into the result box's tooltip and description, with the box's own
// text notifications held back, so that a screen reader hears it all with the focus that
// follows.
#pragma once

#include "case/document.hpp"
#include "case/session.hpp"
#include "entry/case_entries.hpp"
#include "entry/fields.hpp"
#include "entry/inputs.hpp"
#include "forms/case_view.hpp"
#include "forms/pictures.hpp"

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
} // namespace kovforms

// The assessment form: the window of one case, which owns the case document, paints its
// session and makes the menu that works on it. Closing it deletes it, so it is always created
// with new; a new or opened case is painted in place.
class AssessmentForm : public QWidget, public kovforms::CaseView
{
    Q_OBJECT

public:
    explicit AssessmentForm(QWidget *parent = nullptr);

    kovforms::CaseMenu *caseMenu() const { return menu; }
    const kovcore::InputValueSet &committedInputs() const { return session.inputs(); }
    const kovcore::CaseEntries &caseEntries() const { return session.entries(); }
    // The text into its box as if typed there and left: the commit rules, mark and note.
    void enterText(kovcore::Field field, const std::string &text);

    // What the menu asks of the window (forms/case_view.hpp).
    QWidget *caseWindow() override { return this; }
    void commitFocusedBox() override; // as leaving it would
    void recalculateIfOutOfDate() override;
    void showWholeCase() override;
    // Opens the photo window (asking for a photo the first time), whose angles go into the boxes.
    void measureOnPhoto() override;
    std::optional<kovcase::CasePhoto> casePhoto() const override;
    std::optional<QString> restorePhoto(const kovcase::CasePhoto &photo) override;
    void setPhotoInReport(bool include) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Closes only once nothing would be lost, or the user said so.
    void closeEvent(QCloseEvent *event) override;

private:
    // One input box with what the form shows of its field as it is entered, made once, and the
    // note it shows now (empty for none, as the form opens): most commits leave a box as it was
    // painted.
    struct InputBox
    {
        kovcore::Field field{};
        QLineEdit *edit = nullptr; // named as the field registry says (peso_txtbox…)
        QString pictureFile;       // the fixed path its prompt picture is read from
        QString question;          // what that picture asks, for whoever cannot see it
        QString paintedNote;
    };

    InputBox *inputBoxOf(const QObject *object);
    void enterInputBox(InputBox &box);
    void leaveInputBox(InputBox &box);
    QString paintBox(InputBox &box, const kovcase::BoxView &view);
    void showResult();
    void paintResultState();
    QRect boxNoteRoom(const QLineEdit *box) const;
    QRect resultNoteRoom() const;
    void pictureAboutToBePainted();
    void showPicture(const QPixmap &picture);
    void readPromptAhead(std::size_t index);

    kovcase::CaseDocument document; // the case: its boxes and result, details, where it is kept
    kovcase::Session &session = document.session(); // which the form paints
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
    kovforms::CaseMenu *menu = nullptr;
    kovforms::PhotoWindow *photos(); // made when first asked for
    kovforms::PhotoWindow *photoWindow = nullptr;
    QScrollArea *scroller = nullptr;              // scrolls the layout where the window is smaller
    QWidget *page = nullptr; // the layout's client area, which holds the controls
    kovforms::Notice *boxNote = nullptr;    // what the commit of the box just left did
    kovforms::Notice *resultNote = nullptr; // why the result is not to be taken as it stands

    QLabel *titulo_lbl = nullptr;
    std::array<InputBox, kovcore::fieldCount> inputBoxes; // indexed by Field
    QGroupBox *Frame1 = nullptr;
    QLabel *Imagen = nullptr;
    QLabel *etiq1_lbl = nullptr;
    QLineEdit *resuno_txtbox = nullptr;
    QLabel *etiq2_lbl = nullptr;
    QLineEdit *concl_txtbox = nullptr;
    QPushButton *terminar_cmdbtn = nullptr;
};
