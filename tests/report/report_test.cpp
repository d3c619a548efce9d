// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "report/report.hpp"

#include "model/report_page.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {

using kovcore::CaseDetails;
using kovcore::ReportCase;

// Texts shared by the tests below. The words test looks for some of them and the picture test
// compares the page they are drawn on, so a change here can call for new expectations and a new
// reference picture.
CaseDetails sampleDetails()
{
    CaseDetails d;
    d.company = "Conservas del Cantábrico, S. A.";
    d.site = "Santoña";
    d.post = "Carretillero de almacén";
    d.task = "Descarga de cajas del palé";
    d.kind = "inicial";
    d.date = "24/12/2026";
    d.evaluator = "Begoña Ibáñez";
    d.workers = "6";
    d.observations = "Cajas de 10 kg tomadas del palé a la altura de la cadera.";
    d.measures = "Elevar el palé con una mesa elevadora; cajas de menos peso.";
    return d;
}

// Builds a case from texts as a user would type them, in the order body weight, height, object
// weight, then trunk, arm and forearm angles. The default is the worked example that comes to
// 281.33 kgf.
ReportCase sampleCase(std::array<std::string, kovcore::fieldCount> texts
                      = {"70", "1.75", "10", "30", "30", "90"})
{
    return kovcore::caseFromTexts(sampleDetails(), texts);
}

// The PDF's text as pdftotext reads it, in the order it was drawn.
QString pdfWords(const QString &pdf)
{
    QProcess run;
    run.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    // A tool that fails or takes too long gives an empty string, which the callers' searches for
    // words then reject.
    if (!run.waitForFinished(30000) || run.exitCode() != 0)
        return {};
    return QString::fromUtf8(run.readAllStandardOutput());
}

// Follows writePdf's convention: an empty optional means success and a held string says what
// failed. So !writeCase(...) in the tests reads as "the export worked". The document has one page,
// so the painter ignores the page index.
std::optional<QString> writeCase(const QString &path, const kovcore::ReportPage &page)
{
    return kovreport::writePdf(
        path, QStringLiteral("Informe"), 1, [&](QPainter &p, const QRectF &paper, int) {
            kovreport::paintCasePage(p, paper, page, QStringLiteral("kov 1.0.0 — página 1 de 1"));
        });
}

// A file that cannot be opened gives an empty array, so a vanished file fails a comparison with
// its expected content instead of passing unnoticed.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Qt Test calls a slot ending in _data first and then runs the slot of the same name without that
// ending once for each row it added.
class ReportTest : public QObject
{
    Q_OBJECT

private slots:
    void pdf_says_the_case_in_words_a_reader_can_select_data();
    void pdf_says_the_case_in_words_a_reader_can_select();
    void versions_stand_side_by_side_with_the_change_in_force();
    void page_looks_like_the_reference();
    void failed_export_leaves_the_old_file_and_no_temporary_data();
    void failed_export_leaves_the_old_file_and_no_temporary();
    void export_onto_a_full_disk_loses_nothing();
};

void ReportTest::pdf_says_the_case_in_words_a_reader_can_select_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("expected");
    // The figures agree with each other: 281.33 - 250 is 31.33 kgf, and at 9.80665 N per kgf the
    // two come to 2759 N and 307 N.
    QTest::newRow("worked example, dangerous")
        << QStringList{"70", "1.75", "10", "30", "30", "90"}
        << QStringList{"Evaluación de la compresión del disco L5/S1",
                       "Conservas del Cantábrico, S. A.",
                       "Begoña Ibáñez",
                       "281.33 kgf",
                       "2759 N",
                       "El levantamiento es peligroso",
                       "Supera los 250 kgf en 31.33 kgf (307 N)",
                       "Límite de acción (NIOSH 1981)",
                       "3400 N",
                       "Límite máximo permisible (NIOSH 1981)",
                       "6400 N",
                       "DHHS (NIOSH) Publication No. 81-122",
                       "es más estricto que el límite de acción de NIOSH",
                       "evaluación específica",
                       "complementaria",
                       "Mesa elevadora",
                       "kov 1.0.0 — página 1 de 1",
                       "L5/S1",
                       "Tronco 30°",
                       "Antebrazo 90°"};
    // A force of about 23.42 kgf: 250 less the margin of 226.58. The expected 23.4 matches the
    // beginning of the longer figure too.
    QTest::newRow("lower bounds, safe")
        << QStringList{"40", "1.40", "1", "1", "1", "10"}
        << QStringList{"23.4", "El levantamiento es seguro",
                       "Margen hasta 250 kgf: 226.58 kgf por debajo (2222 N)",
                       "Objeto más pesado seguro en esta postura"};
    // One row for the three kinds of correction: a value above its maximum is held there (2.5 to
    // 2.1, 60 to 45), a text that is no number is replaced by 1, and a fractional angle is rounded
    // (45.6 to 46).
    QTest::newRow("held, rounded and restored said so")
        << QStringList{"70", "2.5", "10", "60", "abc", "45.6"}
        << QStringList{"Se escribió 2.5; el máximo es 2.1, se usa 2.1",
                       "Se escribió 60; el máximo es 45, se usa 45",
                       "Se escribió «abc», que no es un número; se usa 1",
                       "Se escribió 45.6; se usan grados enteros: 46"};
}

