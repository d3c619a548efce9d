// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// The start screen: a title page whose one button opens the assessment form. Closing it
// deletes it, so it is always created with new.
class StartScreen : public QWidget
{
    Q_OBJECT

public:
    explicit StartScreen(QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;

private:
    void continuar();
    static void prepareForForm();

    QLineEdit *inicio_kov = nullptr;
    QPushButton *cONTINUAR = nullptr;
    QLabel *Image1 = nullptr;
    bool preparing = false; // the form's preparation is asked for once, after the first paint
};
