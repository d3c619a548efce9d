// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "app/startup.hpp"

#include "forms/start_screen.hpp"

#include <QApplication>
#include <QFont>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace kovapp {

void prepareApplication()
{
#ifdef __GLIBC__
    // A prompt is decoded through buffers of a few megabytes, freed at once. glibc would
    // otherwise raise its threshold for returning such blocks to the system to their size and
    // keep each one resident after it is freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    QApplication::setApplicationName(QStringLiteral("kov"));
    // The menu entry's id, so a dock groups the running window with its launcher.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.zavir.kov"));
#ifndef Q_OS_WIN
    // MS Sans Serif is a Windows face. Where it is missing, fontconfig falls back on DejaVu
    // Sans, wide enough to cut off the end of the start screen's title; Liberation Sans, with
    // Arial's widths, fits the box. The title box still asks for MS Sans Serif by name.
    // Windows has the face itself.
    QFont::insertSubstitutions(
        QStringLiteral("MS Sans Serif"),
        {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans")});
#endif
}

StartScreen *showStartScreen()
{
    auto *start = new StartScreen;
    start->showMaximized();
    return start;
}

int run()
{
    prepareApplication();
    showStartScreen();
    return QApplication::exec();
}

} // namespace kovapp