void ReportTest::pdf_says_the_case_in_words_a_reader_can_select()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, expected);
    std::array<std::string, kovcore::fieldCount> typed; // a field not listed is left empty
    // Bounded by both sizes, so a row with more texts than there are fields cannot write past the
    // array.
    for (qsizetype i = 0; i < texts.size() && i < static_cast<qsizetype>(typed.size()); ++i)
        typed[static_cast<std::size_t>(i)] = texts[i].toStdString();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("informe.pdf"));
    // value_or gives the failure message a string to use even when the optional is empty, as it is
    // on success.
    const std::optional<QString> failed = writeCase(pdf, kovcore::reportPage(sampleCase(typed)));
    QVERIFY2(!failed, qPrintable(failed.value_or(QString())));
    QVERIFY(fileBytes(pdf).startsWith("%PDF"));
    // Fonts go in the file, so the accents print anywhere.
    QVERIFY(fileBytes(pdf).contains("/FontFile2"));

    // Words wrap where the page needs; compare with the line breaks and runs of blanks folded.
    const QString words = pdfWords(pdf).simplified();
    // Checked before the phrases, so that a missing or failing pdftotext is reported as such and
    // not as the first phrase being absent.
    QVERIFY2(!words.isEmpty(), "pdftotext read nothing");
    // Case is ignored, so a phrase is found whether the page sets it as a heading or inside a
    // sentence.
    for (const QString &e : expected)
        QVERIFY2(words.contains(e, Qt::CaseInsensitive), qPrintable(e + " not in:\n" + words));
}

void ReportTest::versions_stand_side_by_side_with_the_change_in_force()
{
    // The second version differs from the first in its date and in the object's weight, 5 in place
    // of 10, so the change in force comes from the load alone.
    CaseDetails later = sampleDetails();
    later.date = "27/12/2026";
    const std::vector<ReportCase> versions{
        sampleCase(), kovcore::caseFromTexts(later, {"70", "1.75", "5", "30", "30", "90"})};
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("versiones.pdf"));
    // The page is for the last version, and the vector holding both is passed with it so that the
    // table can show them side by side.
    QVERIFY(!writeCase(pdf, kovcore::reportPage(versions[1], versions)));
    const QString words = pdfWords(pdf).simplified();
    QVERIFY2(words.contains("Versiones de la tarea"), qPrintable(words));
    QVERIFY(words.contains("24/12/2026"));
    QVERIFY(words.contains("27/12/2026"));
    QVERIFY(words.contains("281.33 kgf"));
    // 5 kg less at the hands, from 281.33 kgf to the force the page heads with.
    const double before = kovcore::assess(versions[0].inputs).force;
    const double after = kovcore::assess(versions[1].inputs).force;
    QVERIFY(after < before);
    const QString change = QString::fromStdString(kovcore::forceChange(before, after));
    // The form is checked before the search: an empty string is contained in any text, so without
    // this an empty change would pass the next check.
    QVERIFY2(change.startsWith('-') && change.contains(" N (") && change.endsWith(" %)"),
             qPrintable(change));
    QVERIFY2(words.contains(change), qPrintable(change + " not in:\n" + words));
}

