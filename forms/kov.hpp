// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// How a focus event flows: Qt delivers FocusOut to the box that loses the focus before
// FocusIn to the control that gains it, and one event filter serves them all. FocusOut of
// an input box hands its text to entry's commit, which holds it to the field's range and
// stores it in the form's InputValueSet; the returned text goes back into the box. FocusIn of
// an input box shows its prompt picture and selects its text. FocusIn of the result box runs
// the model on the InputValueSet and puts its result text and verdict into the two boxes.
#pragma once

#include "entry/commit.hpp"
#include "entry/inputs.hpp"
#include "forms/pictures.hpp"

#include <QWidget>

#include <array>
#include <cstddef>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The assessment form. Closing it deletes it, so it is always created with new.
class kov : public QWidget
{
    Q_OBJECT

public:
    explicit kov(QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // One row per input box; the six boxes are made by one loop and served by one handler.
    struct InputBox
    {
        QLineEdit *kov::*box;
        kovcore::Field field;
        const char *name;        // objectName, the control name
        const char *pictureFile; // fixed path of the box's prompt picture
        const char *accessibleName;
        const char *unit;
    };
    static const std::array<InputBox, 6> inputBoxes;

    const InputBox *inputBoxOf(const QObject *object) const;
    void enterInputBox(const InputBox &row, Qt::FocusReason reason);
    void leaveInputBox(const InputBox &row);
    void showResult();
    void pictureAboutToBePainted();
    void showPicture(const QPixmap &picture);
    void readPromptAhead(std::size_t index);

    kovcore::InputValueSet inputs;
    kovforms::PromptPictureCache prompts;
    bool readingAhead = false; // the prompts are read ahead once the form is painted
    // The control whose focus-in ran last and whose focus-out has not run yet; lets a
    // window switch or a context menu pass without a commit or a second focus-in.
    QWidget *focusHolder = nullptr;

    QLabel *titulo_lbl = nullptr;
    QLineEdit *peso_txtbox = nullptr;
    QLineEdit *estatura_txtbox = nullptr;
    QLineEdit *pobjeto_txtbox = nullptr;
    QLineEdit *angtronco_txtbox = nullptr;
    QLineEdit *angbrazo_txtbox = nullptr;
    QLineEdit *angantbrazo_txtbox = nullptr;
    QGroupBox *Frame1 = nullptr;
    QLabel *Imagen = nullptr;
    QLabel *etiq1_lbl = nullptr;
    QLineEdit *resuno_txtbox = nullptr;
    QLabel *etiq2_lbl = nullptr;
    QLineEdit *concl_txtbox = nullptr;
    QPushButton *terminar_cmdbtn = nullptr;
};
