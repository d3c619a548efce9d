// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include "case/photo.hpp"

#include <QString>

#include <optional>

class QWidget;

namespace kovforms {

// What the case's menu (forms/case_menu.hpp) asks of the window that paints the case: the
// menu works on the case document, the window shows it. So the menu needs no window class and
// the window only makes its menu.
class CaseView
{
public:
    virtual ~CaseView() = default;

    // The window the menu bar, its dialogs and the status line belong to.
    virtual QWidget *caseWindow() = 0;
    // The box being edited committed, as leaving it would, so that the case is what it shows.
    virtual void commitFocusedBox() = 0;
    // A result out of date (a value changed since it was worked out) worked out again and shown,
    // as the Tab into the result box would, so that the screen says what is printed; any other
    // result left as it is.
    virtual void recalculateIfOutOfDate() = 0;
    // The document was made afresh or opened: every box, mark and note and the result painted
    // again from it, and the focus in the first box, as the window opens.
    virtual void showWholeCase() = 0;
    // The photo window, whose measured angles go into the boxes as if typed.
    virtual void measureOnPhoto() = 0;
    // The photo the angles were measured on, as the case keeps it; nothing without one.
    virtual std::optional<kovcase::CasePhoto> casePhoto() const = 0;
    // A kept photo put back with its points and shown; or, when it cannot be (moved, changed),
    // what the user is told.
    virtual std::optional<QString> restorePhoto(const kovcase::CasePhoto &photo) = 0;
    // Whether the report shows the case's photo, as Datos de la evaluación sets it.
    virtual void setPhotoInReport(bool include) = 0;
};

} // namespace kovforms
