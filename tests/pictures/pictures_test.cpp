// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT

#include "forms/pictures.hpp"

#include "entry/fields.hpp"
#include "fixtures.hpp"

#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <array>

using namespace Qt::StringLiterals;

namespace {

// Checks how a prompt's fixed path becomes a local file and how that file becomes a picture. The
// path tests compare text only, while the loading tests put a good, damaged or hostile file into
// an `Install`, pass its `executableDir()` to `loadPromptPicture`, and expect either the file's
// own picture or the built-in copy of the same prompt. The remaining tests hold the built-in
// pictures, the committed bitmaps and the build's copies against each other, so that the expected
// pictures used by the loading tests are themselves checked. Rows that must cover each prompt are
// made from the field registry through `fixedPaths`.
const QString assetsDir = QStringLiteral(KOV_ASSETS_DIR);
const QString dataDir = QStringLiteral(KOV_DATA_DIR);

// Every field's prompt picture, as the field registry names it.
const std::array<const char *, kovcore::fieldCount> fixedPaths = [] {
    // The entries point at the registry's own characters, so a path changed there changes the rows
    // made from this array without an edit here.
    std::array<const char *, kovcore::fieldCount> paths{};
    for (std::size_t i = 0; i < kovcore::fieldCount; ++i)
        paths[i] = kovcore::fieldRules[i].pictureFile.data(); // a literal, so null-terminated
    return paths;
}();

// A picture no built-in prompt could be mistaken for.
QImage distinctivePicture()
{
    // Both the size and the colour set it apart: the prompts are 758 x 941, and (0, 200, 0) is not
    // among their sixteen palette colours.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(0, 200, 0));
    return image;
}

// The CRC-32 that PNG chunks carry, worked out bit by bit without a table. The register starts
// with all bits set and is inverted at the end, so empty input gives 0.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char c : bytes) {
        // The cast matters where char is signed: a byte such as 0x89 would otherwise be
        // sign-extended and flip the upper 24 bits as well.
        crc ^= uchar(c);
        // `0u - (crc & 1u)` is all ones when the low bit is set and zero when it is not, so the
        // polynomial is applied only for a set bit, without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Lays out one chunk as length, type, payload and CRC. The length counts the payload alone, while
// the CRC covers type and payload but not the length. An empty IEND therefore takes 12 bytes: a
// zero length, four letters and four CRC bytes. `type` must be exactly four characters.
QByteArray pngChunk(const QByteArray &type, const QByteArray &payload)
{
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(payload.size()), out.data());
    const QByteArray body = type + payload;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32(body), crc.data());
    return out + body + crc;
}

// A small, well-formed PNG whose header claims a picture of the given size: the kind of
// file that makes a reader allocate what the header says before any pixel is read.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    // Width fills bytes 0 to 3 and height bytes 4 to 7, both big-endian. The last three bytes, for
    // compression, filter and interlace, stay at their zero defaults.
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(width, header.data());
    qToBigEndian<quint32>(height, header.data() + 4);
    header[8] = 8;                                                      // bits per sample
    header[9] = 2;                                                      // RGB
    // `qCompress` puts a four-byte length of its own before the zlib stream. PNG has no place for
    // it, so `mid(4)` drops it. The 4096 bytes inside are far fewer than the claimed picture
    // needs: 5000 x 5000 in RGB takes about 75 MB.
    const QByteArray pixels = qCompress(QByteArray(4096, '\0')).mid(4); // zlib stream
    // The length 8 is given outright so that the signature is taken as a counted run of bytes.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", pixels)
           + pngChunk("IEND", {});
}

// The opening of a 4-bit BMP that claims the given size, followed by a little pixel data.
QByteArray bmpClaiming(qint32 width, qint32 height)
{
    // A real sample is the base, so signature, header and palette stay valid and only the size is
    // a lie. Headers and palette take 118 bytes, which leaves 3978 bytes, a little over ten rows
    // of 380.
    QByteArray bytes = readAll(assetsDir + QStringLiteral("/KOV/KOV3.BMP")).left(4096);
    // Offsets 18 and 22 are the width and height in the BMP header, the same ones read back in the
    // test of the committed pictures.
    qToLittleEndian<qint32>(width, bytes.data() + 18);
    qToLittleEndian<qint32>(height, bytes.data() + 22);
    return bytes;
}

} // namespace

