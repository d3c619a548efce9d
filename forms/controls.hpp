// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// Small behaviours both windows share: buttons that Enter presses and that show their focus
// plainly, a minimum size that keeps every control in view, and boxes that drop pasted line
// breaks.
#pragma once

#include "case/face.hpp"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QLineEdit>
#include <QRect>
#include <QSize>
#include <QString>
#include <QValidator>

class QPrintPreviewDialog;
class QPushButton;
class QWidget;

namespace kovforms {

// What a window's button is: its control name, caption, place, font and what it tells.
struct ButtonRow
{
    const char *name;
    QString text;
    QRect geometry;
    QFont font;
    QString accessibleName;
    QString description;
};

// A light palette that does not follow the desktop's: the one the form's own colours are
// measured against.
QPalette lightPalette();

// The windows' icon: the logo in the drawing for the screens' pixel ratio.
QIcon logoIcon();

// A push button of the window, pressed by Enter while it has the focus (never the default
// button) and drawn with a focus mark that is easy to see.
QPushButton *makeButton(QWidget *window, const ButtonRow &row);

// Enter and Return press the button while it has the focus, as on Windows, without making it
// the window's default button: Enter anywhere else still does nothing.
void pressWithEnter(QPushButton *button);

// Where the window's client area begins below its menu bar: 0 without one.
int clientTop(const QWidget *window);

// The smallest size of the window that shows all its controls whole, with a margin as wide as
// the picture's inset in its frame on the right and at the bottom.
QSize sizeCoveringControls(const QWidget *window);

// The minimum size of a window whose controls cover `covering`, on a screen whose free area is
// `available`: all of it where the screen has room for it with the window's frame, else what
// the screen has room for (the window then scrolls).
QSize windowMinimumFor(const QSize &covering, const QSize &available);

// Sizes a window as `wanted`, but never beyond the free area of its screen with the window's
// frame: what does not fit then scrolls inside it.
void fitToScreen(QWidget *window, const QSize &wanted);

// A print preview usable on a small screen or at a large scale: it fills the screen, and its
// Print and Page setup buttons come first in its tool bar, so they are never among the buttons
// the bar hides behind "»" when it is too narrow; Print also answers Ctrl+P.
void keepPrintWithinReach(QPrintPreviewDialog *preview);

// Takes out the line breaks a paste brings (a spreadsheet cell copied ends in one), keeping the
// caret where it was among the rest; anything else is accepted as it stands.
class LineBreaksDropped : public QValidator
{
    Q_OBJECT

public:
    using QValidator::QValidator;
    State validate(QString &input, int &position) const override;
};

// An input box that can carry a mark for a value that is not the one typed, or for a box that a
// calculation counted as 0: a light amber fill behind black text, and, so that the mark does not
// rest on a fill that hardly differs from white, a dark frame inside the edge and a sign at the
// left ("!" or "0") in a colour that stands out from the fill and from the window alike.
class MarkedTextBox : public QLineEdit
{
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

    using Mark = kovcase::BoxMark;
    void setMark(Mark mark);
    Mark mark() const { return shownMark; }

    static const QColor fill;       // behind the text of a marked box
    static const QColor frameColour; // of the frame and the sign

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Mark shownMark = Mark::None;
};

} // namespace kovforms
