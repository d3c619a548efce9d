// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "tests/support/support.hpp"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kovtest {

// Reads and resets this process's memory figures through Linux's /proc, and looks at or drives
// Qt's widgets for the tests. The memory functions report failure by their return value.
// waitForFocus polls focusedName while events run, and whileTheEventLoopRuns only queues its
// steps, so an event loop must run afterwards for them to happen.
long statusKb(const char *key)
{
    std::FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    const std::size_t keyLength = std::strlen(key);
    long kb = -1;
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        // The colon check makes the match exact: "Vm" does not match the "VmRSS:" line.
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
    // The write is buffered, so a refusal may show up only at fclose. It stands first in the
    // condition so the file is closed even when fputs failed.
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

} // namespace kovtest
