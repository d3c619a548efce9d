// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// What the case menu reads from the form and loads into it: the boxes go through the same
// commit as when the user leaves them.
#include "forms/assessment_form.hpp"

#include <QLineEdit>

void AssessmentForm::commitFocusedBox()
{
    if (const std::optional<kovcore::Field> field = inputFieldOf(focusHolder))
        leaveInputBox(*field);
}

void AssessmentForm::enterTexts(const std::array<std::string, kovcore::fieldCount> &texts)
{
    for (const kovcore::Field field : kovcore::allFields) {
        inputBoxes[kovcore::indexOf(field)]->setText(
            QString::fromStdString(texts[kovcore::indexOf(field)]));
        leaveInputBox(field);
    }
    // The focused box shows its committed text selected, as when it gained the focus.
    if (const std::optional<kovcore::Field> field
        = inputFieldOf(focusHolder ? focusHolder : focusWidget()))
        inputBoxes[kovcore::indexOf(*field)]->selectAll();
}
