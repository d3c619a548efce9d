// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "forms/inicio_kov.hpp"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The start screen deletes itself on closing; the program ends with its last window.
    auto *start = new INICIO_KOV;
    start->showMaximized();
    return app.exec();
}
