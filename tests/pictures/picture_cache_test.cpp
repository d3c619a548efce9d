// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT

#include "entry/fields.hpp"
#include "fixtures.hpp"
#include "forms/pictures.hpp"

#include <QColor>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QtEndian>
#include <QtMath>

namespace {

const QString fixedPath = QStringLiteral("c:\\KOV\\KOV4.BMP");
const QSize boxSize(265, 281);

QByteArray filled(QColor colour, QSize size = {40, 30})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return encoded(image, "BMP");
}

QColor centreOf(const QPixmap &picture)
{
    const QImage image = picture.toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// Writes the file anew and moves its modification time on, as an edit a second later would.
bool rewrite(const QString &path, const QByteArray &bytes, int secondsLater)
{
    if (!writeAll(path, bytes))
        return false;
    QFile file(path);
    return file.open(QIODevice::ReadWrite)
           && file.setFileTime(QDateTime::currentDateTime().addSecs(secondsLater),
                               QFileDevice::FileModificationTime);
}

// The classic sixteen colours, as the prompts use them.
const QList<QRgb> classicPalette = {
    0xff000000, 0xff800000, 0xff008000, 0xff808000, 0xff000080, 0xff800080, 0xff008080, 0xffc0c0c0,
    0xff808080, 0xffff0000, 0xff00ff00, 0xffffff00, 0xff0000ff, 0xffff00ff, 0xff00ffff, 0xffffffff,
};
constexpr int black = 0;
constexpr int white = 15;

// A prompt-sized 16-colour picture, black on its left half and white on its right; with
// marks, the black half carries 20-pixel squares in the fourteen other colours, as a prompt's
// drawing has colours beside its white.
QImage halfWhitePicture(bool marks)
{
    QImage picture(758, 941, QImage::Format_Indexed8);
    picture.setColorTable(classicPalette);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            int colour = x < picture.width() / 2 ? black : white;
            if (marks && colour == black && x % 40 < 20 && y % 40 < 20)
                colour = 1 + (x / 40 + y / 40) % 14;
            picture.setPixel(x, y, colour);
        }
    }
    return picture;
}

// A BMP put together byte by byte, so that its header can be any kind a reader meets: 4 or
// 8 bits, a negative height for rows stored from the top, a colour table shorter than the
// depth allows (the pixels use every index, so some lie past it), a longer header, a gap
// before the pixels.
QByteArray handMadeBitmap(int width, int height, int bits, int colours, int infoSize, int gap)
{
    const int rowBytes = (width * bits + 31) / 32 * 4;
    const int rows = qAbs(height);
    const int tableAt = 14 + infoSize;
    const int pixelsAt = tableAt + 4 * colours + gap;
    QByteArray bytes(pixelsAt + rowBytes * rows, '\0');
    auto *data = reinterpret_cast<uchar *>(bytes.data());
    const auto put16
        = [data](int at, int value) { qToLittleEndian<quint16>(quint16(value), data + at); };
    const auto put32
        = [data](int at, qint64 value) { qToLittleEndian<quint32>(quint32(value), data + at); };
    data[0] = 'B';
    data[1] = 'M';
    put32(2, bytes.size());
    put32(10, pixelsAt);
    put32(14, infoSize);
    put32(18, width);
    put32(22, height);
    put16(26, 1);
    put16(28, bits);
    put32(34, rowBytes * rows);
    put32(38, 3780);
    put32(42, 3780);
    put32(46, colours == 1 << bits ? 0 : colours);
    for (int i = 0; i < colours; ++i) {
        uchar *entry = data + tableAt + 4 * i;
        entry[0] = uchar(i * 151);
        entry[1] = uchar(i * 97);
        entry[2] = uchar(i * 53 + 20);
    }
    for (int row = 0; row < rows; ++row) {
        uchar *pixels = data + pixelsAt + row * rowBytes;
        for (int x = 0; x < width; ++x) {
            const int index = (x * 7 + row * 3) % (1 << bits);
            if (bits == 8)
                pixels[x] = uchar(index);
            else
                pixels[x / 2] |= uchar(x % 2 == 0 ? index << 4 : index);
        }
    }
    return bytes;
}

} // namespace