// Qt Test runs the private slots in the order declared here. A slot whose name ends in `_data` is
// not a test itself: it fills the table for the slot of the same name, which then runs once per
// row. There is no shared setup or cleanup, so each test prepares what it needs.
class PicturesTest : public QObject
{
    Q_OBJECT

private slots:
    void fixed_path_maps_to_the_data_folder_keeping_its_case_data();
    void fixed_path_maps_to_the_data_folder_keeping_its_case();
    void the_program_looks_beside_its_own_executable();
    void the_copy_beside_the_program_is_in_its_kov_folder_data();
    void the_copy_beside_the_program_is_in_its_kov_folder();

    void a_readable_file_is_shown_as_it_is_data();
    void a_readable_file_is_shown_as_it_is();
    void a_bad_file_gives_the_built_in_copy_of_the_same_prompt_data();
    void a_bad_file_gives_the_built_in_copy_of_the_same_prompt();
    void a_header_claiming_a_huge_picture_is_refused_before_allocation_data();
    void a_header_claiming_a_huge_picture_is_refused_before_allocation();
    void a_name_not_among_the_six_has_no_built_in_copy_data();
    void a_name_not_among_the_six_has_no_built_in_copy();

    void each_prompt_has_its_own_built_in_copy_data();
    void each_prompt_has_its_own_built_in_copy();
    void the_start_pictures_are_built_in();
    void the_logo_is_drawn_for_1x_and_2x_on_a_transparent_ground_data();
    void the_logo_is_drawn_for_1x_and_2x_on_a_transparent_ground();
    void committed_pictures_have_their_size_and_colour_depth_data();
    void committed_pictures_have_their_size_and_colour_depth();
    void sample_prompts_are_copied_into_the_build_data_folder_data();
    void sample_prompts_are_copied_into_the_build_data_folder();
};

// The expected path drops the drive, turns backslashes into slashes and puts the rest under
// `share/kov`, next to the executable's folder. So `c:\KOV\kov2.bmp` with `/opt/kov/bin` gives
// `/opt/kov/share/kov/KOV/kov2.bmp`. Case must survive because file names may be case-sensitive.
void PicturesTest::fixed_path_maps_to_the_data_folder_keeping_its_case_data()
{
    QTest::addColumn<QString>("fixedPath");
    QTest::addColumn<QString>("executableDir");
    QTest::addColumn<QString>("expected");

    // Nothing here creates these folders, so the mapping has to work from the text of the paths,
    // not from what is on disk.
    const QString bin = QStringLiteral("/opt/kov/bin");
    const QString data = QStringLiteral("/opt/kov/share/kov/");
    QTest::newRow("upper-case name") << u"c:\\KOV\\KOV1.BMP"_s << bin << data + "KOV/KOV1.BMP";
    QTest::newRow("lower-case name") << u"c:\\KOV\\kov2.bmp"_s << bin << data + "KOV/kov2.bmp";
    QTest::newRow("mixed-case name") << u"c:\\Kov\\Kov3.Bmp"_s << bin << data + "Kov/Kov3.Bmp";
    QTest::newRow("capital drive letter") << u"C:\\KOV\\KOV4.BMP"_s << bin << data + "KOV/KOV4.BMP";
    QTest::newRow("forward slashes") << u"c:/KOV/KOV5.BMP"_s << bin << data + "KOV/KOV5.BMP";
    QTest::newRow("capital drive, forward slashes")
        << u"C:/KOV/KOV6.BMP"_s << bin << data + "KOV/KOV6.BMP";
    QTest::newRow("mixed slashes") << u"c:\\KOV/KOV6.BMP"_s << bin << data + "KOV/KOV6.BMP";
    // Cutting the folder at its last slash would remove only the empty end of `/opt/kov/bin/` and
    // leave the data folder inside `bin`.
    QTest::newRow("executable dir with a trailing slash")
        << u"c:\\KOV\\KOV1.BMP"_s << bin + "/" << data + "KOV/KOV1.BMP";
    QTest::newRow("build tree") << u"c:\\KOV\\kov2.bmp"_s << u"/work/build/bin"_s
                                << u"/work/build/share/kov/KOV/kov2.bmp"_s;
}

