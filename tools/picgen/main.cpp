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
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <string_view>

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

    struct Output
    {
        QString name;
        QByteArray bytes;
    };
    // The sample prompts under the names of the fixed paths the form reads; the first is also
    // the picture built into the program.
    QList<Output> outputs;
    for (const kovcore::FieldRule &rule : kovcore::fieldRules) {
        const std::string_view path = rule.pictureFile;
        const std::string_view name = path.substr(path.find_last_of('\\') + 1);
        outputs.append({QStringLiteral("KOV/")
                            + QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())),
                        picgen::fourBitBmp(picgen::prompt(rule.field))});
    }
    outputs.append({QStringLiteral("builtin/peso.bmp"), outputs.first().bytes});
    outputs.append({QStringLiteral("builtin/logo.bmp"), picgen::thirtyTwoBitBmp(picgen::logo(1))});
    outputs.append(
        {QStringLiteral("builtin/logo@2x.bmp"), picgen::thirtyTwoBitBmp(picgen::logo(2))});
    outputs.append({QStringLiteral("icons/kov-48.png"), picgen::iconPng(48)});
    outputs.append({QStringLiteral("icons/kov-128.png"), picgen::iconPng(128)});
    bool ok = true;
    for (const Output &o : outputs)
        ok = picgen::writeFile(assets.filePath(o.name), o.bytes) && ok;
    return ok ? 0 : 1;
}