class PictureCacheTest : public QObject
{
    Q_OBJECT

private slots:
    void a_prompt_is_stretched_to_the_box_and_kept();
    void a_changed_file_is_read_again();
    void a_file_that_goes_or_comes_is_noticed();
    void a_change_to_the_copy_beside_the_program_is_noticed_when_it_was_read();
    void another_size_or_pixel_ratio_is_stretched_anew();
    void a_sixteen_colour_picture_stretched_stays_pure_white_where_it_is_white_data();
    void a_sixteen_colour_picture_stretched_stays_pure_white_where_it_is_white();
    void a_picture_is_stretched_as_its_32_bit_copy_would_be_data();
    void a_picture_is_stretched_as_its_32_bit_copy_would_be();
    void the_sample_prompts_stretch_as_their_32_bit_copies_at_any_size_data();
    void the_sample_prompts_stretch_as_their_32_bit_copies_at_any_size();
    void a_prompt_file_shows_as_qts_reader_reads_it_data();
    void a_prompt_file_shows_as_qts_reader_reads_it();
};

void PictureCacheTest::a_prompt_is_stretched_to_the_box_and_kept()
{
    const Install install;
    QVERIFY(writeAll(install.prompt(nameOf(fixedPath)), filled(QColor(0, 200, 0))));
    kovforms::PromptPictureCache cache(install.executableDir());

    const QPixmap first = cache.stretched(fixedPath, boxSize);
    QCOMPARE(first.size(), boxSize);
    QCOMPARE(centreOf(first), QColor(0, 200, 0));
    // The same pixmap, not a new decoding: its cache key is its identity.
    QCOMPARE(cache.stretched(fixedPath, boxSize).cacheKey(), first.cacheKey());
}

void PictureCacheTest::a_changed_file_is_read_again()
{
    const Install install;
    const QString file = install.prompt(nameOf(fixedPath));
    QVERIFY(writeAll(file, filled(QColor(0, 200, 0))));
    kovforms::PromptPictureCache cache(install.executableDir());
    const QPixmap before = cache.stretched(fixedPath, boxSize);

    // Same size of file, new contents and modification time.
    QVERIFY(rewrite(file, filled(QColor(200, 0, 0)), 5));
    const QPixmap after = cache.stretched(fixedPath, boxSize);
    QVERIFY(after.cacheKey() != before.cacheKey());
    QCOMPARE(centreOf(after), QColor(200, 0, 0));

    // Another size of file with the modification time put back: the size alone tells.
    const QDateTime stamp = QFileInfo(file).lastModified();
    QVERIFY(writeAll(file, filled(QColor(0, 0, 200), {60, 30})));
    QFile touched(file);
    QVERIFY(touched.open(QIODevice::ReadWrite));
    QVERIFY(touched.setFileTime(stamp, QFileDevice::FileModificationTime));
    touched.close();
    QCOMPARE(centreOf(cache.stretched(fixedPath, boxSize)), QColor(0, 0, 200));
}

