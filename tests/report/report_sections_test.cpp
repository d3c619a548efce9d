// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "model/case_details.hpp"
#include "model/report_page.hpp"
#include "report/report.hpp"

#include <QBuffer>
#include <QPainter>
#include <QTest>

using namespace Qt::StringLiterals;

using kovcore::ReportSection;
using Sections = std::vector<ReportSection>;
// Holds the painted report and its copied text to the same sections in the same order. The data
// slot builds pages of different kinds, each with the sections it should show. The test then
// collects the sections twice, from the copied text by way of reportSections and from CasePages
// painting into a buffer in memory, and compares the two with each other and with the expected
// list. Declared as a metatype, a ReportPage can travel through the test's table.
Q_DECLARE_METATYPE(kovcore::ReportPage)

namespace {

// Every detail given, each a short text naming it: observations and measures among them.
kovcore::CaseDetails someDetails()
{
    kovcore::CaseDetails d;
    // Goes by the rules' member pointers, so a detail added to detailRules is filled in here
    // without a change.
    for (const kovcore::DetailRule &rule : kovcore::detailRules)
        d.*rule.member = "d-" + std::string(rule.column);
    return d;
}

// In the order of the case's fields, body weight first. Too many texts would not compile; too few
// would leave the last ones empty.
const std::array<std::string, kovcore::fieldCount> typical{"70", "1.75", "10", "30", "30", "90"};

// The sections the painted pages show, as the layout found something to draw in each.
Sections paintedSections(const kovcore::ReportPage &page)
{
    // Filled from inside the callback. If the PDF fails before it is called, the list stays empty
    // and the comparison in the test fails, with the warning below to say why.
    Sections painted;
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    const kovreport::Written written = kovreport::writePdfInto(
        pdf, u"informe"_s, [&](QPagedPaintDevice &, QPainter &painter, const QRectF &paper) {
            // The sections are copied out here because the CasePages object lives only for this
            // statement.
            painted = kovreport::CasePages(painter, paper, page).sections();
        });
    if (!written)
        qWarning() << written.error();
    return painted;
}

// Only for the messages of failed checks. A section without a rule in reportSections would not be
// named.
QString names(const Sections &sections)
{
    QStringList out;
    for (const ReportSection section : sections)
        for (const kovcore::ReportSectionRule &rule : kovcore::reportSections)
            if (rule.section == section)
                out << QString::fromUtf8(rule.name.data(), qsizetype(rule.name.size()));
    return out.join(u", "_s);
}

} // namespace

class ReportSectionsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void the_page_and_the_copied_text_give_the_same_sections_data();
    void the_page_and_the_copied_text_give_the_same_sections();
};

void ReportSectionsTest::the_page_and_the_copied_text_give_the_same_sections_data()
{
    QTest::addColumn<kovcore::ReportPage>("page");
    QTest::addColumn<Sections>("expected");
    using enum ReportSection;

    QTest::newRow("complete case")
        << kovcore::reportPage(kovcore::caseFromTexts(someDetails(), typical))
        << Sections{Heading, Details, Result, Criteria, Method, Paragraphs, Measures};

    // Empty details drop Paragraphs and Measures, but Details keeps its place.
    QTest::newRow("no observations, no measures")
        << kovcore::reportPage(kovcore::caseFromTexts({}, typical))
        << Sections{Heading, Details, Result, Criteria, Method};

    // Only the body weight is entered. The page must still have each section of the complete case.
    kovcore::ReportCase incomplete{someDetails(), {}, {}};
    kovcore::commitEntry(kovcore::Field::BodyWeight, "70", incomplete.inputs, incomplete.entries);
    QTest::newRow("incomplete case")
        << kovcore::reportPage(incomplete)
        << Sections{Heading, Details, Result, Criteria, Method, Paragraphs, Measures};

    // The second version differs in its date and in the object's weight, 5 in place of 10. The
    // page is made for that version and given both, which adds Versions after Criteria.
    kovcore::CaseDetails later = someDetails();
    later.date = "27/12/2026";
    const std::vector<kovcore::ReportCase> versions{
        kovcore::caseFromTexts(someDetails(), typical),
        kovcore::caseFromTexts(later, {"70", "1.75", "5", "30", "30", "90"})};
    QTest::newRow("task with versions")
        << kovcore::reportPage(versions[1], versions)
        << Sections{Heading, Details, Result, Criteria, Versions, Method, Paragraphs, Measures};

    // A photo no longer where it was is named on the page and in the text all the same.
    kovcore::ReportPage withPhoto = kovcore::reportPage(kovcore::caseFromTexts({}, typical));
    // Nothing exists at this path, so the photo cannot be drawn, yet its section must still come
    // between Result and Criteria.
    kovcore::attachPhoto(
        withPhoto, kovcore::PhotoRecord{
                       "/no/such/folder/IMG_2041.jpg", std::string(64, 'a'), {}, {}, {}, true});
    QTest::newRow("case with a photo")
        << withPhoto << Sections{Heading, Details, Result, Photo, Criteria, Method};
}

// Both walk one list of sections: a section the page shows is in the copied text, in the same
// place, and the copied text is those sections' texts in that order.
void ReportSectionsTest::the_page_and_the_copied_text_give_the_same_sections()
{
    QFETCH(kovcore::ReportPage, page);
    QFETCH(Sections, expected);

    Sections copied;
    const std::string plain = kovcore::plainText(page);
    std::size_t from = 0;
    for (const kovcore::ReportSectionRule &rule : kovcore::reportSections) {
        const std::string said = rule.text(page);
        // An empty text is how a section says that it has nothing on this page.
        if (said.empty())
            continue;
        copied.push_back(rule.section);
        // The search starts where the last section ended, so a text that stands only before that
        // point, out of order, is not found.
        const std::size_t at = plain.find(said, from);
        QVERIFY2(at != std::string::npos,
                 qPrintable(u"the copied text lacks %1 where it belongs"_s.arg(
                     QString::fromUtf8(rule.name.data(), qsizetype(rule.name.size())))));
        from = at + said.size();
    }
    // The last section must end where the copied text ends, so nothing may follow it.
    QCOMPARE(from, plain.size());

    const Sections painted = paintedSections(page);
    // Compared with each other first, so that a failure tells a painted page that differs from its
    // text apart from two that agree on the wrong sections.
    QVERIFY2(painted == copied,
             qPrintable(u"painted: %1\ncopied:  %2"_s.arg(names(painted), names(copied))));
    QVERIFY2(copied == expected,
             qPrintable(u"copied:   %1\nexpected: %2"_s.arg(names(copied), names(expected))));
}

QTEST_MAIN(ReportSectionsTest)
#include "report_sections_test.moc"
