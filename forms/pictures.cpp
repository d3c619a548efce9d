// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT

#include "forms/pictures.hpp"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPixmapCache>
#include <QSizeF>
#include <QtEndian>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace kovforms {
namespace {

// A prompt is a few hundred pixels a side. A file or a header claiming far more is not a
// prompt, and must not get to allocate what it claims.
constexpr qint64 largestFile = 32 * 1024 * 1024;
constexpr int allocationLimitMb = 64;

QString fileNameOf(const QString &fixedPath)
{
    const qsizetype slash = qMax(fixedPath.lastIndexOf(u'\\'), fixedPath.lastIndexOf(u'/'));
    return fixedPath.mid(slash + 1);
}

// Qt reads an uncompressed BMP that ends early as a whole picture with the missing rows
// black; such a file is a damaged prompt, not a picture.
bool isTruncatedBitmap(const QByteArray &bytes)
{
    if (!bytes.startsWith("BM") || bytes.size() < 26)
        return false;
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const qint64 pixelsAt = qFromLittleEndian<quint32>(data + 10);
    const quint32 infoSize = qFromLittleEndian<quint32>(data + 14);
    qint64 width = 0;
    qint64 height = 0;
    qint64 bitsPerPixel = 0;
    quint32 compression = 0;
    if (infoSize == 12) { // the old OS/2 header
        width = qFromLittleEndian<quint16>(data + 18);
        height = qFromLittleEndian<quint16>(data + 20);
        bitsPerPixel = qFromLittleEndian<quint16>(data + 24);
    } else {
        if (bytes.size() < 34)
            return true;
        width = qFromLittleEndian<qint32>(data + 18);
        height = qAbs(qint64(qFromLittleEndian<qint32>(data + 22)));
        bitsPerPixel = qFromLittleEndian<quint16>(data + 28);
        compression = qFromLittleEndian<quint32>(data + 30);
    }
    // Run-length encoded rows have no fixed length, and a header claiming more than any
    // prompt could be is the allocation limit's business: leave those to the reader.
    constexpr quint32 uncompressed = 0;
    constexpr quint32 bitFields = 3;
    constexpr qint64 largestSide = 1 << 16;
    if (compression != uncompressed && compression != bitFields)
        return false;
    if (width <= 0 || width > largestSide || height > largestSide || bitsPerPixel > 64)
        return false;
    const qint64 rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
    return bytes.size() < pixelsAt + rowBytes * height;
}

// A BMP read by Qt's own reader alone: asked to tell the format, QImageReader loads and asks
// every image plugin first.
QImage readBitmap(QIODevice *device)
{
    QImageReader reader(device, "bmp");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// How a picture is wanted: as the file stores it, or in 32 bits, ready to be stretched.
enum class Depth { AsStored, FullColour };

// An uncompressed 4- or 8-bit BMP with a Windows header, as the prompts are, read straight
// into 32 bits: through Qt's reader it would first become an 8-bit picture, and be held in
// both at once while it was converted. The same pixels as Qt's reader and inFullColour()
// give (indices past the colour table are black). Null for any other kind of bitmap, which
// is left to Qt's reader.
QImage indexedBitmapInFullColour(const QByteArray &bytes)
{
    constexpr qsizetype fileHeaderSize = 14;
    if (!bytes.startsWith("BM") || bytes.size() < fileHeaderSize + 40)
        return {};
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const qint64 pixelsAt = qFromLittleEndian<quint32>(data + 10);
    const quint32 infoSize = qFromLittleEndian<quint32>(data + 14);
    const qint64 width = qFromLittleEndian<qint32>(data + 18);
    const qint64 signedHeight = qFromLittleEndian<qint32>(data + 22);
    const quint16 planes = qFromLittleEndian<quint16>(data + 26);
    const quint16 bitsPerPixel = qFromLittleEndian<quint16>(data + 28);
    const quint32 compression = qFromLittleEndian<quint32>(data + 30);
    const quint32 coloursUsed = qFromLittleEndian<quint32>(data + 46);
    // The Windows headers Qt reads the same way for these depths: 3.x, version 4 and 5.
    if ((infoSize != 40 && infoSize != 108 && infoSize != 124) || planes != 1 || compression != 0
        || (bitsPerPixel != 4 && bitsPerPixel != 8))
        return {};
    const qint64 height = qAbs(signedHeight);
    if (width <= 0 || height == 0 || width * height * 4 > qint64(allocationLimitMb) << 20)
        return {};
    const qint64 colours = coloursUsed ? coloursUsed : 1 << bitsPerPixel;
    const qint64 tableAt = fileHeaderSize + infoSize;
    const qint64 rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
    if (colours > 256 || tableAt + 4 * colours > pixelsAt
        || pixelsAt + rowBytes * height > bytes.size())
        return {};

    std::array<QRgb, 256> table;
    table.fill(qRgb(0, 0, 0));
    for (qint64 i = 0; i < colours; ++i) {
        const uchar *bgr = data + tableAt + 4 * i;
        table[std::size_t(i)] = qRgb(bgr[2], bgr[1], bgr[0]);
    }
    struct PixelPair
    {
        QRgb left, right;
    };
    std::array<PixelPair, 256> pairs;
    for (std::size_t byte = 0; byte < pairs.size(); ++byte)
        pairs[byte] = {table[byte >> 4], table[byte & 0x0f]};
    QImage picture(int(width), int(height), QImage::Format_RGB32);
    if (picture.isNull())
        return {};
    const int columns = int(width);
    for (qint64 y = 0; y < height; ++y) {
        // Rows are stored from the bottom up unless the height is negative.
        const uchar *from = data + pixelsAt + rowBytes * (signedHeight > 0 ? height - 1 - y : y);
        auto *to = reinterpret_cast<QRgb *>(picture.scanLine(int(y)));
        if (bitsPerPixel == 8) {
            for (int x = 0; x < columns; ++x)
                to[x] = table[from[x]];
            continue;
        }
        // Two pixels a byte, the left one in the high nibble: looked up as a pair.
        for (int pair = 0; pair < columns / 2; ++pair)
            std::memcpy(to + 2 * pair, &pairs[from[pair]], sizeof(PixelPair));
        if (columns % 2 != 0)
            to[columns - 1] = table[from[columns / 2] >> 4];
    }
    picture.setDotsPerMeterX(qFromLittleEndian<qint32>(data + 38));
    picture.setDotsPerMeterY(qFromLittleEndian<qint32>(data + 42));
    return picture;
}

// A bitmap's bytes read by Qt's reader, or by the direct one above when it is of the
// prompts' kind and wanted in 32 bits.
QImage readBitmapBytes(QByteArray &bytes, Depth depth)
{
    if (depth == Depth::FullColour) {
        if (QImage picture = indexedBitmapInFullColour(bytes); !picture.isNull())
            return picture;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return readBitmap(&buffer);
}

// The picture in a file, or a null image when there is none to show.
QImage readPicture(const QString &path, Depth depth)
{
    // Only a regular file: a pipe or a device in its place would block or never end.
    if (!QFileInfo(path).isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > largestFile)
        return {};
    QByteArray bytes = file.read(largestFile);
    if (bytes.isEmpty() || isTruncatedBitmap(bytes))
        return {};
    QImageReader::setAllocationLimit(allocationLimitMb);
    // The format is told by the content, whatever the name says.
    if (bytes.startsWith("BM"))
        return readBitmapBytes(bytes, depth);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).read();
}

// One of the program's own bitmaps.
QImage builtInBitmap(const QString &resource, Depth depth = Depth::AsStored)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    if (depth == Depth::AsStored)
        return readBitmap(&file);
    QByteArray bytes = file.readAll();
    return readBitmapBytes(bytes, depth);
}

// The files a prompt is looked for in, in order: the one at its fixed path and, when the
// program looks beside itself, its own copy.
QStringList promptFiles(const QString &fixedPath, const QString &executableDir, bool besideProgram)
{
    QStringList files{localPicturePath(fixedPath, executableDir)};
    if (besideProgram)
        files.append(besideProgramPicturePath(fixedPath, executableDir));
    return files;
}

// The first readable picture among the files, and which one it was (-1 for none).
QImage readFirstPicture(const QStringList &files, Depth depth, qsizetype &readFrom)
{
    for (qsizetype i = 0; i < files.size(); ++i) {
        QImage picture = readPicture(files.at(i), depth);
        if (!picture.isNull()) {
            readFrom = i;
            return picture;
        }
    }
    readFrom = -1;
    return {};
}

// The first readable picture among the files a prompt is looked for in; null when none is.
QImage readPromptFile(const QString &fixedPath, const QString &executableDir, Depth depth)
{
    qsizetype readFrom = -1;
    return readFirstPicture(promptFiles(fixedPath, executableDir, promptsBesideProgram), depth,
                            readFrom);
}

// The program's own copy of the sample prompt for a fixed path; null for a path it has none for.
QImage builtInPrompt(const QString &fixedPath, Depth depth)
{
    const QString name = fileNameOf(fixedPath);
    if (name.isEmpty())
        return {};
    return builtInBitmap(QStringLiteral(":/kov/KOV/") + name, depth);
}

// The prompt for a fixed path: the first readable file, else the built-in copy.
QImage loadPrompt(const QString &fixedPath, const QString &executableDir, Depth depth)
{
    const QImage picture = readPromptFile(fixedPath, executableDir, depth);
    return picture.isNull() ? builtInPrompt(fixedPath, depth) : picture;
}

// The picture in 32 bits. An opaque 8-bit picture, as the prompts are, is looked up in its
// colour table row by row, quicker than QImage::convertToFormat (bench/README.md).
QImage inFullColour(const QImage &picture)
{
    if (picture.format() != QImage::Format_Indexed8 || picture.hasAlphaChannel()) {
        return picture.convertToFormat(
            picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    }
    // Indices past the end of the table are black, as Qt makes them.
    std::array<QRgb, 256> colours;
    colours.fill(qRgb(0, 0, 0));
    const QList<QRgb> table = picture.colorTable();
    std::copy_n(table.cbegin(), std::min<qsizetype>(table.size(), 256), colours.begin());

    QImage fullColour(picture.size(), QImage::Format_RGB32);
    if (fullColour.isNull())
        return {};
    const int width = picture.width();
    const int height = picture.height();
    const qsizetype fromStride = picture.bytesPerLine();
    const qsizetype toStride = fullColour.bytesPerLine();
    const uchar *from = picture.constBits();
    uchar *to = fullColour.bits();
    for (int y = 0; y < height; ++y) {
        const uchar *indices = from + y * fromStride;
        auto *row = reinterpret_cast<QRgb *>(to + y * toStride);
        for (int x = 0; x < width; ++x)
            row[x] = colours[indices[x]];
    }
    fullColour.setDotsPerMeterX(picture.dotsPerMeterX());
    fullColour.setDotsPerMeterY(picture.dotsPerMeterY());
    return fullColour;
}

} // namespace

QString localPicturePath(const QString &fixedPath, const QString &executableDir)
{
#ifdef Q_OS_WIN
    Q_UNUSED(executableDir);
    return fixedPath;
#else
    QString rest = fixedPath;
    if (rest.size() >= 3 && rest.at(0).toLower() == u'c' && rest.at(1) == u':'
        && (rest.at(2) == u'\\' || rest.at(2) == u'/'))
        rest.remove(0, 3);
    rest.replace(u'\\', u'/');
    return QDir::cleanPath(executableDir + QStringLiteral("/../share/kov/") + rest);
#endif
}

QString localPicturePath(const QString &fixedPath)
{
    return localPicturePath(fixedPath, QCoreApplication::applicationDirPath());
}

QString besideProgramPicturePath(const QString &fixedPath, const QString &executableDir)
{
    return executableDir + QStringLiteral("/KOV/") + fileNameOf(fixedPath);
}

QImage loadPromptPicture(const QString &fixedPath, const QString &executableDir)
{
    return loadPrompt(fixedPath, executableDir, Depth::AsStored);
}

QImage loadPromptPicture(const QString &fixedPath)
{
    return loadPromptPicture(fixedPath, QCoreApplication::applicationDirPath());
}

QImage builtInPromptPicture(const QString &fixedPath)
{
    return builtInPrompt(fixedPath, Depth::AsStored);
}

QImage builtInPicture()
{
    return builtInBitmap(QStringLiteral(":/kov/builtin/peso.bmp"));
}

QImage logoPicture(int scale)
{
    return builtInBitmap(scale > 1 ? QStringLiteral(":/kov/builtin/logo@2x.bmp")
                                   : QStringLiteral(":/kov/builtin/logo.bmp"));
}

QPixmap logoPixmap(qreal devicePixelRatio)
{
    // Both windows show the logo; the pixmap cache keeps one decoding for them.
    const int scale = devicePixelRatio > 1 ? 2 : 1;
    const QString key = QStringLiteral("kov/builtin/logo@%1x").arg(scale);
    QPixmap logo;
    if (!QPixmapCache::find(key, &logo)) {
        logo = QPixmap::fromImage(logoPicture(scale));
        logo.setDevicePixelRatio(scale);
        QPixmapCache::insert(key, logo);
    }
    return logo;
}

QPixmap stretchedPixmap(QImage picture, const QSize &size, qreal devicePixelRatio)
{
    const QSize devicePixels = (QSizeF(size) * devicePixelRatio).toSize();
    // Qt shrinks an 8-bit picture to half its size or less by smoothing it and putting the
    // result back into 256 dithered colours, which speckles the white of a 16-colour prompt.
    // In 32 bits the smoothing is all there is, at any scale.
    QImage fullColour = inFullColour(picture);
    picture = QImage(); // not held through the stretch when it was handed over
    QImage stretched
        = fullColour.scaled(devicePixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    fullColour = QImage();
    QPixmap pixmap = QPixmap::fromImage(std::move(stretched));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

PromptPictureCache::PromptPictureCache(const QString &programDir, bool alsoBesideProgram)
    : executableDir(programDir), besideProgram(alsoBesideProgram)
{
}

PromptPictureCache::FileStamp PromptPictureCache::stampOf(const QString &path)
{
#ifdef Q_OS_WIN
    const QFileInfo file(path);
    if (!file.exists())
        return {};
    return {true, file.size(), file.lastModified().toMSecsSinceEpoch()};
#else
    // A Tab into a box looks at its file each time: one stat(). QFileInfo would make three
    // system calls of it (access, statx, and a stat of /etc/localtime for the local time).
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {true, qint64(info.st_size),
            qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
#endif
}

QPixmap PromptPictureCache::stretched(const QString &fixedPath, const QSize &size,
                                      qreal devicePixelRatio)
{
    const QSize devicePixels = (QSizeF(size) * devicePixelRatio).toSize();
    const QString dir
        = executableDir.isEmpty() ? QCoreApplication::applicationDirPath() : executableDir;
    Entry &entry = entries[fixedPath];
    if (entry.files.isEmpty())
        entry.files = promptFiles(fixedPath, dir, besideProgram);
    // The files looked at when the picture was read: each one up to the one it came from, all
    // of them when it is the built-in copy. A change to any of them can change the picture;
    // a later one cannot.
    const qsizetype looked = entry.readFrom < 0 ? entry.files.size() : entry.readFrom + 1;
    QList<FileStamp> stamps;
    for (qsizetype i = 0; i < looked; ++i)
        stamps.append(stampOf(entry.files.at(i)));

    if (entry.picture.isNull() || entry.picture.size() != devicePixels
        || entry.picture.devicePixelRatio() != devicePixelRatio || entry.stamps != stamps) {
        // Stamped before reading, so a file changed while it is read is read again next time.
        for (qsizetype i = looked; i < entry.files.size(); ++i)
            stamps.append(stampOf(entry.files.at(i)));
        entry.picture = QPixmap(); // let go of the old one before the new is made
        QImage picture = readFirstPicture(entry.files, Depth::FullColour, entry.readFrom);
        if (picture.isNull())
            picture = builtInPrompt(fixedPath, Depth::FullColour);
        stamps.resize(entry.readFrom < 0 ? entry.files.size() : entry.readFrom + 1);
        entry.stamps = stamps;
        entry.picture = stretchedPixmap(std::move(picture), size, devicePixelRatio);
    }
    return entry.picture;
}

} // namespace kovforms
