// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "report/report.hpp"

#include "model/report_page.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {

using kovcore::CaseDetails;
using kovcore::ReportCase;

// The lists in measures, priorities, responsible and deadlines pair up by line: the first measure
// goes with "alta", "Jefe de almacén" and "31/01/2027", the second with "media", "Compras" and
// "30/06/2027". Adding a line to one of them without the others shifts the table row that the
// worked example expects. The accented names are there so that each page written from these
// details also exercises non-ASCII text.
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
    d.measures = "Elevar el palé con una mesa elevadora.\nCajas de menos peso.";
    d.priorities = "alta\nmedia";
    d.responsible = "Jefe de almacén\nCompras";
    d.deadlines = "31/01/2027\n30/06/2027";
    d.qualification = "Técnico superior en PRL, ergonomía";
    d.nextReview = "24/12/2027";
    return d;
}

// The texts go in the order body weight, height, object weight, trunk, arm and forearm angle, as a
// user would type them. The default is the worked example that comes out at 281,33 kgf, and
// several tests count on that figure.
ReportCase sampleCase(std::array<std::string, kovcore::fieldCount> texts
                      = {"70", "1.75", "10", "30", "30", "90"})
{
    return kovcore::caseFromTexts(sampleDetails(), texts);
}

// The PDF's text as pdftotext reads it, in the order it was drawn.
QString pdfWords(const QString &pdf)
{
    // Needs the pdftotext program on the path. A program that cannot start, runs over 30 seconds
    // or exits with an error gives an empty string, so a caller should check for empty text before
    // it trusts that some words are absent.
    QProcess run;
    // "-raw" keeps the order of drawing instead of rebuilding the layout, which lets tests expect
    // a table row as one run of words; the last "-" sends the text to standard output.
    run.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    if (!run.waitForFinished(30000) || run.exitCode() != 0)
        return {};
    return QString::fromUtf8(run.readAllStandardOutput());
}