void PictureCacheTest::a_file_that_goes_or_comes_is_noticed()
{
    const Install install;
    const QString file = install.prompt(nameOf(fixedPath));
    kovforms::PromptPictureCache cache(install.executableDir());

    const QImage builtIn = builtInCopy(fixedPath)
                               .convertToFormat(QImage::Format_RGB32)
                               .scaled(boxSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QCOMPARE(cache.stretched(fixedPath, boxSize).toImage().convertToFormat(QImage::Format_RGB32),
             builtIn.convertToFormat(QImage::Format_RGB32));

    QVERIFY(writeAll(file, filled(QColor(0, 200, 0))));
    QCOMPARE(centreOf(cache.stretched(fixedPath, boxSize)), QColor(0, 200, 0));

    QVERIFY(QFile::remove(file));
    QCOMPARE(cache.stretched(fixedPath, boxSize).toImage().convertToFormat(QImage::Format_RGB32),
             builtIn.convertToFormat(QImage::Format_RGB32));
}

// Where the program also looks beside itself (Windows), the picture may come from its own copy;
// that file is watched then, and the fixed path still is, since a file appearing there wins.
void PictureCacheTest::a_change_to_the_copy_beside_the_program_is_noticed_when_it_was_read()
{
    const Install install;
    const QString fixedFile = install.prompt(nameOf(fixedPath));
    QVERIFY(QDir(install.executableDir()).mkpath(QStringLiteral("KOV")));
    const QString besideFile
        = kovforms::besideProgramPicturePath(fixedPath, install.executableDir());
    kovforms::PromptPictureCache cache(install.executableDir(), true);

    QVERIFY(writeAll(besideFile, filled(QColor(0, 200, 0))));
    QCOMPARE(centreOf(cache.stretched(fixedPath, boxSize)), QColor(0, 200, 0));

    // Same size of file, new contents and modification time.
    QVERIFY(rewrite(besideFile, filled(QColor(200, 0, 0)), 5));
    QCOMPARE(centreOf(cache.stretched(fixedPath, boxSize)), QColor(200, 0, 0));

    // A picture at the fixed path comes first; while it is read, the copy does not matter.
    QVERIFY(writeAll(fixedFile, filled(QColor(0, 0, 200))));
    const QPixmap fromFixed = cache.stretched(fixedPath, boxSize);
    QCOMPARE(centreOf(fromFixed), QColor(0, 0, 200));
    QVERIFY(rewrite(besideFile, filled(QColor(0, 200, 0)), 10));
    QCOMPARE(cache.stretched(fixedPath, boxSize).cacheKey(), fromFixed.cacheKey());

    // Both gone: the built-in copy; the copy coming back is noticed.
    QVERIFY(QFile::remove(fixedFile));
    QVERIFY(QFile::remove(besideFile));
    QVERIFY(centreOf(cache.stretched(fixedPath, boxSize)) != QColor(0, 200, 0));
    QVERIFY(writeAll(besideFile, filled(QColor(0, 200, 0))));
    QCOMPARE(centreOf(cache.stretched(fixedPath, boxSize)), QColor(0, 200, 0));
}

void PictureCacheTest::another_size_or_pixel_ratio_is_stretched_anew()
{
    const Install install;
    QVERIFY(writeAll(install.prompt(nameOf(fixedPath)), filled(QColor(0, 200, 0))));
    kovforms::PromptPictureCache cache(install.executableDir());
    cache.stretched(fixedPath, boxSize);

    QCOMPARE(cache.stretched(fixedPath, {100, 50}).size(), QSize(100, 50));
    const QPixmap sharp = cache.stretched(fixedPath, boxSize, 2);
    QCOMPARE(sharp.size(), boxSize * 2);
    QCOMPARE(sharp.devicePixelRatio(), 2.0);
    QCOMPARE(sharp.deviceIndependentSize(), QSizeF(boxSize));
}

void PictureCacheTest::a_sixteen_colour_picture_stretched_stays_pure_white_where_it_is_white_data()
{
    QTest::addColumn<bool>("marks");
    QTest::addColumn<qreal>("ratio");

    for (const qreal ratio : {1.0, 1.5, 2.0}) {
        QTest::addRow("black half, at %gx", ratio) << false << ratio;
        QTest::addRow("black half with coloured marks, at %gx", ratio) << true << ratio;
    }
}

void PictureCacheTest::a_sixteen_colour_picture_stretched_stays_pure_white_where_it_is_white()
{
    QFETCH(bool, marks);
    QFETCH(qreal, ratio);

    const QPixmap stretched = kovforms::stretchedPixmap(halfWhitePicture(marks), boxSize, ratio);
    const QImage shown = stretched.toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), (QSizeF(boxSize) * ratio).toSize());
    QCOMPARE(stretched.devicePixelRatio(), ratio);

    // Smoothing blends the two halves along the middle; a few pixels on, all is white.
    const int whiteFrom = shown.width() / 2 + qCeil(3 * ratio);
    int speckles = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = whiteFrom; x < shown.width(); ++x)
            speckles += shown.pixel(x, y) != qRgb(255, 255, 255);
    }
    QCOMPARE(speckles, 0);
    // And black stays black, between the marks too (their gaps are centred on 30, 30).
    QCOMPARE(shown.pixel(30 * shown.width() / 758, 30 * shown.height() / 941), qRgb(0, 0, 0));
}

