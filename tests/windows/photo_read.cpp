// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT

// Opens a photo the way the photo window does (kovreport::openPhoto), with Qt's plugins taken
// only from PLUGIN_FOLDER, the installed program's folder under Wine:
//   photo_read PLUGIN_FOLDER PHOTO
// prints "WIDTHxHEIGHT #rrggbb" (the size upright and the middle pixel's colour), or the
// reason it gives the user, on standard error, with status 1.

#include "report/photo_file.hpp"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <cstdio>
#include <variant>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fputs("usage: photo_read PLUGIN_FOLDER PHOTO\n", stderr);
        return 2;
    }
    QCoreApplication::setLibraryPaths({QDir::fromNativeSeparators(arguments[1])});
    const auto opened = kovreport::openPhoto(QDir::fromNativeSeparators(arguments[2]), QSize(4000, 4000));
    if (const QString *reason = std::get_if<QString>(&opened)) {
        std::fprintf(stderr, "%s\n", reason->toUtf8().constData());
        return 1;
    }
    const kovreport::Photo &photo = std::get<kovreport::Photo>(opened);
    const QColor middle = photo.shown.pixelColor(photo.shown.width() / 2, photo.shown.height() / 2);
    std::printf("%dx%d %s\n", photo.upright.width(), photo.upright.height(),
                middle.name().toUtf8().constData());
    return 0;
}