// Each page's text, as pdftotext reads it in the order it was drawn, blanks folded.
QStringList pdfPages(const QString &pdf)
{
    // pdftotext ends each page with a form feed, so two pages split into three pieces, the last
    // one empty. Only that last piece goes: a blank page in the middle stays, and an index in the
    // list keeps matching the page number. Empty text gives an empty list.
    QStringList pages = pdfWords(pdf).split(QChar(u'\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    // Line breaks become single blanks too, so expected sentences match wherever the page wrapped
    // them.
    for (QString &page : pages)
        page = page.simplified();
    return pages;
}

// Why the page could not be written; nothing when it was.
std::optional<QString> writeCase(const QString &path, const kovcore::ReportPage &page)
{
    // The sense is turned round: an empty optional means success, so tests read `!writeCase(...)`
    // for a PDF that was written and use the value as the message when it was not.
    const kovreport::Written written = kovreport::writeCasePdf(path, page);
    return written ? std::nullopt : std::optional<QString>(written.error());
}

// A file that cannot be opened gives the same empty array as an empty file, so comparing with
// known, non-empty bytes also proves that the file is still there.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Qt Test finds the private slots through the meta-object and runs them one by one; a slot ending
// in _data runs before its namesake and supplies the rows that QFETCH reads by column name. The
// tests share no state: each builds a page with reportPage, writes it into its own temporary
// folder, and judges the result from outside, by the extracted text, the rendered pixels or the
// bytes on disk.
class ReportTest : public QObject
{
    Q_OBJECT

private slots:
    void pdf_says_the_case_in_words_a_reader_can_select_data();
    void pdf_says_the_case_in_words_a_reader_can_select();
    void versions_stand_side_by_side_with_the_change_in_force();
    void the_version_shown_is_marked_once_data();
    void the_version_shown_is_marked_once();
    void long_text_goes_on_over_pages_and_nothing_is_dropped_data();
    void long_text_goes_on_over_pages_and_nothing_is_dropped();
    void the_print_goes_on_over_the_same_pages_as_the_export();
    void numbers_take_the_decimal_comma_with_one_precision_each();
    void case_counted_with_zeros_prints_incomplete_and_claims_nothing_data();
    void case_counted_with_zeros_prints_incomplete_and_claims_nothing();
    void page_looks_like_the_reference();
    void failed_export_leaves_the_old_file_and_no_temporary_data();
    void failed_export_leaves_the_old_file_and_no_temporary();
    void export_onto_a_full_disk_loses_nothing();
};

// Each expected string is looked for by itself, so their order here does not matter, but the words
// inside one must be drawn in that order. The figures of the worked example hang together: 281,33
// less 250,00 is 31,33 kgf, or 307 N, over kov's own threshold, while 2759 N is still under the
// 3400 N action limit. The page must therefore say both "peligroso" and "por debajo del límite de
// acción".
void ReportTest::pdf_says_the_case_in_words_a_reader_can_select_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("worked example, dangerous")
        << QStringList{"70", "1.75", "10", "30", "30", "90"}
        << QStringList{"Evaluación de la compresión del disco L5/S1",
                       "Conservas del Cantábrico, S. A.",
                       "Begoña Ibáñez",
                       "Manipulación manual de cargas — RD 487/1997",
                       "281,33 kgf",
                       "2759 N",
                       "El levantamiento es peligroso",
                       "Supera los 250,00 kgf en 31,33 kgf (307 N)",
                       "Umbral de kov",
                       "no es el límite de una norma",
                       "Límite de acción (NIOSH 1981)",
                       "3400 N",
                       "Límite máximo permisible (NIOSH 1981)",
                       "6400 N",
                       "DHHS (NIOSH) Publication No. 81-122",
                       "umbral fijo de kov, 250,00 kgf (2452 N), más estricto que el límite de "
                       "acción de NIOSH (3400 N)",
                       "Zona NIOSH 1981 de este caso: por debajo del límite de acción",
                       "evaluación específica",
                       "complementaria",
                       "Medidas propuestas Prioridad Responsable Plazo Elevar el palé con una "
                       "mesa elevadora. alta Jefe de almacén 31/01/2027 Cajas de menos peso. "
                       "media Compras 30/06/2027",
                       "Formación en PRL: Técnico superior en PRL, ergonomía",
                       "Próxima revisión: 24/12/2027",
                       "kov 1.0.0 — página 1 de 1",
                       "L5/S1",
                       "Tronco 30°",
                       "Antebrazo 90°"};
    // Here the margin runs the other way: 250,00 less 23,42 leaves 226,58 kgf, or 2222 N. The
    // height stands twice because the page prints the value as typed and then the value used.
    QTest::newRow("lower bounds, safe")
        << QStringList{"40", "1.40", "1", "1", "1", "10"}
        << QStringList{"23,42 kgf", "El levantamiento es seguro",
                       "Margen hasta 250,00 kgf: 226,58 kgf por debajo (2222 N)",
                       "Objeto más pesado seguro en esta postura: 50,00 kg",
                       "Estatura (m) 1,40 1,40"};
    // Twice the object weight of the worked example, with the same body and posture, moves the
    // case up one NIOSH zone and changes the kind of controls the page names.
    QTest::newRow("between the NIOSH limits")
        << QStringList{"70", "1.75", "20", "30", "30", "90"}
        << QStringList{"Zona NIOSH 1981 de este caso: entre el límite de acción y el límite "
                       "máximo permisible",
                       "controles administrativos"};
    QTest::newRow("above the maximum permissible limit")
        << QStringList{"150", "2.1", "50", "45", "90", "90"}
        << QStringList{"por encima del límite máximo permisible", "controles de ingeniería"};
    // One row covers the ways an entry is changed: 2.5 is held at the maximum 2,1, 60 at 45, "abc"
    // gives way to 1, and 45.6 is rounded to 46. "Tronco 45°" shows that the figure is labelled
    // with the value used, not with the 60 that was typed.
    QTest::newRow("held, rounded and restored said so")
        << QStringList{"70", "2.5", "10", "60", "abc", "45.6"}
        << QStringList{"Estatura (m) 2,5 2,1 Se escribió 2,5; el máximo es 2,1, se usa 2,1",
                       "Se escribió 60; el máximo es 45, se usa 45",
                       "Se escribió «abc», que no es un número; se usa 1",
                       "Se escribió 45,6; se usan grados enteros: 46", "Tronco 45°"};
}

void ReportTest::pdf_says_the_case_in_words_a_reader_can_select()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, expected);
    std::array<std::string, kovcore::fieldCount> typed; // a field not listed is left empty
    // Both bounds are tested, so a row with fewer texts leaves the rest empty and one with more
    // cannot write past the array.
    for (qsizetype i = 0; i < texts.size() && i < static_cast<qsizetype>(typed.size()); ++i)
        typed[static_cast<std::size_t>(i)] = texts[i].toStdString();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("informe.pdf"));
    const std::optional<QString> failed = writeCase(pdf, kovcore::reportPage(sampleCase(typed)));
    QVERIFY2(!failed, qPrintable(failed.value_or(QString())));
    // The file's signature is checked on the raw bytes, before any outside program has to make
    // sense of the file.
    QVERIFY(fileBytes(pdf).startsWith("%PDF"));
    // Fonts go in the file, so the accents print anywhere.
    QVERIFY(fileBytes(pdf).contains("/FontFile2"));

    // Words wrap where the page needs; compare with the line breaks and runs of blanks folded.
    const QString words = pdfWords(pdf).simplified();
    // Checked first so that a missing or failing pdftotext is reported as such, and not as the
    // first expected phrase being absent.
    QVERIFY2(!words.isEmpty(), "pdftotext read nothing");
    for (const QString &e : expected)
        QVERIFY2(words.contains(e, Qt::CaseInsensitive), qPrintable(e + " not in:\n" + words));
}