void PictureCacheTest::a_picture_is_stretched_as_its_32_bit_copy_would_be_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<qreal>("ratio");

    for (const qreal ratio : {1.0, 1.25, 2.0}) {
        QTest::addRow("the built-in prompt, at %gx", ratio) << kovforms::builtInPicture() << ratio;
        for (const kovcore::FieldRule &rule : kovcore::fieldRules) {
            QTest::addRow("%s, at %gx", rule.pictureFile.data(), ratio)
                << builtInCopy(QString::fromLatin1(rule.pictureFile)) << ratio;
        }
        QTest::addRow("the half-white picture, at %gx", ratio) << halfWhitePicture(true) << ratio;
        // The logo as an opaque true-colour picture; its own transparent ground has no
        // 32-bit opaque copy to compare with.
        QTest::addRow("the logo made opaque, at %gx", ratio)
            << kovforms::logoPicture().convertToFormat(QImage::Format_RGB32) << ratio;
    }
}

// Whatever route a faster stretch takes, it must come to the same pixels.
void PictureCacheTest::a_picture_is_stretched_as_its_32_bit_copy_would_be()
{
    QFETCH(QImage, picture);
    QFETCH(qreal, ratio);
    QVERIFY(!picture.isNull());

    const QSize devicePixels = (QSizeF(boxSize) * ratio).toSize();
    QImage expected = picture.convertToFormat(QImage::Format_RGB32)
                          .scaled(devicePixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    expected.setDevicePixelRatio(ratio);
    const QPixmap stretched = kovforms::stretchedPixmap(picture, boxSize, ratio);
    QCOMPARE(stretched.toImage().convertToFormat(QImage::Format_RGB32), expected);
}

void PictureCacheTest::the_sample_prompts_stretch_as_their_32_bit_copies_at_any_size_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("ratio");

    // The files the program reads, as it reads them.
    for (const kovcore::FieldRule &rule : kovcore::fieldRules) {
        const char *name = rule.pictureFile.data(); // a literal, so null-terminated
        const QString fixed = QString::fromLatin1(rule.pictureFile);
        QVERIFY2(QFileInfo::exists(kovforms::localPicturePath(fixed)), name);
        const QImage picture = kovforms::loadPromptPicture(fixed);
        QTest::addRow("%s in the box", name) << picture << boxSize << 1.0;
        QTest::addRow("%s in the box at 1.75x", name) << picture << boxSize << 1.75;
        QTest::addRow("%s larger than it is", name) << picture << QSize(900, 1100) << 1.0;
        QTest::addRow("%s squeezed to a strip", name) << picture << QSize(758, 3) << 1.0;
    }
    // Pixels whose index lies past the colour table: Qt shows them black.
    QImage shortTable(40, 30, QImage::Format_Indexed8);
    shortTable.setColorTable({qRgb(255, 255, 255), qRgb(200, 0, 0)});
    for (int y = 0; y < shortTable.height(); ++y)
        for (int x = 0; x < shortTable.width(); ++x)
            shortTable.setPixel(x, y, (x + y) % 3 == 0 ? 1 : (x + y) % 3 == 1 ? 0 : 200);
    QTest::newRow("indices past the colour table") << shortTable << QSize(25, 17) << 1.0;
    // A colour with transparency takes Qt's own route.
    QImage seeThrough = shortTable;
    seeThrough.setColor(0, qRgba(255, 255, 255, 100));
    QTest::newRow("a colour with transparency") << seeThrough << QSize(25, 17) << 1.0;
}