void PicturesTest::fixed_path_maps_to_the_data_folder_keeping_its_case()
{
    QFETCH(QString, fixedPath);
    QFETCH(QString, executableDir);
    QFETCH(QString, expected);
#ifdef Q_OS_WIN
    expected = fixedPath; // the fixed paths are real paths there
#endif
    QCOMPARE(kovforms::localPicturePath(fixedPath, executableDir), expected);
}

// Only the last part of the fixed path counts here. It goes into a `KOV` folder directly beside
// the executable, which is why a bare `KOV6.BMP` gives the same kind of result as a full path.
void PicturesTest::the_copy_beside_the_program_is_in_its_kov_folder_data()
{
    QTest::addColumn<QString>("fixedPath");
    QTest::addColumn<QString>("executableDir");
    QTest::addColumn<QString>("expected");

    const QString programs = QStringLiteral("C:/Program Files/KOV");
    QTest::newRow("backslashes") << u"c:\\KOV\\KOV1.BMP"_s << programs
                                 << programs + "/KOV/KOV1.BMP";
    QTest::newRow("lower-case name keeps its case")
        << u"c:\\KOV\\kov2.bmp"_s << programs << programs + "/KOV/kov2.bmp";
    QTest::newRow("forward slashes")
        << u"c:/KOV/KOV5.BMP"_s << programs << programs + "/KOV/KOV5.BMP";
    QTest::newRow("name alone") << u"KOV6.BMP"_s << programs << programs + "/KOV/KOV6.BMP";
}

// This runs alike on every platform, so a backslash must count as a separator even where the
// system's own is a slash.
void PicturesTest::the_copy_beside_the_program_is_in_its_kov_folder()
{
    QFETCH(QString, fixedPath);
    QFETCH(QString, executableDir);
    QFETCH(QString, expected);
    QCOMPARE(kovforms::besideProgramPicturePath(fixedPath, executableDir), expected);
}

// Leaves out the folder argument, so the default has to be the folder of the running executable.
void PicturesTest::the_program_looks_beside_its_own_executable()
{
    const QString path = kovforms::localPicturePath(QStringLiteral("c:\\KOV\\kov2.bmp"));
#ifdef Q_OS_WIN
    QCOMPARE(path, QStringLiteral("c:\\KOV\\kov2.bmp"));
#else
    QDir expected(QCoreApplication::applicationDirPath());
    // `cd` succeeds only if the folder exists, so the build's data folder must be in place before
    // this test runs. It also resolves the `..`, and since the comparison below is between
    // strings, the returned path must be free of it too.
    QVERIFY(expected.cd(QStringLiteral("../share/kov/KOV")));
    QCOMPARE(path, expected.filePath(QStringLiteral("kov2.bmp")));
#endif
}

void PicturesTest::a_readable_file_is_shown_as_it_is_data()
{
    QTest::addColumn<QString>("fixedPath");
    QTest::addColumn<QByteArray>("format");

    QTest::newRow("BMP, upper-case name") << u"c:\\KOV\\KOV3.BMP"_s << QByteArray("BMP");
    QTest::newRow("BMP, lower-case name") << u"c:\\KOV\\kov2.bmp"_s << QByteArray("BMP");
    // The format is told by the content: a PNG under a .BMP name is still the user's picture.
    QTest::newRow("PNG named .BMP") << u"c:\\KOV\\KOV5.BMP"_s << QByteArray("PNG");
}

void PicturesTest::a_readable_file_is_shown_as_it_is()
{
    QFETCH(QString, fixedPath);
    QFETCH(QByteArray, format);
#ifdef Q_OS_WIN
    // There `localPicturePath` returns the fixed path unchanged, so the file written into the
    // `Install` would not be the one read.
    QSKIP("the fixed paths are real paths on Windows");
#endif
    const Install install;
    // The file is written under the exact name in the row, so a lookup that changed the case would
    // miss it on a case-sensitive file system.
    QVERIFY(writeAll(install.prompt(nameOf(fixedPath)), encoded(distinctivePicture(), format)));

    const QImage shown = kovforms::loadPromptPicture(fixedPath, install.executableDir());
    // The size already rules out the built-in copy: 40 x 30 against 758 x 941. The pixel at the
    // middle then shows that the content was decoded too.
    QCOMPARE(shown.size(), distinctivePicture().size());
    QCOMPARE(shown.pixelColor(20, 15), QColor(0, 200, 0));
}

