// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "tests/support/support.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kovtest {

// Reads and resets this process's memory figures through /proc, finds the focused and visible
// widgets, and acts on modal windows from timers. The modal helpers only arm a timer and return,
// so they are called before the click that opens the window: a click that runs a modal dialog does
// not return until it closes. answerNextQuestion is built on whenModalShows, and chooseFile is
// meant to run inside such an action.
long statusKb(const char *key)
{
    std::FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    const std::size_t keyLength = std::strlen(key);
    long kb = -1;
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        // The colon must follow the key at once: "VmRSS" matches "VmRSS:  5120 kB" and gives 5120,
        // while "Vm" matches nothing.
        if (std::strncmp(line, key, keyLength) == 0 && line[keyLength] == ':') {
            kb = std::strtol(line + keyLength + 1, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    return kb;
}

bool resetPeakResident()
{
    std::FILE *clearRefs = std::fopen("/proc/self/clear_refs", "w");
    if (!clearRefs)
        return false;
    const bool written = std::fputs("5", clearRefs) >= 0;
    // The text is buffered, so a refused write may show only here. Closing comes first in the test
    // so that it happens even when fputs failed.
    return std::fclose(clearRefs) == 0 && written;
}

QString focusedName()
{
    const QWidget *focused = QApplication::focusWidget();
    return focused ? focused->objectName() : QString();
}

bool waitForFocus(const char *name, int timeoutMs)
{
    return QTest::qWaitFor([name] { return focusedName() == QLatin1String(name); }, timeoutMs);
}

QList<QWidget *> visibleWindows()
{
    QList<QWidget *> windows;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            windows.append(window);
    }
    return windows;
}

void whileTheEventLoopRuns(std::function<void()> steps)
{
    QTimer::singleShot(0, qApp, [steps = std::move(steps)] {
        steps();
        if (QTest::currentTestFailed())
            QApplication::exit(1);
    });
}

void whenModalShows(std::function<bool(QWidget *modal)> act, QObject *owner)
{
    auto *watch = new QTimer(owner ? owner : qApp);
    watch->setInterval(5);
    QObject::connect(watch, &QTimer::timeout, watch, [watch, act = std::move(act)] {
        QWidget *modal = QApplication::activeModalWidget();
        // Returning here leaves the timer running, so the check is repeated about 5 ms later,
        // whether no modal is up or act declined this one.
        if (!modal || !modal->isVisible() || !act(modal))
            return;
        watch->stop();
        watch->deleteLater();
    });
    watch->start();
    // Counted from the call, not from the first modal; with watch as its context, it lapses if the
    // timer is already gone.
    QTimer::singleShot(10000, watch, [watch] { watch->deleteLater(); });
}

bool chooseFile(QFileDialog *files, const QString &path)
{
    auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (!name)
        return false; // a dialog not built yet
    name->setText(path);
    // What its default button does (a protected slot, so reached through the meta-object).
    return QMetaObject::invokeMethod(files, "accept");
}

void answerNextQuestion(const QString &button)
{
    whenModalShows([button](QWidget *modal) {
        auto *question = qobject_cast<QMessageBox *>(modal);
        if (!question)
            return false;
        for (QAbstractButton *answer : question->buttons())
            if (answer->text() == button) {
                answer->click();
                return true;
            }
        return false;
    });
}

} // namespace kovtest
