// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// What the tests and the probes share: reading this process's memory, following the focus,
// and acting on the program's windows while its event loop runs.
#pragma once

#include <QApplication>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QFileDialog;

namespace kovtest {

// A line of /proc/self/status ("VmRSS", "VmHWM"), in kilobytes; -1 where it cannot be read.
long statusKb(const char *key);
inline long residentKb()
{
    return statusKb("VmRSS");
}
inline long peakResidentKb()
{
    return statusKb("VmHWM");
}
// Starts a new peak from what is resident now (Linux); false where the peak cannot be reset.
bool resetPeakResident();

// The objectName of the widget that has the keyboard focus; empty when none has.
QString focusedName();
// Runs the event loop until the named control has the focus; false after the timeout.
bool waitForFocus(const char *name, int timeoutMs = 5000);

// The top-level windows now visible.
QList<QWidget *> visibleWindows();

// The top-level window of that objectName, or the control of that name in one; nullptr when
// there is none.
template <typename T = QWidget> T *findControl(const char *name)
{
    const QLatin1String wanted(name);
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == wanted)
            return qobject_cast<T *>(window);
        if (auto *control = window->findChild<T *>(wanted))
            return control;
    }
    return nullptr;
}

// Runs `act` on the next modal window as soon as it shows (the question or the file dialog a
// click brings up holds that click until it is answered), until `act` says it is done with it.
// It is given up when `owner` goes, or when nothing has shown within a while, so that it does
// not answer in another's place.
void whenModalShows(std::function<bool(QWidget *modal)> act, QObject *owner = nullptr);
// Presses the button of that text in the next message box.
void answerNextQuestion(const QString &button);
// For a whenModalShows action: types `path` whole into a file dialog's name box and accepts it,
// as a person pressing its Guardar or Abrir button would. (QFileDialog::selectFile() leaves the
// name box alone once it has the focus, so whether it took effect would depend on how soon the
// dialog was active.) True once accepted.
bool chooseFile(QFileDialog *files, const QString &path);

// Runs `steps` once the event loop runs, as a user acting on the program would. They may use
// Qt Test's checks; one that fails ends the event loop with status 1, so a session under test
// fails instead of waiting for a window that will not close.
void whileTheEventLoopRuns(std::function<void()> steps);

} // namespace kovtest
