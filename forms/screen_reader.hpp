// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// What screen readers are told, where the toolkit's own telling falls short: text boxes read
// whole, a result box announced with its report rather than as a silent caret move, short
// spoken notes for what a commit did, lists of choices with their value, menu entries with
// their keys, and the What's This note.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QRect>
#include <QString>

class QObject;
class QWidget;

namespace kovforms {

// A text box that is disabled, so Tab passes over it and it takes no typing, but that screen
// readers present as read-only text with its contents rather than as unavailable.
class ReadOnlyTextBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit ReadOnlyTextBox(QWidget *parent = nullptr);
};

// Every line edit of the program tells its text as one run of attributes, so that a screen
// reader reads it to its last character (the toolkit's own runs are empty, and Orca cuts the
// line there). A combo box that takes no typing tells its choice as its text and value, and
// each change of it; a menu entry tells its mnemonic and shortcut as screen readers read them
// ("n;;<Control>n"); What's This (Shift+F1) is told as a notification of its note. Also puts
// in place what QuietTextChanges needs. Call before the first line edit is made; calling again
// does nothing.
void installTextBoxAccessibility();

// While one lives, screen readers are not told of changes to the box's text, caret or
// selection; everything else, and every other control, is told as usual. A box filled inside
// its own focus-in handler is then announced once, by the focus that follows, with its text
// and description as they are by then.
class QuietTextChanges
{
public:
    explicit QuietTextChanges(const QObject *box);
    ~QuietTextChanges();
    QuietTextChanges(const QuietTextChanges &) = delete;
    QuietTextChanges &operator=(const QuietTextChanges &) = delete;

private:
    const QObject *previous;
};

// A dialog's field heard as the form's boxes are: its focus-in and focus-out run with the text
// changes of the field and of the editors inside it (a date's, a list's) held back, so a screen
// reader hears its name and value once, with the focus, and no selection or caret before it.
void heardWholeOnFocus(QWidget *field);

// A short note in a window, beside what it speaks of. It never takes the focus; screen readers
// present it as a notification, and speak it when it appears with a text it did not show.
class Notice : public QLabel
{
    Q_OBJECT

public:
    Notice(const char *name, QWidget *parent);

    enum class Telling {
        Spoken, // a screen reader speaks it as it appears
        Silent, // what it says is heard elsewhere, with the focus that follows
    };
    // Shows the text wrapped to the width of `room`, as tall as it needs: level with the middle
    // of `room` (Qt::AlignVCenter) or at its top (Qt::AlignTop). A text it shows already is
    // left as it stands, and not spoken again.
    void tell(const QString &text, const QRect &room, Qt::Alignment alignment, Telling telling);
    // Hides the note; a screen reader is told nothing.
    void clear();
};

} // namespace kovforms
