// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// What the case menu reads from the form and loads into it: the boxes go through the same
// commit as when the user leaves them.
#include "forms/assessment_form.hpp"

#include <QLineEdit>

void AssessmentForm::commitFocusedBox()
{
    if (const InputBox *row = inputBoxOf(focusHolder))
        leaveInputBox(*row);
}

void AssessmentForm::enterTexts(const std::array<std::string, kovcore::fieldCount> &texts)
{
    for (const InputBox &row : inputBoxes) {
        QLineEdit *box = this->*row.box;
        box->setText(QString::fromStdString(texts[kovcore::indexOf(row.field)]));
        leaveInputBox(row);
    }
    // The focused box shows its committed text selected, as when it gained the focus.
    if (const InputBox *row = inputBoxOf(focusHolder ? focusHolder : focusWidget()))
        (this->*row->box)->selectAll();
}