// The two versions differ in date and in object weight, 10 kg and then 5 kg, so the change in
// force can come only from the weight.
void ReportTest::versions_stand_side_by_side_with_the_change_in_force()
{
    CaseDetails later = sampleDetails();
    later.date = "27/12/2026";
    // Oldest first. The page is then made for versions[1], so the version it heads with is also
    // one of those listed.
    const std::vector<ReportCase> versions{
        sampleCase(), kovcore::caseFromTexts(later, {"70", "1.75", "5", "30", "30", "90"})};
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("versiones.pdf"));
    QVERIFY(!writeCase(pdf, kovcore::reportPage(versions[1], versions)));
    const QString words = pdfWords(pdf).simplified();
    QVERIFY2(words.contains("Versiones de la tarea"), qPrintable(words));
    QVERIFY(words.contains("24/12/2026"));
    QVERIFY(words.contains("27/12/2026"));
    QVERIFY(words.contains("281,33"));
    // 5 kg less at the hands, from 281.33 kgf to the force the page heads with.
    const double before = kovcore::assess(versions[0].inputs).force;
    const double after = kovcore::assess(versions[1].inputs).force;
    // Fixes the direction before the text is looked at: less weight must give less force, and that
    // is why the change has to start with a minus sign.
    QVERIFY(after < before);
    // The expected text comes from the same inputs through forceChange, so no figure is written
    // here by hand. Its shape is checked before the search, because an empty string would be found
    // on every page.
    const QString change = QString::fromStdString(kovcore::forceChange(before, after));
    QVERIFY2(change.startsWith('-') && change.contains(" N (") && change.endsWith(" %)"),
             qPrintable(change));
    QVERIFY2(words.contains(change), qPrintable(change + " not in:\n" + words));
}

// Positions count from 0, as in the vector; the page counts versions from 1.
void ReportTest::the_version_shown_is_marked_once_data()
{
    QTest::addColumn<int>("shown");
    QTest::newRow("first") << 0;
    QTest::newRow("middle") << 1;
    QTest::newRow("last") << 2;
}

// Three versions of a task, the page of one of them: each listed once, that one said.
void ReportTest::the_version_shown_is_marked_once()
{
    QFETCH(int, shown);
    std::vector<ReportCase> cases;
    for (int v = 0; v < 3; ++v) {
        // Each version gets its own date and object weight: 20/12 with 10 kg, 21/12 with 9 kg and
        // 22/12 with 8 kg. No row's text can therefore be taken for another's.
        CaseDetails d = sampleDetails();
        d.date = QStringLiteral("%1/12/2026").arg(20 + v).toStdString();
        cases.push_back(
            kovcore::caseFromTexts(d, {"70", "1.75", std::to_string(10 - v), "30", "30", "90"}));
    }
    const auto at = static_cast<std::size_t>(shown);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("versiones.pdf"));
    // The third argument says which of the listed versions the page is for.
    QVERIFY(!writeCase(pdf, kovcore::reportPage(cases[at], cases, at)));
    const QString words = pdfWords(pdf).simplified();
    for (int v = 0; v < 3; ++v) {
        // For v = 1 this is "2 21/12/2026 70 1,75 9 30 30 90". Each arg() fills the lowest marker
        // still left, so the order of the calls matters.
        const QString row = QStringLiteral("%1 %2/12/2026 70 1,75 %3 30 30 90")
                                .arg(v + 1)
                                .arg(20 + v)
                                .arg(10 - v);
        // Exactly one: none would mean a version dropped, two that the version shown was listed
        // again.
        QCOMPARE(words.count(row), 1);
    }
    QVERIFY(words.contains(QStringLiteral("Este informe es la versión %1 de 3.").arg(shown + 1)));
    // With shown = 1 this looks for "9 9", the weight as typed and as used, which ties the body of
    // the page to the marked version. A single arg() fills both %1 markers.
    QVERIFY(words.contains(QStringLiteral("Peso del objeto (kg) %1 %1").arg(10 - shown)));
}

