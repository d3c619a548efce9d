// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// Prompt picture files made to hurt: headers that claim huge pictures, files that never end,
// links that lead nowhere, a file even root may not read. Each time the loader gives the
// built-in copy of the prompt without taking much memory, and the next good file loads.
#include "fixtures.hpp"
#include "forms/pictures.hpp"
#include "tests/support/support.hpp"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <sys/resource.h>
#include <sys/stat.h>

#ifdef Q_OS_LINUX
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 memoryBoundKb = 200 * 1024;

QImage distinctivePicture()
{
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(QColor(0, 200, 0));
    return image;
}

// A BITMAPINFOHEADER file opening with the given claims, a grey palette when the depth has
// one, and the pixel data after it.
QByteArray bitmap(qint32 width, qint32 height, quint16 bitsPerPixel, quint32 compression,
                  const QByteArray &pixels)
{
    const int paletteSize = bitsPerPixel <= 8 ? 1 << bitsPerPixel : 0;
    QByteArray bytes(14 + 40, '\0');
    for (int i = 0; i < paletteSize; ++i) {
        const char grey = char(i * 255 / (paletteSize - 1));
        bytes += QByteArray(3, grey) + '\0';
    }
    const qsizetype pixelsAt = bytes.size();
    bytes += pixels;

    auto *data = reinterpret_cast<uchar *>(bytes.data());
    data[0] = 'B';
    data[1] = 'M';
    qToLittleEndian<quint32>(quint32(bytes.size()), data + 2);
    qToLittleEndian<quint32>(quint32(pixelsAt), data + 10);
    qToLittleEndian<quint32>(40, data + 14);
    qToLittleEndian<qint32>(width, data + 18);
    qToLittleEndian<qint32>(height, data + 22);
    qToLittleEndian<quint16>(1, data + 26);
    qToLittleEndian<quint16>(bitsPerPixel, data + 28);
    qToLittleEndian<quint32>(compression, data + 30);
    qToLittleEndian<quint32>(quint32(paletteSize), data + 46);
    return bytes;
}

constexpr quint32 uncompressed = 0;
constexpr quint32 runLength8 = 1;

// Run-length coded rows that paint every pixel of a side x side picture: two bytes draw 255
// pixels, so 2 MB of file stand for 256 MB of picture, all of it written.
QByteArray paintingRuns(int side)
{
    QByteArray row;
    for (int left = side; left > 0; left -= 255)
        row += char(qMin(left, 255)) + QByteArray(1, '\x07');
    row += QByteArray("\0\0", 2);                      // end of line
    return row.repeated(side) + QByteArray("\0\1", 2); // end of picture
}

// The most memory the process held resident while `load` ran, beyond what it held before.
// Linux lets the peak be reset first; elsewhere the lifetime peak only shows a new high.
template <typename Load> qint64 peakGrowthKb(Load load)
{
    const bool reset = kovtest::resetPeakResident();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const qint64 before = reset ? kovtest::residentKb() : qint64(usage.ru_maxrss);
    load();
    getrusage(RUSAGE_SELF, &usage);
    const qint64 peak = reset ? kovtest::peakResidentKb() : qint64(usage.ru_maxrss);
    return peak - before;
}

// Lowers the effective capabilities that let root read any file, for as long as it lives.
class WithoutReadOverride
{
public:
    WithoutReadOverride()
    {
#ifdef Q_OS_LINUX
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_lowered = syscall(SYS_capset, &m_header, lowered) == 0;
#endif
    }
    ~WithoutReadOverride()
    {
#ifdef Q_OS_LINUX
        if (m_lowered)
            syscall(SYS_capset, &m_header, m_saved);
#endif
    }
    WithoutReadOverride(const WithoutReadOverride &) = delete;
    WithoutReadOverride &operator=(const WithoutReadOverride &) = delete;

private:
#ifdef Q_OS_LINUX
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
#endif
    bool m_lowered = false;
};

bool canOpen(const QString &path)
{
    QFile probe(path);
    return probe.open(QIODevice::ReadOnly);
}

} // namespace

class HostilePicturesTest : public QObject
{
    Q_OBJECT

private slots:
    void a_hostile_file_gives_the_built_in_copy_within_bounded_memory_data();
    void a_hostile_file_gives_the_built_in_copy_within_bounded_memory();
    void a_file_without_read_permission_gives_the_built_in_copy_even_for_root();
};

void HostilePicturesTest::a_hostile_file_gives_the_built_in_copy_within_bounded_memory_data()
{
    QTest::addColumn<QString>("fixedPath");
    QTest::addColumn<QString>("kind");

    QTest::newRow("run-length bitmap claiming 30000 x 30000")
        << u"c:\\KOV\\KOV1.BMP"_s << u"runs claiming 30000"_s;
    // Within what Qt itself accepts for a bitmap; only the loader's allocation limit stops it.
    QTest::newRow("run-length bitmap painting 16000 x 16000")
        << u"c:\\KOV\\KOV3.BMP"_s << u"runs painting 16000"_s;
    QTest::newRow("bitmap claiming the largest size its header holds")
        << u"c:\\KOV\\KOV4.BMP"_s << u"largest"_s;
    QTest::newRow("bitmap with 65535 bits per pixel") << u"c:\\KOV\\KOV6.BMP"_s << u"deepest"_s;
    QTest::newRow("bitmap with a negative width") << u"c:\\KOV\\KOV5.BMP"_s << u"negative width"_s;
    QTest::newRow("bitmap with no rows") << u"c:\\KOV\\KOV1.BMP"_s << u"no rows"_s;
    QTest::newRow("PNG cut in half, named .BMP") << u"c:\\KOV\\kov2.bmp"_s << u"cut png"_s;
    QTest::newRow("a gigabyte file") << u"c:\\KOV\\KOV3.BMP"_s << u"gigabyte"_s;
    QTest::newRow("a link to an endless device") << u"c:\\KOV\\KOV4.BMP"_s << u"endless"_s;
    QTest::newRow("a link to a folder") << u"c:\\KOV\\KOV5.BMP"_s << u"link to folder"_s;
    QTest::newRow("a link to nothing") << u"c:\\KOV\\KOV6.BMP"_s << u"dangling link"_s;
    QTest::newRow("a link to itself") << u"c:\\KOV\\KOV1.BMP"_s << u"link loop"_s;
    QTest::newRow("a named pipe nobody writes to") << u"c:\\KOV\\kov2.bmp"_s << u"named pipe"_s;
}