// `kind` selects the branch that spoils the file. The rows are spread over all six prompts, so a
// fallback that gave the same picture for each of them would fail.
void PicturesTest::a_bad_file_gives_the_built_in_copy_of_the_same_prompt_data()
{
    QTest::addColumn<QString>("fixedPath");
    QTest::addColumn<QString>("kind");

    // "missing" matches no branch in the test, so no file is written for it.
    QTest::newRow("missing") << u"c:\\KOV\\KOV1.BMP"_s << u"missing"_s;
    QTest::newRow("empty") << u"c:\\KOV\\kov2.bmp"_s << u"empty"_s;
    QTest::newRow("a folder in its place") << u"c:\\KOV\\KOV3.BMP"_s << u"folder"_s;
    QTest::newRow("bitmap cut in its pixels") << u"c:\\KOV\\KOV4.BMP"_s << u"cut in pixels"_s;
    QTest::newRow("bitmap cut one byte short") << u"c:\\KOV\\KOV5.BMP"_s << u"one byte short"_s;
    QTest::newRow("bitmap cut in its header") << u"c:\\KOV\\KOV6.BMP"_s << u"cut in header"_s;
    QTest::newRow("random bytes") << u"c:\\KOV\\KOV1.BMP"_s << u"random"_s;
    QTest::newRow("random bytes after BM") << u"c:\\KOV\\kov2.bmp"_s << u"random after BM"_s;
    QTest::newRow("text") << u"c:\\KOV\\KOV3.BMP"_s << u"text"_s;
    QTest::newRow("bitmap header claiming 30000x30000")
        << u"c:\\KOV\\KOV4.BMP"_s << u"huge bitmap"_s;
    QTest::newRow("unreadable") << u"c:\\KOV\\KOV6.BMP"_s << u"unreadable"_s;
}

void PicturesTest::a_bad_file_gives_the_built_in_copy_of_the_same_prompt()
{
    QFETCH(QString, fixedPath);
    QFETCH(QString, kind);
#ifdef Q_OS_WIN
    QSKIP("the fixed paths are real paths on Windows");
#endif
    const Install install;
    const QString file = install.prompt(nameOf(fixedPath));
    const QByteArray sample = readAll(assetsDir + QStringLiteral("/KOV/") + nameOf(fixedPath));
    QVERIFY(!sample.isEmpty());
    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    QRandomGenerator random(20260101);
    QByteArray noise(5000, '\0');
    for (char &c : noise)
        c = char(random.bounded(256));

    if (kind == "empty") {
        QVERIFY(writeAll(file, {}));
    } else if (kind == "folder") {
        // Makes a folder bearing the picture's name: the path exists, yet it cannot be read as a
        // file.
        QVERIFY(QDir().mkpath(file));
    } else if (kind == "cut in pixels") {
        // Qt alone shows such a file whole, its missing rows black.
        QVERIFY(writeAll(file, sample.left(sample.size() / 2)));
        // Confirms the premise of this case: Qt accepts the cut file, so a null check on the
        // decoded picture is not enough to notice the loss.
        QVERIFY(!QImage(file).isNull());
    } else if (kind == "one byte short") {
        // The smallest possible cut. The samples end exactly with their last pixel row, so even
        // one byte less means that row is incomplete.
        QVERIFY(writeAll(file, sample.left(sample.size() - 1)));
    } else if (kind == "cut in header") {
        // Thirty bytes hold the 14-byte file header and only 16 of the 40 bytes of the header that
        // follows.
        QVERIFY(writeAll(file, sample.left(30)));
    } else if (kind == "random") {
        QVERIFY(writeAll(file, noise));
    } else if (kind == "random after BM") {
        // The right first two letters get the noise past a check of the signature alone.
        QVERIFY(writeAll(file, "BM" + noise));
    } else if (kind == "text") {
        QVERIFY(writeAll(file, "\u00bfCu\u00e1l es el peso de la persona?\n"));
    } else if (kind == "huge bitmap") {
        QVERIFY(writeAll(file, bmpClaiming(30000, 30000)));
    } else if (kind == "unreadable") {
        // The content is a valid picture unlike the built-in one, so if the file were read after
        // all, the comparison at the end would fail.
        QVERIFY(writeAll(file, encoded(distinctivePicture(), "BMP")));
        QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions()));
        QFile probe(file);
        if (probe.open(QIODevice::ReadOnly))
            QSKIP("this user reads files whatever their permissions (root?)");
    }

    const QImage shown = kovforms::loadPromptPicture(fixedPath, install.executableDir());
    // Read straight from the resource rather than through `builtInPromptPicture`, so that a wrong
    // mapping inside the program cannot hide itself here.
    const QImage builtIn(QStringLiteral(":/kov/KOV/") + nameOf(fixedPath));
    // Two null pictures compare equal, so without this check a missing resource could pass as a
    // correct fallback.
    QVERIFY(!builtIn.isNull());
    QCOMPARE(shown, builtIn);
}

