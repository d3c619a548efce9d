// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "report/photo_file.hpp"
#include "report/report.hpp"

#include "case/photo.hpp"
#include "model/report_page.hpp"
#include "sheets/cases.hpp"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Checks how a case's photo reaches the report, by writing PDFs and asking pdfimages, pdfinfo and
// pdftotext what they hold. writePhoto draws a picture, openPhoto gives its hash, pageWithPhoto
// ties both to a case, and writeCasePdf prints the page. The last test takes the longer way,
// through a saved sheet and kovcalc. The tools are started by run, which gives empty text when one
// does not start or does not end within 60 seconds.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A camera's 24 MP photo, grain and all, so that a page that embedded it whole would be
// megabytes: a dark figure on a light wall.
QString writePhoto(const QString &path)
{
    QImage image(6000, 4000, QImage::Format_RGB32);
    // A fixed seed gives the same grain on each run, so the sizes measured from it do not vary by
    // chance.
    QRandomGenerator random(33);
    for (int y = 0; y < image.height(); ++y) {
        // Format_RGB32 keeps each pixel in 32 bits, which is what lets a scan line be read as
        // QRgb. Another format would need other code here.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // From 0 to 39, so the brightest channel reaches 180 + 39 = 219 and stays within 255.
            const int grain = int(random.bounded(40));
            line[x] = qRgb(180 + grain, 175 + grain, 165 + grain);
        }
    }
    QPainter p(&image);
    p.setPen(QPen(QColor(0x20, 0x30, 0x60), 120, Qt::SolidLine, Qt::RoundCap));
    // The corners are the same four points that pageWithPhoto records as joints; move them
    // together.
    p.drawPolyline(QPolygon{{2600, 2200}, {2950, 1600}, {3350, 2000}, {3900, 1900}});
    p.drawLine(2600, 2200, 2600, 3800);
    // Ends the painting before the image is saved.
    p.end();
    image.save(path, "JPG", 92);
    return path;
}

// The hash is the caller's choice: the one openPhoto gave for a photo that is to be shown, a
// made-up one for a photo that has changed.
kovcore::ReportPage pageWithPhoto(const QString &photo, const QByteArray &sha256)
{
    kovcore::CaseDetails details;
    details.task = "Descarga de sacos";
    kovcore::ReportPage page
        = kovcore::reportPage(kovcore::caseFromTexts(details, {"70", "1.75", "10", "30", "45",
                                                               "100"}));
    kovcore::PhotoRecord kept;
    kept.file = photo.toStdString();
    kept.sha256 = sha256.toStdString();
    // In pixels of the whole 6000 by 4000 picture, not of the smaller one on the page.
    kept.joints = {kovcore::ImagePoint{2600, 2200}, kovcore::ImagePoint{2950, 1600},
                   kovcore::ImagePoint{3350, 2000}, kovcore::ImagePoint{3900, 1900}};
    kovcore::attachPhoto(page, kept);
    return page;
}

} // namespace

class PhotoPageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void the_page_shows_the_photo_small_as_a_jpeg_and_names_it();
    void a_photo_left_out_or_changed_is_not_shown();
    void kovcalc_informe_shows_a_rows_photo();

private:
    // One folder for all the tests, removed with the test object. Each test therefore gives its
    // photo and its PDFs names that no other uses.
    QTemporaryDir dir;
};

