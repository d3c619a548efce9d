// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "forms/inicio_kov.hpp"

#include <QApplication>
#include <QFont>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // MS Sans Serif is a Windows face. Where it is missing, fontconfig falls back on DejaVu
    // Sans, wide enough to cut off the end of the start screen's title; Liberation Sans, with
    // Arial's widths, fits the box. The title box still asks for MS Sans Serif by name.
    QFont::insertSubstitutions(
        QStringLiteral("MS Sans Serif"),
        {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans")});

    // The start screen deletes itself on closing; the program ends with its last window.
    auto *start = new INICIO_KOV;
    start->showMaximized();
    return app.exec();
}