void PicturesTest::a_header_claiming_a_huge_picture_is_refused_before_allocation_data()
{
    // One value serves as both width and height. At four bytes a pixel, 30000 x 30000 would need
    // 3.6 GB.
    QTest::addColumn<quint32>("side");
    QTest::newRow("30000 x 30000") << 30000u;
    // 100 MB as 32-bit pixels: within Qt's own default limit, beyond a prompt's.
    QTest::newRow("5000 x 5000") << 5000u;
}

void PicturesTest::a_header_claiming_a_huge_picture_is_refused_before_allocation()
{
    QFETCH(quint32, side);
#ifdef Q_OS_WIN
    QSKIP("the fixed paths are real paths on Windows");
#endif
    const Install install;
    QVERIFY(writeAll(install.prompt(QStringLiteral("KOV5.BMP")), pngClaiming(side, side)));

    // The reader says why it gave up; without a limit it would first take what the header asks.
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("exceeds the current allocation limit")));
    // The expected warning has to be registered before this call. Qt Test fails the test if it
    // never arrives, so falling back for some other reason, such as the short pixel data, does not
    // pass.
    const QImage shown
        = kovforms::loadPromptPicture(QStringLiteral("c:\\KOV\\KOV5.BMP"), install.executableDir());
    QCOMPARE(shown, QImage(QStringLiteral(":/kov/KOV/KOV5.BMP")));
}

void PicturesTest::a_name_not_among_the_six_has_no_built_in_copy_data()
{
    QTest::addColumn<QString>("fixedPath");
    QTest::newRow("a number no field has") << u"c:\\KOV\\KOV0.BMP"_s;
    // The prompt's own name is `kov2.bmp`, so the lookup among the built-in copies has to be
    // case-sensitive.
    QTest::newRow("case changed") << u"c:\\KOV\\KOV2.BMP"_s;
    QTest::newRow("folder only") << u"c:\\KOV\\"_s;
    // A logo does exist in the `builtin` assets folder, but a prompt path must not reach it,
    // neither through `..` nor by its bare name.
    QTest::newRow("the logo's name") << u"c:\\KOV\\..\\builtin\\logo.bmp"_s;
}

void PicturesTest::a_name_not_among_the_six_has_no_built_in_copy()
{
    QFETCH(QString, fixedPath);
#ifdef Q_OS_WIN
    QSKIP("the fixed paths are real paths on Windows");
#endif
    // No picture is written into this `Install`, so `loadPromptPicture` finds no file and its
    // result depends on the built-in lookup alone.
    const Install install;
    QVERIFY(kovforms::builtInPromptPicture(fixedPath).isNull());
    QVERIFY(kovforms::loadPromptPicture(fixedPath, install.executableDir()).isNull());
}

void PicturesTest::each_prompt_has_its_own_built_in_copy_data()
{
    QTest::addColumn<QString>("fixedPath");
    for (const char *path : fixedPaths)
        QTest::newRow(path) << QString::fromLatin1(path);
}