// Some words of ordinary length, `characters` long, the same for the same seed.
std::string prose(std::size_t characters, unsigned seed)
{
    static const char *const words[]
        = {"cajas", "palé",     "altura", "cadera",  "giro",         "tronco",     "carretilla",
           "turno", "descanso", "agarre", "estante", "manipulación", "frecuencia", "rodillas"};
    std::string text;
    while (text.size() < characters) {
        // A linear congruential step; unsigned arithmetic wraps around by definition, so the
        // sequence is the same on every platform with 32-bit unsigned. The word is picked from the
        // upper bits because the low bits of such a generator repeat after very few steps.
        seed = seed * 1103515245u + 12345u;
        text += words[(seed >> 16) % std::size(words)];
        text += ' ';
    }
    text.resize(characters);
    // The cut may fall inside a two-byte letter. If "palé" is cut after the first byte of "é", the
    // last byte is 0xC3, whose top two bits are set, and it is removed; the last byte of a whole
    // "é" is 0xA9 and stays. Without this the text would end in invalid UTF-8 and not compare
    // equal after the trip through the PDF.
    while (!text.empty() && (text.back() == ' ' || (text.back() & 0xC0) == 0xC0))
        text.pop_back();
    return text;
}

// The rows make the page overflow by the number of versions, by the length of the text, and by
// both together.
void ReportTest::long_text_goes_on_over_pages_and_nothing_is_dropped_data()
{
    QTest::addColumn<int>("versions");
    QTest::addColumn<QString>("observations");
    QTest::addColumn<QString>("measures");
    const QString twoLines = QStringLiteral("Cajas tomadas a la altura de la cadera.\nGiro del "
                                            "tronco al dejarlas en el estante.");
    const QString twoMeasures = QStringLiteral("Mesa elevadora para el palé.\nCajas de menos "
                                               "de 5 kg.");
    // Different seeds give different texts, so finding the observations cannot be mistaken for
    // finding the measures.
    const QString longObservations = QString::fromStdString(prose(5000, 1));
    const QString longMeasures = QString::fromStdString(prose(5000, 2));
    QTest::newRow("5 versions, two lines each") << 5 << twoLines << twoMeasures;
    QTest::newRow("8 versions, two lines each") << 8 << twoLines << twoMeasures;
    QTest::newRow("5000 characters of each") << 1 << longObservations << longMeasures;
    QTest::newRow("8 versions and 5000 characters") << 8 << longObservations << longMeasures;
}

