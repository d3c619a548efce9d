// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>
#include <variant>

namespace kovreport {

// A photo as the photo window shows it: read once, upright as its EXIF orientation says, at no
// more than the size it is shown at. Points are kept in pixels of the whole upright photo, so
// they mean the same whatever screen it was measured on.
struct Photo
{
    QString path;
    QByteArray sha256; // of the file's bytes, in lower-case hex: what identifies the photo
    QSize upright;     // the whole photo's size, upright
    QImage shown;      // upright, scaled down to fit the screen (never up)
};

// The largest photo opened: phone cameras write up to 200 megapixels. A header claiming more
// is refused before anything is decoded.
inline constexpr qint64 largestPhotoPixels = 200'000'000;
inline constexpr qint64 largestPhotoBytes = 512LL * 1024 * 1024;

// Reads the photo at `path`, scaled to fit `fitting` (in pixels); or the reason it cannot be
// opened, in Spanish, for the user. Nothing is written anywhere.
std::variant<Photo, QString> openPhoto(const QString &path, const QSize &fitting);

// The reason a file of this kind cannot be opened and how to convert it, when its name or
// first bytes say it is a HEIC/HEIF photo or a camera's RAW file; nothing otherwise.
std::optional<QString> unsupportedPhotoKind(const QString &fileName, const QByteArray &head);

} // namespace kovreport