void PicturesTest::each_prompt_has_its_own_built_in_copy()
{
    QFETCH(QString, fixedPath);
    const QImage own = kovforms::builtInPromptPicture(fixedPath);
    // This also rules out a null picture, whose size is 0 x 0, before the comparisons below.
    QCOMPARE(own.size(), QSize(758, 941));
    // The committed sample the resource is made from, read from the source tree: a name
    // mapped to the wrong resource, or a resource made from the wrong file, shows here.
    const QImage sample(assetsDir + QStringLiteral("/KOV/") + nameOf(fixedPath));
    QVERIFY(!sample.isNull());
    QCOMPARE(own, sample);
    // The body-weight prompt may be the form's opening picture; every other asks its own.
    for (const char *other : fixedPaths) {
        // Each row compares its picture with every other prompt's, so two prompts that share one
        // picture fail in both of their rows.
        if (QString::fromLatin1(other) != fixedPath)
            QVERIFY2(kovforms::builtInPromptPicture(QString::fromLatin1(other)) != own, other);
    }
    if (fixedPath != QStringLiteral("c:\\KOV\\KOV1.BMP"))
        QVERIFY(own != kovforms::builtInPicture());
}

void PicturesTest::the_start_pictures_are_built_in()
{
    QCOMPARE(kovforms::builtInPicture().size(), QSize(758, 941));
    QCOMPARE(kovforms::logoPicture().size(), QSize(106, 147));
    // Guards the logo's colours: a version reduced to grey would still have the right size.
    QVERIFY(!kovforms::logoPicture().allGray());
}

void PicturesTest::the_logo_is_drawn_for_1x_and_2x_on_a_transparent_ground_data()
{
    QTest::addColumn<int>("scale");
    QTest::newRow("1x") << 1;
    QTest::newRow("2x") << 2;
}

void PicturesTest::the_logo_is_drawn_for_1x_and_2x_on_a_transparent_ground()
{
    QFETCH(int, scale);

    const QImage logo = kovforms::logoPicture(scale);
    // At scale 2 this asks for 212 x 294 real pixels.
    QCOMPARE(logo.size(), QSize(106, 147) * scale);
    QVERIFY(logo.hasAlphaChannel());
    for (const QPoint corner :
         {QPoint(0, 0), QPoint(logo.width() - 1, 0), QPoint(0, logo.height() - 1)})
        QCOMPARE(qAlpha(logo.pixel(corner)), 0);
    // Halfway across and a third of the way down, which is (53, 49) at 1x and (106, 98) at 2x, so
    // both scales probe the same spot of the drawing.
    QCOMPARE(qAlpha(logo.pixel(logo.width() / 2, logo.height() / 3)), 255); // the medal
    if (scale == 2) {
        // Drawn anew, not the small one doubled: the edges are finer than two pixels.
        const QImage doubled = kovforms::logoPicture(1).scaled(logo.size());
        // Pictures of different formats compare unequal whatever they show. Converting both sides
        // first makes a difference here mean different pixels.
        QVERIFY(logo.convertToFormat(QImage::Format_ARGB32)
                != doubled.convertToFormat(QImage::Format_ARGB32));
    }
}

void PicturesTest::committed_pictures_have_their_size_and_colour_depth_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("bitsPerPixel");
    QTest::addColumn<quint32>("headerSize");  // BITMAPINFOHEADER, or V4 with its alpha mask
    QTest::addColumn<quint32>("compression"); // none, or bit fields

    // The prompts use 4 bits with a palette and the 40-byte header. The logos use 32 bits with the
    // 108-byte header, which has room for the alpha mask their transparent ground needs.
    QTest::newRow("builtin/peso.bmp") << u"builtin/peso.bmp"_s << 758 << 941 << 4 << 40u << 0u;
    QTest::newRow("builtin/logo.bmp") << u"builtin/logo.bmp"_s << 106 << 147 << 32 << 108u << 3u;
    QTest::newRow("builtin/logo@2x.bmp")
        << u"builtin/logo@2x.bmp"_s << 212 << 294 << 32 << 108u << 3u;
    for (const char *path : fixedPaths) {
        const QString name = QStringLiteral("KOV/") + nameOf(QString::fromLatin1(path));
        QTest::newRow(qPrintable(name)) << name << 758 << 941 << 4 << 40u << 0u;
    }
}