// Whatever the length, every version, every word of the observations and the measures and the
// signature are printed; the pages after the first say whose they are, and each footer counts
// them all.
void ReportTest::long_text_goes_on_over_pages_and_nothing_is_dropped()
{
    QFETCH(int, versions);
    QFETCH(QString, observations);
    QFETCH(QString, measures);
    std::vector<ReportCase> cases;
    // The days run from 10/12 and the weights from 10 kg upwards, so each version has a row of its
    // own to look for.
    for (int v = 0; v < versions; ++v) {
        CaseDetails d = sampleDetails();
        d.date = QStringLiteral("%1/12/2026").arg(10 + v).toStdString();
        d.observations = observations.toStdString();
        d.measures = measures.toStdString();
        // These cells would be drawn between one measure and the next. Left empty, the measures
        // come out of pdftotext as one unbroken text that can be searched for whole.
        d.priorities = d.responsible = d.deadlines = {};
        cases.push_back(
            kovcore::caseFromTexts(d, {"70", "1.75", std::to_string(10 + v), "30", "30", "90"}));
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("largo.pdf"));
    QVERIFY(!writeCase(pdf, kovcore::reportPage(cases.back(), cases)));
    const QStringList pages = pdfPages(pdf);
    QVERIFY(!pages.isEmpty());
    // The footers must count the same number of pages as the PDF really has.
    const qsizetype count = pages.size();
    QString all;
    for (qsizetype i = 0; i < count; ++i) {
        const QString footer = QStringLiteral("kov 1.0.0 — página %1 de %2").arg(i + 1).arg(count);
        // Also proves that the footer is the last thing drawn on the page, which the removal by
        // length on the next line depends on.
        QVERIFY2(pages[i].endsWith(footer), qPrintable(pages[i].right(200)));
        QString body = pages[i].chopped(footer.size());
        if (i > 0) {
            // The page is for the last version, whose day is 9 + versions: five versions run from
            // 10/12 to 14/12.
            const QString head = QStringLiteral("Evaluación de la compresión del disco L5/S1 — "
                                                "%1/12/2026 (continuación)")
                                     .arg(9 + versions);
            QVERIFY2(body.startsWith(head), qPrintable(body.left(200)));
            // Heads and footers are taken off so that a sentence running over a page break joins
            // up again and can be found in one piece.
            body.remove(0, head.size());
        }
        // One blank between pages stands for the line break that the page break replaced.
        all += body.trimmed() + u' ';
    }
    // The signature once, on the last page.
    QCOMPARE(all.count(QStringLiteral("Firma del evaluador")), 1);
    QVERIFY(pages.last().contains(QStringLiteral("Firma del evaluador: Begoña Ibáñez")));
    // With one version there are no rows to compare, so none is looked for.
    if (versions > 1)
        for (int v = 0; v < versions; ++v)
            QVERIFY2(all.contains(QStringLiteral("%1 %2/12/2026 70 1,75 %3 30 30 90")
                                      .arg(v + 1)
                                      .arg(10 + v)
                                      .arg(10 + v)),
                     qPrintable(QString::number(v)));
    // The measures' table heads each page it goes on to.
    const QString measuresHead = QStringLiteral("Medidas propuestas Prioridad Responsable Plazo ");
    QVERIFY(all.contains(measuresHead));
    // Taken before the heads are removed. Removing them changes the text only from this position
    // on, so whatever stood before the table keeps its index and can still be compared with
    // headAt.
    const qsizetype headAt = all.indexOf(measuresHead);
    // A table that goes on to another page repeats its head in the middle of the measures, which
    // would break the search for the whole text.
    all.replace(measuresHead, QString());
    // The label directly before the text shows that nothing was lost at its start; simplified()
    // folds the line breaks of the input in the same way as those of the page.
    const QString observed = QStringLiteral("Observaciones ") + observations.simplified();
    const QString proposed = measures.simplified();
    QVERIFY2(all.contains(observed), qPrintable(all));
    QVERIFY2(all.contains(proposed), qPrintable(all));
    // The two searches above have succeeded by now, so none of these positions can be -1 and pass
    // for "earlier".
    QVERIFY(all.indexOf(observed) < headAt);
    QVERIFY(all.indexOf(observed) < all.indexOf(proposed));
    QVERIFY(all.indexOf(proposed) < all.indexOf(QStringLiteral("Firma del evaluador")));
}

// What the printer gets (here a printer printing to a file, as the print dialog can) is the
// exported PDF's pages, word for word.
void ReportTest::the_print_goes_on_over_the_same_pages_as_the_export()
{
    CaseDetails d = sampleDetails();
    // Long enough to need more than one page, or the comparison would say nothing about page
    // breaks.
    d.observations = prose(5000, 3);
    const kovcore::ReportPage page
        = kovcore::reportPage(kovcore::caseFromTexts(d, {"70", "1.75", "10", "30", "30", "90"}));
    QTemporaryDir dir;
    const QString exported = dir.filePath(QStringLiteral("exportado.pdf"));
    QVERIFY(!writeCase(exported, page));

    const QString printed = dir.filePath(QStringLiteral("impreso.pdf"));
    {
        // The block matters: the painter is destroyed first and then the printer, which finishes
        // the PDF. Only after that can pdfPages read it.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        // Margins of zero and the full-page setting put the painter's origin at the corner of the
        // paper, matching the paper rectangle handed to paintCase.
        printer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        printer.setFullPage(true);
        QPainter painter(&printer);
        kovreport::paintCase(printer, painter, printer.paperRect(QPrinter::DevicePixel), page);
    }
    const QStringList fromExport = pdfPages(exported);
    const QStringList fromPrint = pdfPages(printed);
    // Without this, two empty lists from a failed pdftotext would compare equal and the test would
    // pass.
    QVERIFY(fromExport.size() > 1);
    QCOMPARE(fromPrint, fromExport);
}

