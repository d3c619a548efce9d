// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// The page's pictures, made at build time from the same drawings the form shows:
//
//     QT_QPA_PLATFORM=offscreen kov_webpics <assets folder> <output folder>
//
// Each prompt is stretched as the form's picture box stretches it, for 1x and 2x screens, and
// written as a PNG of at most 256 colours: smoothing a 16-colour drawing gives few in-between
// shades, and keeping the commonest of them costs nothing visible and two thirds of the bytes.
// So are the logo, and the install icons drawn anew at 192 and 512 pixels.
#include "entry/fields.hpp"
#include "forms/pictures.hpp"
#include "tools/picgen/logo.hpp"
#include "web/page_texts.hpp"

#include <QDir>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The size of the form's picture box, Imagen, in pixels at 1x (3975 x 4215 twips).
constexpr QSize shownSize(265, 281);

int distance(QRgb a, QRgb b)
{
    const int red = qRed(a) - qRed(b);
    const int green = qGreen(a) - qGreen(b);
    const int blue = qBlue(a) - qBlue(b);
    const int alpha = qAlpha(a) - qAlpha(b);
    return red * red + green * green + blue * blue + alpha * alpha;
}

// The picture in its 256 commonest colours, each other pixel given its nearest; no dithering,
// which would speckle the flat colours.
QImage inCommonestColours(const QImage &picture)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            ++counts[row[x]];
    }
    std::vector<std::pair<int, QRgb>> byCount;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        byCount.emplace_back(it.value(), it.key());
    std::sort(byCount.begin(), byCount.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    byCount.resize(std::min<std::size_t>(byCount.size(), 256));

    QList<QRgb> table;
    for (const auto &entry : byCount)
        table.append(entry.second);
    QHash<QRgb, uchar> indexOf;
    QImage indexed(picture.size(), QImage::Format_Indexed8);
    indexed.setColorTable(table);
    for (int y = 0; y < picture.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        uchar *out = indexed.scanLine(y);
        for (int x = 0; x < picture.width(); ++x) {
            auto found = indexOf.constFind(row[x]);
            if (found == indexOf.constEnd()) {
                int best = 0;
                for (int i = 1; i < table.size(); ++i) {
                    if (distance(table[i], row[x]) < distance(table[best], row[x]))
                        best = i;
                }
                found = indexOf.insert(row[x], static_cast<uchar>(best));
            }
            out[x] = found.value();
        }
    }
    return indexed;
}

bool save(const QImage &picture, const QDir &folder, const QString &name)
{
    const QString path = folder.filePath(name);
    if (picture.isNull() || !picture.save(path, "PNG", 0)) {
        std::fprintf(stderr, "kov_webpics: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: QT_QPA_PLATFORM=offscreen kov_webpics <assets folder> <output folder>\n",
                   stderr);
        return 2;
    }
    const QDir assets(QString::fromLocal8Bit(argv[1]));
    const QDir out(QString::fromLocal8Bit(argv[2]));
    if (!out.mkpath(QStringLiteral("img"))) {
        std::fprintf(stderr, "kov_webpics: cannot create %s/img\n", argv[2]);
        return 1;
    }

    bool ok = true;
    for (const kovcore::Field field : kovcore::allFields) {
        const std::string_view sample = kovweb::samplePicture(field);
        const QString source = assets.filePath(
            QStringLiteral("KOV/")
            + QString::fromUtf8(sample.data(), static_cast<qsizetype>(sample.size())));
        const QImage prompt(source);
        if (prompt.isNull()) {
            std::fprintf(stderr, "kov_webpics: cannot read %s\n", qPrintable(source));
            return 1;
        }
        const QImage fullColour = prompt.convertToFormat(QImage::Format_RGB32);
        for (const int scale : {1, 2}) {
            const QImage stretched = fullColour.scaled(shownSize * scale, Qt::IgnoreAspectRatio,
                                                       Qt::SmoothTransformation);
            ok = save(inCommonestColours(stretched), out,
                      QString::fromStdString(kovweb::webPicture(field, scale)))
                 && ok;
        }
    }
    // The header shows the 1x logo at half its size, sharp on 2x screens and fine on others.
    const auto argb
        = [](const QImage &image) { return image.convertToFormat(QImage::Format_ARGB32); };
    ok = save(inCommonestColours(argb(kovforms::logoPicture(1))), out,
              QStringLiteral("img/logo.png"))
         && ok;
    for (const int size : {192, 512}) {
        ok = save(inCommonestColours(argb(QImage::fromData(picgen::iconPng(size)))), out,
                  QStringLiteral("img/icon-%1.png").arg(size))
             && ok;
    }
    return ok ? 0 : 1;
}