// The page rendered back from the PDF against a committed picture of it: the layout, the figure
// and the colours may not drift unseen. Fonts render a little differently from one FreeType to
// the next, so a few pixels may differ, and little on average; a thinner forearm or a verdict
// in the wrong colour is more than that.
void ReportTest::page_looks_like_the_reference()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("informe.pdf"));
    QVERIFY(!writeCase(pdf, kovcore::reportPage(sampleCase())));
    const QString stem = dir.filePath(QStringLiteral("page"));
    QProcess render;
    // With -singlefile the tool writes exactly stem.png, without a page number in the name, which
    // is the path loaded below. At 60 dots per inch the comparison stays small.
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                  QStringLiteral("-singlefile"), pdf, stem});
    QVERIFY(render.waitForFinished(30000));
    QCOMPARE(render.exitCode(), 0);
    // RGB32 stores each pixel as one 32-bit QRgb, which the casts of the scan lines below depend
    // on. Converting an image that failed to load leaves it null, so the check after it still
    // works.
    const QImage page = QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!page.isNull());

    const QString reference = QStringLiteral(KOV_REPORT_REFERENCE);
    // With this variable set, the fresh page becomes the reference. The test then reports a skip,
    // not a pass, because nothing was compared.
    if (qEnvironmentVariableIsSet("KOV_UPDATE_REFERENCE")) {
        QVERIFY(page.save(reference));
        QSKIP("reference picture written");
    }
    const QImage expected = QImage(reference).convertToFormat(QImage::Format_RGB32);
    QVERIFY2(!expected.isNull(), qPrintable(reference));
    // The loops index both pictures by the page's width and height, so the sizes must be equal
    // before they start.
    QCOMPARE(page.size(), expected.size());
    double total = 0;
    qint64 differing = 0;
    for (int y = 0; y < page.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(page.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            // Sum of the differences in red, green and blue, from 0 for equal pixels to 765 for
            // black against white.
            const int d = std::abs(qRed(a[x]) - qRed(b[x])) + std::abs(qGreen(a[x]) - qGreen(b[x]))
                          + std::abs(qBlue(a[x]) - qBlue(b[x]));
            total += d;
            // A pixel counts as differing above 48 in total: 16 in each channel is still accepted,
            // 17 in each (51) is not.
            differing += d > 48 ? 1 : 0;
        }
    }
    const double pixels = double(page.width()) * page.height();
    // Divided by 3 as well, which gives the mean for one channel on the scale of 0 to 255.
    const double meanDifference = total / pixels / 3;
    const double differingShare = static_cast<double>(differing) / pixels;
    const QString measured = QStringLiteral("mean difference %1, pixels differing %2 in a million")
                                 .arg(meanDifference)
                                 .arg(differingShare * 1e6);
    // Logged on success too, so one can see how close a passing run is to the limits.
    qInfo("%s", qPrintable(measured));
    // Two limits for two kinds of drift: the mean catches a slight change over the whole page, the
    // share of pixels a strong change in a small spot. In a picture of 300,000 pixels fewer than
    // 30 may differ.
    QVERIFY2(meanDifference < 0.2, qPrintable(measured));
    QVERIFY2(differingShare < 100e-6, qPrintable(measured));
}

void ReportTest::failed_export_leaves_the_old_file_and_no_temporary_data()
{
    QTest::addColumn<QString>("place");
    // A folder that cannot be written to even by root: its name is taken by a file.
    QTest::newRow("folder is a file") << QStringLiteral("not-a-folder/informe.pdf");
    // The parent folder does not exist, and the export must fail without creating it.
    QTest::newRow("folder missing") << QStringLiteral("missing/informe.pdf");
    // The target path is itself an existing folder, which has to survive and stay empty.
    QTest::newRow("name is a folder") << QStringLiteral("folder");
}

void ReportTest::failed_export_leaves_the_old_file_and_no_temporary()
{
    QFETCH(QString, place);
    QTemporaryDir dir;
    // The blocking file and the folder are made for every row, while "missing" is never created.
    // The listing taken after this setup is what the folder must look like again once the export
    // has failed.
    QFile blocker(dir.filePath(QStringLiteral("not-a-folder")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.write("kept");
    blocker.close();
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    const std::optional<QString> failed
        = writeCase(dir.filePath(place), kovcore::reportPage(sampleCase()));
    QVERIFY(failed);
    QVERIFY2(!failed->isEmpty(), "a failure says why");
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QCOMPARE(fileBytes(blocker.fileName()), QByteArray("kept"));
    // The listing above does not look inside the folder, so its content is checked apart.
    QVERIFY(QDir(dir.filePath(QStringLiteral("folder"))).isEmpty());
}

// A disk that fills up while the PDF is written: the file size limit makes the writes fail the
// way a full disk does, for any user and without mounting anything.
void ReportTest::export_onto_a_full_disk_loses_nothing()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("informe.pdf"));
    const QByteArray old("%PDF- the report of yesterday");
    {
        // The inner block closes the file, so the old report is on disk before the exports start.
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    const kovcore::ReportPage page = kovcore::reportPage(sampleCase());
    // Full at the first write, in the middle, and a little before the end of the PDF.
    QVERIFY(!writeCase(dir.filePath(QStringLiteral("whole.pdf")), page));
    // The full size is measured on a real export, and that file is then removed so that the
    // listings in the loop find only informe.pdf.
    const qint64 whole = QFileInfo(dir.filePath(QStringLiteral("whole.pdf"))).size();
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("whole.pdf"))));
    for (const qint64 room : {qint64(100), qint64(4096), whole / 2, whole - 200}) {
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
        // write fail with an error that the export can report.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. The hard limit stays, because a process without
        // privileges could not raise it again afterwards.
        rlimit tiny = saved;
        tiny.rlim_cur = static_cast<rlim_t>(room);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &tiny), 0);
        const std::optional<QString> failed = writeCase(pdf, page);
        // Limit and signal handler are put back before the checks: a failing QVERIFY or QCOMPARE
        // returns from the function at once and would leave the small limit on the rest of the
        // run.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);

        QVERIFY2(failed, qPrintable(QString::number(room)));
        QVERIFY(!failed->isEmpty());
        // The old report must be intact byte for byte, so the new one may not be written over it
        // before it is complete.
        QCOMPARE(fileBytes(pdf), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"informe.pdf"});
    }
}

} // namespace

// Painting text into a PDF needs Qt's font support, so this test needs a GUI application, not the
// guiless one.
QTEST_MAIN(ReportTest)
#include "report_test.moc"