// Decimal commas only, and one precision per quantity: kgf with two decimals, newtons whole,
// per cent with one, on the page and in its versions.
void ReportTest::numbers_take_the_decimal_comma_with_one_precision_each()
{
    CaseDetails later = sampleDetails();
    later.date = "27/12/2026";
    // The inputs mix "1,75" with "7.5" and include a height above the maximum, so the page has to
    // bring typed, held and calculated numbers to one form.
    const std::vector<ReportCase> cases{
        kovcore::caseFromTexts(sampleDetails(), {"70", "2.5", "10", "30", "30", "90"}),
        kovcore::caseFromTexts(later, {"70", "1,75", "7.5", "30", "30", "90"}),
        kovcore::caseFromTexts(later, {"70", "1.75", "1", "1", "30", "90"})};
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("comas.pdf"));
    QVERIFY(!writeCase(pdf, kovcore::reportPage(cases[1], cases)));
    QString words = pdfWords(pdf).simplified();
    // Otherwise the "1.0" in it would match the search for a decimal point below.
    words.remove(QStringLiteral("kov 1.0.0")); // the program's version is no number
    QVERIFY2(!words.contains(QRegularExpression(QStringLiteral("\\d\\.\\d"))), qPrintable(words));
    // The last text is the first version's row: it carries the height used, 2,1, and not the 2.5
    // that was typed.
    for (const QString &shown :
         {QStringLiteral("Peso del objeto (kg) 7,5 7,5"), QStringLiteral("Estatura (m) 1,75 1,75"),
          QStringLiteral("7,5 kg"), QStringLiteral("1 24/12/2026 70 2,1 10 30 30 90")})
        QVERIFY2(words.contains(shown), qPrintable(shown + QStringLiteral(" not in ") + words));
    // Returns each whole match in the order of the page. The patterns take in digits and commas
    // alike, so a number with the wrong precision is still collected and then fails its check.
    const auto all = [&](const QString &pattern) {
        QStringList found;
        for (const QRegularExpressionMatch &m : QRegularExpression(pattern).globalMatch(words))
            found << m.captured(0);
        return found;
    };
    const QStringList kgf = all(QStringLiteral("[\\d,]+ kgf"));
    // The loop over an empty list would pass, so enough matches are demanded first; the newtons
    // below get the same guard.
    QVERIFY(kgf.size() > 5);
    for (const QString &k : kgf)
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d+,\\d\\d kgf$")).match(k).hasMatch(),
                 qPrintable(k));
    // The word boundary keeps a number followed by a word such as "NIOSH" from being read as
    // newtons.
    const QStringList newtons = all(QStringLiteral("[\\d,]+ N\\b"));
    QVERIFY(newtons.size() > 5);
    for (const QString &n : newtons)
        QVERIFY2(!n.contains(u','), qPrintable(n));
    const QStringList percent = all(QStringLiteral("[\\d,]+ %"));
    QCOMPARE(percent.size(), 2); // the change to each later version
    for (const QString &p : percent)
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d+,\\d %$")).match(p).hasMatch(),
                 qPrintable(p));
}

// A null text, written {}, stands for a box never visited, which differs from one visited and left
// empty. One row would come out under the threshold and the other over it, so the verdict has to
// be withheld in both directions. The note names the boxes in the form's order.
void ReportTest::case_counted_with_zeros_prints_incomplete_and_claims_nothing_data()
{
    QTest::addColumn<QStringList>("typed"); // in the boxes' order; null: never visited
    QTest::addColumn<QString>("note");
    QTest::newRow("only the body weight, safe from zeros")
        << QStringList{"70", {}, {}, {}, {}, {}}
        << QStringLiteral("Caso incompleto: calculado con 0 en estatura, peso del objeto, ángulo "
                          "del tronco, ángulo del brazo y ángulo del antebrazo.");
    QTest::newRow("trunk never visited, dangerous from zeros")
        << QStringList{"150", "2.1", "50", {}, "90", "90"}
        << QStringLiteral("Caso incompleto: calculado con 0 en ángulo del tronco.");
}