void HostilePicturesTest::a_hostile_file_gives_the_built_in_copy_within_bounded_memory()
{
    QFETCH(QString, fixedPath);
    QFETCH(QString, kind);
#ifdef Q_OS_WIN
    QSKIP("the fixed paths are real paths on Windows");
#endif
    const Install install;
    const QString file = install.prompt(nameOf(fixedPath));

    if (kind == "runs claiming 30000") {
        QVERIFY(writeAll(file, bitmap(30000, 30000, 8, runLength8, paintingRuns(255))));
    } else if (kind == "runs painting 16000") {
        QVERIFY(writeAll(file, bitmap(16000, 16000, 8, runLength8, paintingRuns(16000))));
        // The reader says why it gave up: the limit stopped it, not a fault in the file.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                               "exceeds the current allocation limit")));
    } else if (kind == "largest") {
        QVERIFY(writeAll(
            file, bitmap(0x7fffffff, 0x7fffffff, 32, uncompressed, QByteArray(4096, '\x55'))));
    } else if (kind == "deepest") {
        QVERIFY(writeAll(
            file, bitmap(0x7fffffff, 0x7fffffff, 0xffff, uncompressed, QByteArray(4096, '\x55'))));
    } else if (kind == "negative width") {
        QVERIFY(writeAll(file, bitmap(-758, 941, 24, uncompressed, QByteArray(4096, '\x55'))));
    } else if (kind == "no rows") {
        QVERIFY(writeAll(file, bitmap(758, 0, 24, uncompressed, {})));
    } else if (kind == "cut png") {
        const QByteArray png = encoded(distinctivePicture(), "PNG");
        QVERIFY(png.startsWith("\x89PNG"));
        QVERIFY(writeAll(file, png.left(png.size() / 2)));
    } else if (kind == "gigabyte") {
        // Sparse where the file system allows: the disk is not filled, the size is claimed.
        QFile big(file);
        QVERIFY(big.open(QIODevice::WriteOnly));
        QVERIFY(big.write(bitmap(758, 941, 24, uncompressed, {})) > 0);
        QVERIFY(big.resize(qint64(1) << 30));
    } else if (kind == "endless") {
        if (!QFile::exists(QStringLiteral("/dev/zero")))
            QSKIP("no /dev/zero here");
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), file));
    } else if (kind == "link to folder") {
        QVERIFY(QFile::link(install.root.path(), file));
    } else if (kind == "dangling link") {
        QVERIFY(QFile::link(install.root.filePath(QStringLiteral("gone.bmp")), file));
    } else if (kind == "link loop") {
        QVERIFY(QFile::link(file, file));
    } else if (kind == "named pipe") {
        // Opening it for reading would wait for a writer for ever.
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    }

    QImage shown;
    const qint64 growthKb = peakGrowthKb(
        [&] { shown = kovforms::loadPromptPicture(fixedPath, install.executableDir()); });
    QVERIFY2(growthKb < memoryBoundKb,
             qPrintable(QStringLiteral("peak grew by %1 kB").arg(growthKb)));
    QCOMPARE(shown, builtInCopy(fixedPath));

    // The program goes on: a good picture put in the same place is shown as it is.
    QVERIFY(QFile::remove(file));
    QVERIFY(writeAll(file, encoded(distinctivePicture(), "BMP")));
    const QImage next = kovforms::loadPromptPicture(fixedPath, install.executableDir());
    QCOMPARE(next.size(), distinctivePicture().size());
    QCOMPARE(next.pixelColor(150, 100), QColor(0, 200, 0));
}

void HostilePicturesTest::a_file_without_read_permission_gives_the_built_in_copy_even_for_root()
{
#ifdef Q_OS_WIN
    QSKIP("the fixed paths are real paths on Windows");
#endif
    const QString fixedPath = QStringLiteral("c:\\KOV\\KOV6.BMP");
    const Install install;
    const QString file = install.prompt(nameOf(fixedPath));
    QVERIFY(writeAll(file, encoded(distinctivePicture(), "BMP")));
    QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions()));

    // Root reads any file through its capabilities; without them it is refused like anyone.
    const WithoutReadOverride asAnyone;
    if (canOpen(file))
        QSKIP("this process reads files whatever their permissions, and cannot give that up");
    QCOMPARE(kovforms::loadPromptPicture(fixedPath, install.executableDir()),
             builtInCopy(fixedPath));
}

QTEST_GUILESS_MAIN(HostilePicturesTest)
#include "hostile_pictures_test.moc"
