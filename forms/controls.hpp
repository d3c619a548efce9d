// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// Small behaviours both windows share: buttons that Enter presses and that show their focus
// plainly, a minimum size that keeps every control in view, and boxes that drop pasted line
// breaks.
#pragma once

#include <QFont>
#include <QIcon>
#include <QRect>
#include <QSize>
#include <QString>
#include <QValidator>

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

// Takes out the line breaks a paste brings (a spreadsheet cell copied ends in one), keeping the
// caret where it was among the rest; anything else is accepted as it stands.
class LineBreaksDropped : public QValidator
{
    Q_OBJECT

public:
    using QValidator::QValidator;
    State validate(QString &input, int &position) const override;
};

} // namespace kovforms