// The report's page carries the photo cropped round the points and scaled to its place, as a
// JPEG: the page stays within about 250 KB, and both the page and the copied text name the file.
void PhotoPageTest::the_page_shows_the_photo_small_as_a_jpeg_and_names_it()
{
    const QString photo = writePhoto(dir.filePath(u"IMG_2041.jpg"_s));
    const auto opened = kovreport::openPhoto(photo, {800, 600});
    // Must come before std::get, which throws when the variant holds something other than a Photo.
    QVERIFY(std::holds_alternative<kovreport::Photo>(opened));
    const kovcore::ReportPage page = pageWithPhoto(photo, std::get<kovreport::Photo>(opened).sha256);
    const QString pdf = dir.filePath(u"informe.pdf"_s);
    QVERIFY(kovreport::writeCasePdf(pdf, page));

    const QString images = run(u"pdfimages"_s, {u"-list"_s, pdf});
    const QStringList lines = images.split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(lines.size() >= 3, qPrintable(images)); // two heading lines, then the images
    QVERIFY2(lines[2].contains(u" jpeg "_s), qPrintable(images));
    const qint64 bytes = QFileInfo(pdf).size();
    // Takes what follows "Pages:" up to the end of that line. If pdfinfo fails, the text is empty
    // and toInt gives 0, which the next check catches.
    const int pages = run(u"pdfinfo"_s, {pdf}).section(u"Pages:"_s, 1).trimmed().section(u'\n', 0, 0).toInt();
    QVERIFY(pages >= 1);
    // For one page the limit is 250 * 1024 = 256 000 bytes.
    QVERIFY2(bytes <= 250 * 1024 * pages, qPrintable(QString::number(bytes)));

    const QString text = run(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    QVERIFY2(text.contains(u"IMG_2041.jpg"_s), qPrintable(text));
    QVERIFY(QString::fromStdString(kovcore::plainText(page)).contains(u"«IMG_2041.jpg»"_s));
}

void PhotoPageTest::a_photo_left_out_or_changed_is_not_shown()
{
    const QString photo = writePhoto(dir.filePath(u"IMG_2042.jpg"_s));
    // Left out by the user: no photo and no line naming it.
    kovcore::ReportPage page = pageWithPhoto(photo, "0");
    // A copy of the record, changed and attached again: with inReport false, attachPhoto leaves
    // the page without a photo.
    kovcore::PhotoRecord leftOut = *page.photo;
    leftOut.inReport = false;
    kovcore::attachPhoto(page, leftOut);
    QVERIFY(!page.photo);
    QVERIFY(!QString::fromStdString(kovcore::plainText(page)).contains(u"IMG_2042"_s));
    const QString withoutPdf = dir.filePath(u"sin_foto.pdf"_s);
    QVERIFY(kovreport::writeCasePdf(withoutPdf, page));
    // Only the two heading lines, so no image. A pdfimages that failed would give no lines at all,
    // and so cannot pass for a PDF without images.
    QCOMPARE(run(u"pdfimages"_s, {u"-list"_s, withoutPdf}).split(u'\n', Qt::SkipEmptyParts).size(),
             2);

    // Changed since it was measured (another hash): named, said so, not shown.
    page = pageWithPhoto(photo, QByteArray(64, 'a'));
    const QString changedPdf = dir.filePath(u"cambiada.pdf"_s);
    QVERIFY(kovreport::writeCasePdf(changedPdf, page));
    QCOMPARE(run(u"pdfimages"_s, {u"-list"_s, changedPdf}).split(u'\n', Qt::SkipEmptyParts).size(),
             2);
    // Simplified because the sentence may wrap on the page.
    const QString text = run(u"pdftotext"_s, {changedPdf, u"-"_s}).simplified();
    QVERIFY2(text.contains(u"La foto ha cambiado desde que se midieron en ella los ángulos"_s),
             qPrintable(text));
}

// A sheet of cases saved with their photos: kovcalc --informe shows each task's photo on its
// page as the form's report does.
void PhotoPageTest::kovcalc_informe_shows_a_rows_photo()
{
    const QString photo = writePhoto(dir.filePath(u"IMG_2043.jpg"_s));
    const auto opened = kovreport::openPhoto(photo, {800, 600});
    QVERIFY(std::holds_alternative<kovreport::Photo>(opened));
    const kovcore::ReportPage page = pageWithPhoto(photo, std::get<kovreport::Photo>(opened).sha256);
    // The same task and figures as in pageWithPhoto, as column and text. The page itself lends
    // only its photo record, which addPhotoCells turns into further cells.
    kovsheets::CaseCells cells{{"tarea", "Descarga de sacos"}, {"peso", "70"}, {"estatura", "1.75"},
                               {"pobjeto", "10"},          {"angtronco", "30"}, {"angbrazo", "45"},
                               {"angantbrazo", "100"}};
    kovcase::addPhotoCells(page.photo, cells);
    const QString sheet = dir.filePath(u"casos.csv"_s);
    QFile file(sheet);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(kovsheets::newCaseSheet(cells)));
    // Closed here so that kovcalc finds the whole sheet on disk.
    file.close();
    const QString pdf = dir.filePath(u"informe_hoja.pdf"_s);
    QProcess kovcalc;
    kovcalc.start(QStringLiteral(KOVCALC), {u"--informe"_s, pdf, sheet});
    QVERIFY(kovcalc.waitForFinished(60000));
    // The sheet's only row has a result, so the code is 0 and not the 1 of a sheet with bad rows.
    QCOMPARE(kovcalc.exitCode(), 0);
    const QString images = run(u"pdfimages"_s, {u"-list"_s, pdf});
    QVERIFY2(images.contains(u" jpeg "_s), qPrintable(images));
    QVERIFY(run(u"pdftotext"_s, {pdf, u"-"_s}).contains(u"IMG_2043.jpg"_s));
}

// The test itself paints pages with text, and fonts need a GUI application object.
QTEST_MAIN(PhotoPageTest)
#include "photo_page_test.moc"