// The route a stretch takes to 32 bits must not show in a single pixel.
void PictureCacheTest::the_sample_prompts_stretch_as_their_32_bit_copies_at_any_size()
{
    QFETCH(QImage, picture);
    QFETCH(QSize, size);
    QFETCH(qreal, ratio);
    QVERIFY(!picture.isNull());

    const QImage plain = picture.convertToFormat(
        picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    QImage expected = plain.scaled((QSizeF(size) * ratio).toSize(), Qt::IgnoreAspectRatio,
                                   Qt::SmoothTransformation);
    expected.setDevicePixelRatio(ratio);
    const QImage shown = kovforms::stretchedPixmap(picture, size, ratio).toImage();
    QCOMPARE(shown.convertToFormat(expected.format()), expected);
}

void PictureCacheTest::a_prompt_file_shows_as_qts_reader_reads_it_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");

    const QByteArray prompt = handMadeBitmap(758, 941, 4, 16, 40, 0);
    QTest::newRow("16 colours, a prompt's size, at its own size") << prompt << QSize(758, 941);
    QTest::newRow("16 colours, a prompt's size, in the box") << prompt << boxSize;
    QTest::newRow("16 colours, an odd width")
        << handMadeBitmap(37, 23, 4, 16, 40, 0) << QSize(37, 23);
    QTest::newRow("16 colours, rows from the top")
        << handMadeBitmap(38, -23, 4, 16, 40, 0) << QSize(38, 23);
    QTest::newRow("3 of 16 colours, indices past the table")
        << handMadeBitmap(40, 30, 4, 3, 40, 0) << QSize(40, 30);
    QTest::newRow("16 colours, a version 5 header")
        << handMadeBitmap(40, 30, 4, 16, 124, 0) << QSize(40, 30);
    QTest::newRow("16 colours, a gap before the pixels")
        << handMadeBitmap(40, 30, 4, 16, 40, 10) << QSize(40, 30);
    QTest::newRow("256 colours, an odd width")
        << handMadeBitmap(41, 29, 8, 256, 40, 0) << QSize(41, 29);
    QTest::newRow("256 colours, rows from the top, in the box")
        << handMadeBitmap(300, -320, 8, 256, 40, 0) << boxSize;
    QTest::newRow("20 of 256 colours") << handMadeBitmap(41, 29, 8, 20, 40, 0) << QSize(41, 29);
    // Taken by Qt's reader, as before.
    QTest::newRow("24 bits") << filled(QColor(10, 120, 230)) << QSize(25, 17);
}

// However a bitmap gets to 32 bits on its way to the box, Imagen shows what Qt's own reader
// would have read.
void PictureCacheTest::a_prompt_file_shows_as_qts_reader_reads_it()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);

    const QImage read = QImage::fromData(bytes, "BMP");
    QVERIFY(!read.isNull());
    const QImage expected = read.convertToFormat(QImage::Format_RGB32)
                                .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    const Install install;
    QVERIFY(install.root.isValid());
    QVERIFY(writeAll(install.prompt(nameOf(fixedPath)), bytes));
    kovforms::PromptPictureCache cache(install.executableDir());
    const QImage shown = cache.stretched(fixedPath, size).toImage();
    QCOMPARE(shown.convertToFormat(QImage::Format_RGB32), expected);
}

QTEST_MAIN(PictureCacheTest)
#include "picture_cache_test.moc"
