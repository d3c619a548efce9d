// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT

#include "forms/pictures.hpp"

#include "fixtures.hpp"

#include <QColor>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QTest>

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
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(QDateTime::currentDateTime().addSecs(secondsLater),
                            QFileDevice::FileModificationTime);
}

} // namespace

class PictureCacheTest : public QObject
{
    Q_OBJECT

private slots:
    void a_prompt_is_stretched_to_the_box_and_kept();
    void a_changed_file_is_read_again();
    void a_file_that_goes_or_comes_is_noticed();
    void another_size_or_pixel_ratio_is_stretched_anew();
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

    const QImage builtIn = builtInCopy(fixedPath).scaled(boxSize, Qt::IgnoreAspectRatio,
                                                          Qt::SmoothTransformation);
    QCOMPARE(cache.stretched(fixedPath, boxSize).toImage().convertToFormat(QImage::Format_RGB32),
             builtIn.convertToFormat(QImage::Format_RGB32));

    QVERIFY(writeAll(file, filled(QColor(0, 200, 0))));
    QCOMPARE(centreOf(cache.stretched(fixedPath, boxSize)), QColor(0, 200, 0));

    QVERIFY(QFile::remove(file));
    QCOMPARE(cache.stretched(fixedPath, boxSize).toImage().convertToFormat(QImage::Format_RGB32),
             builtIn.convertToFormat(QImage::Format_RGB32));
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

QTEST_MAIN(PictureCacheTest)
#include "picture_cache_test.moc"
