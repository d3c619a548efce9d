// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "model/case_details.hpp"
#include "model/report_page.hpp"
#include "report/report.hpp"

#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QString qText(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The PDF's words as pdftotext reads them, every run of blanks and line ends made one space.
QString pdfWords(const QString &pdf)
{
    QProcess run;
    run.start(u"pdftotext"_s, {u"-raw"_s, pdf, u"-"_s});
    if (!run.waitForFinished(30000) || run.exitCode() != 0)
        return {};
    return QString::fromUtf8(run.readAllStandardOutput()).simplified();
}

} // namespace

class PageDetailsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void every_detail_is_printed_with_its_label();
};

void PageDetailsTest::every_detail_is_printed_with_its_label()
{
    // Short texts, each naming its detail, so that none wraps inside its column.
    kovcore::CaseDetails details;
    for (const kovcore::DetailRule &rule : kovcore::detailRules)
        details.*rule.member = "d-" + std::string(rule.column);
    const kovcore::ReportPage page = kovcore::reportPage(
        kovcore::caseFromTexts(details, {"70", "1.75", "10", "30", "30", "90"}));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"informe.pdf"_s);
    QVERIFY(kovreport::writeCasePdf(pdf, page));
    const QString words = pdfWords(pdf);
    QVERIFY2(!words.isEmpty(), "pdftotext read nothing");
    // The measures' table: the headings in the table's order, then the one measure's row.
    QString heads, row;
    for (const kovcore::DetailRule &rule : kovcore::detailRules)
        if (rule.place == kovcore::DetailPlace::Measures) {
            heads += (heads.isEmpty() ? u""_s : u" "_s) + qText(rule.label);
            row += (row.isEmpty() ? u""_s : u" "_s) + qText(details.*rule.member);
        }
    QVERIFY2(words.contains(heads + u" "_s + row), qPrintable(words));
    for (const kovcore::DetailRule &rule : kovcore::detailRules) {
        const QString value = qText(details.*rule.member);
        const QString label = qText(rule.label);
        if (rule.place == kovcore::DetailPlace::Measures) {
            // A column of the measures' table: its heading, and its cell in the row.
            QVERIFY2(words.contains(label), qPrintable(label + u" not in: "_s + words));
            QVERIFY2(words.contains(value), qPrintable(value + u" not in: "_s + words));
            continue;
        }
        const QString said = rule.place == kovcore::DetailPlace::Paragraph
                                 ? label + u" "_s + value
                                 : label + u": "_s + value;
        QVERIFY2(words.contains(said), qPrintable(said + u" not in: "_s + words));
    }
}

QTEST_MAIN(PageDetailsTest)
#include "page_details_test.moc"