// A case with boxes the calculation counted as 0 is printed as incomplete, greyed as the form
// greys it, with no verdict, no margin, no heaviest safe object, no comparison and no figure.
void ReportTest::case_counted_with_zeros_prints_incomplete_and_claims_nothing()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, note);
    // Built by hand instead of with caseFromTexts, which takes a text for every box and so has no
    // way to say that one was never visited.
    ReportCase c{sampleDetails(), {}, {}};
    for (const kovcore::Field field : kovcore::allFields) {
        const QString &text = typed[static_cast<qsizetype>(kovcore::indexOf(field))];
        // isNull() and not isEmpty(): only the boxes never visited are skipped, and their entries
        // keep the initial state. The others go through commitEntry, which updates inputs and
        // entries together.
        if (!text.isNull())
            kovcore::commitEntry(field, text.toStdString(), c.inputs, c.entries);
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("incompleto.pdf"));
    QVERIFY(!writeCase(pdf, kovcore::reportPage(c)));
    const QString words = pdfWords(pdf).simplified();
    for (const QString &said : {note, QStringLiteral("Sin figura de la postura"),
                                QStringLiteral("Sin visitar: el cálculo usa 0"),
                                QStringLiteral("sin comparar: caso incompleto"),
                                QStringLiteral("Zona NIOSH 1981: sin situar")})
        QVERIFY2(words.contains(said), qPrintable(said + QStringLiteral(" not in ") + words));
    // The search minds upper and lower case: "Tronco " is the figure's label, while the note's
    // "ángulo del tronco" does not match, and "Compresión" does not match the title's
    // "compresión".
    for (const QString &claim :
         {QStringLiteral("El levantamiento es"), QStringLiteral("Objeto más pesado seguro"),
          QStringLiteral("ningún objeto es seguro"), QStringLiteral("Margen hasta"),
          QStringLiteral("Supera los"), QStringLiteral("kgf por debajo"),
          QStringLiteral("N por debajo"), QStringLiteral("Compresión"), QStringLiteral("Tronco ")})
        QVERIFY2(!words.contains(claim), qPrintable(claim + QStringLiteral(" in ") + words));

    // Nothing in the verdict's colours; the greyed verdict instead.
    QProcess render;
    const QString stem = dir.filePath(QStringLiteral("page"));
    // "-singlefile" renders one page and leaves the page number out of the name, so the picture is
    // exactly the stem plus ".png".
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                  QStringLiteral("-singlefile"), pdf, stem});
    QVERIFY(render.waitForFinished(30000));
    const QImage page = QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!page.isNull());
    // Adds up the distance in the three channels: (8, 8, 135) is 23 away from (0, 0, 128) and
    // counts, one step more does not. The slack takes in small differences of rendering.
    const auto near = [](QRgb p, int r, int g, int b) {
        return std::abs(qRed(p) - r) + std::abs(qGreen(p) - g) + std::abs(qBlue(p) - b) < 24;
    };
    qint64 verdictColoured = 0, greyed = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb p = page.pixel(x, y);
            // Black and neutral greys are at least 128 away from both of these colours, so
            // ordinary text and its smoothed edges do not count.
            verdictColoured += near(p, 0, 0, 128) || near(p, 128, 0, 0) ? 1 : 0;
            greyed += near(p, 0x5F, 0x5F, 0x5F) ? 1 : 0;
        }
    QCOMPARE(verdictColoured, qint64(0));
    // The absence of colour alone would also hold for a blank page; this demands that something
    // grey was really drawn.
    QVERIFY2(greyed > 100, qPrintable(QString::number(greyed)));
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
    // The resolution belongs to the reference: another value gives another picture size, and the
    // size comparison fails before any pixel is compared.
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                  QStringLiteral("-singlefile"), pdf, stem});
    QVERIFY(render.waitForFinished(30000));
    QCOMPARE(render.exitCode(), 0);
    const QImage page = QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!page.isNull());

    const QString reference = QStringLiteral(KOV_REPORT_REFERENCE);
    // With the variable set, the reference is overwritten and the test skipped, since comparing
    // the page with itself would prove nothing. Look at the new picture before committing it.
    if (qEnvironmentVariableIsSet("KOV_UPDATE_REFERENCE")) {
        QVERIFY(page.save(reference));
        QSKIP("reference picture written");
    }
    const QImage expected = QImage(reference).convertToFormat(QImage::Format_RGB32);
    QVERIFY2(!expected.isNull(), qPrintable(reference));
    // The loops read both pictures at the same coordinates, so unequal sizes would read past the
    // end of the smaller one. QCOMPARE leaves the function when it fails.
    QCOMPARE(page.size(), expected.size());
    double total = 0;
    qint64 differing = 0;
    for (int y = 0; y < page.height(); ++y) {
        // The conversion to RGB32 makes a scan line an array of QRgb, which is what allows this
        // cast for both pictures.
        const auto *a = reinterpret_cast<const QRgb *>(page.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            const int d = std::abs(qRed(a[x]) - qRed(b[x])) + std::abs(qGreen(a[x]) - qGreen(b[x]))
                          + std::abs(qBlue(a[x]) - qBlue(b[x]));
            total += d;
            // The limit is on the sum of the three channels: 16 in each makes 48 and is let
            // through, 17 in each makes 51 and counts.
            differing += d > 48 ? 1 : 0;
        }
    }
    const double pixels = double(page.width()) * page.height();
    // Divided by 3 to give the average per channel, on the scale of 0 to 255.
    const double meanDifference = total / pixels / 3;
    const double differingShare = static_cast<double>(differing) / pixels;
    const QString measured = QStringLiteral("mean difference %1, pixels differing %2 in a million")
                                 .arg(meanDifference)
                                 .arg(differingShare * 1e6);
    // Printed when the test passes too, so a slow drift towards the limits can be seen.
    qInfo("%s", qPrintable(measured));
    // The two limits catch different things. A shift of 1 in every channel makes no pixel differ
    // but gives a mean of 1, over 0.2. A small patch in the wrong colour hardly moves the mean,
    // but at 60 dpi an A4 page has about 348000 pixels, so some 35 differing ones are too many.
    QVERIFY2(meanDifference < 0.2, qPrintable(measured));
    QVERIFY2(differingShare < 100e-6, qPrintable(measured));
}