// Reads the header fields from the raw bytes, because a decoded `QImage` no longer tells which
// header, compression or file length the committed file has.
void PicturesTest::committed_pictures_have_their_size_and_colour_depth()
{
    QFETCH(QString, file);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, bitsPerPixel);
    QFETCH(quint32, headerSize);
    QFETCH(quint32, compression);

    const QByteArray bytes = readAll(assetsDir + u'/' + file);
    // Must come before the reads below: with a header of at least 40 bytes it keeps every fixed
    // offset, the last being 30 to 33, inside the data.
    QVERIFY2(bytes.size() > 14 + qsizetype(headerSize), qPrintable(file));
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    QVERIFY(bytes.startsWith("BM"));
    QCOMPARE(qFromLittleEndian<quint32>(data + 14), headerSize);
    QCOMPARE(qFromLittleEndian<qint32>(data + 18), width);
    QCOMPARE(qFromLittleEndian<qint32>(data + 22), height); // positive: bottom-up rows
    QCOMPARE(int(qFromLittleEndian<quint16>(data + 28)), bitsPerPixel);
    QCOMPARE(qFromLittleEndian<quint32>(data + 30), compression);

    // Only the 4-bit files carry a palette, of sixteen entries with four bytes each.
    const int paletteSize = bitsPerPixel == 4 ? 16 : 0;
    const quint32 pixelsAt = qFromLittleEndian<quint32>(data + 10);
    // The pixels must follow the headers and palette without a gap: 14 + 40 + 64 = 118 for a
    // prompt, 14 + 108 = 122 for a logo.
    QCOMPARE(pixelsAt, quint32(14 + headerSize + 4 * paletteSize));
    // BMP rows are padded to a multiple of four bytes. For a prompt, 758 * 4 = 3032 bits, and
    // (3032 + 31) / 32 = 95 words, or 380 bytes.
    const int rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
    // Equality rules out both missing and trailing bytes. A prompt is 118 + 380 * 941 = 357698
    // bytes, and the length stored at offset 2 must agree.
    QCOMPARE(qsizetype(bytes.size()), qsizetype(pixelsAt + rowBytes * height));
    QCOMPARE(qFromLittleEndian<quint32>(data + 2), quint32(bytes.size()));

    if (paletteSize == 16) {
        // The classic sixteen colours, in their order.
        const std::array<QRgb, 16> classic = {
            0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xc0c0c0,
            0x808080, 0xff0000, 0x00ff00, 0xffff00, 0x0000ff, 0xff00ff, 0x00ffff, 0xffffff,
        };
        for (int i = 0; i < 16; ++i) {
            // 54 is 14 + 40, the end of the short header, which is the one the 4-bit rows have.
            // The entry for 0x800000 starts with the bytes 00 00 80.
            const uchar *entry = data + 54 + 4 * i; // blue, green, red, unused
            // `qRgb` sets the alpha byte to 0xff, while the table above has none, so the mask
            // removes it before comparing.
            QCOMPARE(qRgb(entry[2], entry[1], entry[0]) & 0xffffff, classic[i]);
        }
    }
    // And Qt reads it as that picture.
    QCOMPARE(QImage(assetsDir + u'/' + file).size(), QSize(width, height));
}

void PicturesTest::sample_prompts_are_copied_into_the_build_data_folder_data()
{
    QTest::addColumn<QString>("fixedPath");
    for (const char *path : fixedPaths)
        QTest::newRow(path) << QString::fromLatin1(path);
}

void PicturesTest::sample_prompts_are_copied_into_the_build_data_folder()
{
    QFETCH(QString, fixedPath);
    const QString name = nameOf(fixedPath);
    const QByteArray copy = readAll(dataDir + QStringLiteral("/KOV/") + name);
    // Without this check, an empty copy and an empty original would compare equal below.
    QVERIFY2(!copy.isEmpty(), qPrintable(dataDir + QStringLiteral("/KOV/") + name));
    QCOMPARE(copy, readAll(assetsDir + QStringLiteral("/KOV/") + name));
#ifndef Q_OS_WIN
    // The test runs from the build tree's bin/, as the program does: it finds them there.
    QCOMPARE(QFileInfo(kovforms::localPicturePath(fixedPath)).canonicalFilePath(),
             QFileInfo(dataDir + QStringLiteral("/KOV/") + name).canonicalFilePath());
#endif
}

// The guiless main creates a `QCoreApplication`, which `applicationDirPath()` relies on, and needs
// no display. `QImage` works without a GUI application.
QTEST_GUILESS_MAIN(PicturesTest)
#include "pictures_test.moc"
