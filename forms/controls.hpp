// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// Small behaviours both windows share: Enter on a focused button, a minimum size that keeps
// every control in view, and a disabled text box that screen readers still read.
#pragma once

#include <QLineEdit>
#include <QSize>

class QPushButton;
class QWidget;

namespace kovforms {

// Enter and Return press the button while it has the focus, as on Windows, without making it
// the window's default button: Enter anywhere else still does nothing.
void pressWithEnter(QPushButton *button);

// The smallest size of the window that shows all its controls whole, with a margin as wide as
// the picture's inset in its frame on the right and at the bottom.
QSize sizeCoveringControls(const QWidget *window);

// A text box that is disabled, so Tab passes over it and it takes no typing, but that screen
// readers present as read-only text with its contents rather than as unavailable.
class ReadOnlyTextBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit ReadOnlyTextBox(QWidget *parent = nullptr);
};

} // namespace kovforms