// Each place is relative to the test's temporary folder, and the test prepares "not-a-folder" and
// "folder" there. "missing" is not created, so a failure is expected there instead of a new
// folder.
void ReportTest::failed_export_leaves_the_old_file_and_no_temporary_data()
{
    QTest::addColumn<QString>("place");
    // A folder that cannot be written to even by root: its name is taken by a file.
    QTest::newRow("folder is a file") << QStringLiteral("not-a-folder/informe.pdf");
    QTest::newRow("folder missing") << QStringLiteral("missing/informe.pdf");
    QTest::newRow("name is a folder") << QStringLiteral("folder");
}

void ReportTest::failed_export_leaves_the_old_file_and_no_temporary()
{
    QFETCH(QString, place);
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("not-a-folder")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.write("kept");
    blocker.close();
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    // Taken after the preparation and before the export. entryList sorts by name, so the two lists
    // can be compared directly.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    const std::optional<QString> failed
        = writeCase(dir.filePath(place), kovcore::reportPage(sampleCase()));
    QVERIFY(failed);
    QVERIFY2(!failed->isEmpty(), "a failure says why");
    // The same names as before: the failed export has neither added nor removed an entry.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QCOMPARE(fileBytes(blocker.fileName()), QByteArray("kept"));
    // The folder whose name was the target must still be a folder, with nothing left inside it.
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
        // The block closes the file, so the old report is on disk before the limit is set.
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    const kovcore::ReportPage page = kovcore::reportPage(sampleCase());
    // Full at the first write, in the middle, and a little before the end of the PDF.
    QVERIFY(!writeCase(dir.filePath(QStringLiteral("whole.pdf")), page));
    // The size of an unhindered export places the later failures at half and at 200 bytes before
    // the end. The file is then removed, because the listing in the loop allows informe.pdf alone.
    const qint64 whole = QFileInfo(dir.filePath(QStringLiteral("whole.pdf"))).size();
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("whole.pdf"))));
    for (const qint64 room : {qint64(100), qint64(4096), whole / 2, whole - 200}) {
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Going over the limit raises SIGXFSZ, whose default action ends the process. Ignored, the
        // write fails with an error instead, which is what the export has to handle.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. The hard limit stays, and so the old value can be set
        // again without privileges.
        rlimit tiny = saved;
        tiny.rlim_cur = static_cast<rlim_t>(room);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &tiny), 0);
        const std::optional<QString> failed = writeCase(pdf, page);
        // Restored before any check, because a failing QVERIFY returns at once and would leave the
        // whole process under the limit. The limit goes back before the signal handler, so no
        // write can meet the small limit with the deadly default in place.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);

        QVERIFY2(failed, qPrintable(QString::number(room)));
        QVERIFY(!failed->isEmpty());
        // Compares content and not just existence: a target truncated or half overwritten before
        // the failure would show here.
        QCOMPARE(fileBytes(pdf), old);
        // Hidden files are listed as well, so a temporary whose name begins with a dot is noticed.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"informe.pdf"});
    }
}

} // namespace

// Supplies main() with the application object that fonts and painting need. The .moc include after
// it is required because a class with Q_OBJECT is defined in a source file, not in a header.
QTEST_MAIN(ReportTest)
#include "report_test.moc"
