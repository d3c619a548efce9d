// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// Draws the prompt pictures and the logo from code and writes them as BMP files, so a
// drawing is changed here and regenerated, never edited by hand:
//
//     QT_QPA_PLATFORM=offscreen picgen <assets folder>
//
// The prompts are 16-colour pictures, so they are drawn without antialiasing in the colours
// of the classic palette only; the writer still maps every pixel to its nearest entry.
#include "bitmap.hpp"
#include "logo.hpp"
#include "prompts.hpp"

#include <QByteArray>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: QT_QPA_PLATFORM=offscreen picgen <assets folder>\n");
        return 2;
    }
    const QDir assets(args.at(1));
    if (!assets.mkpath(QStringLiteral("builtin")) || !assets.mkpath(QStringLiteral("KOV"))
        || !assets.mkpath(QStringLiteral("icons"))) {
        std::fprintf(stderr, "picgen: cannot create the folders under %s\n",
                     qPrintable(args.at(1)));
        return 1;
    }

    const QImage bodyWeight = picgen::bodyWeightPrompt();
    struct Output
    {
        const char *name;
        QByteArray bytes;
    };
    const Output outputs[] = {
        {"builtin/peso.bmp", picgen::fourBitBmp(bodyWeight)},
        {"builtin/logo.bmp", picgen::thirtyTwoBitBmp(picgen::logo(1))},
        {"builtin/logo@2x.bmp", picgen::thirtyTwoBitBmp(picgen::logo(2))},
        {"KOV/KOV1.BMP", picgen::fourBitBmp(bodyWeight)},
        {"KOV/kov2.bmp", picgen::fourBitBmp(picgen::staturePrompt())},
        {"KOV/KOV3.BMP", picgen::fourBitBmp(picgen::objectWeightPrompt())},
        {"KOV/KOV4.BMP", picgen::fourBitBmp(picgen::trunkAnglePrompt())},
        {"KOV/KOV5.BMP", picgen::fourBitBmp(picgen::armAnglePrompt())},
        {"KOV/KOV6.BMP", picgen::fourBitBmp(picgen::forearmAnglePrompt())},
        {"icons/kov-48.png", picgen::iconPng(48)},
        {"icons/kov-128.png", picgen::iconPng(128)},
    };
    bool ok = true;
    for (const Output &o : outputs)
        ok = picgen::writeFile(assets.filePath(QString::fromLatin1(o.name)), o.bytes) && ok;
    return ok ? 0 : 1;
}
