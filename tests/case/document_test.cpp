// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "case/rows.hpp"
#include "model/report_page.hpp"
#include "sheets/cases.hpp"
#include "sheets/memory_io.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kovcase::CaseContent;
using kovcase::CaseDocument;
using kovcase::RowOrigin;
using kovcore::CaseDetails;
using kovcore::DetailPlace;
using kovcore::DetailRule;
using kovcore::detailRules;
using kovcore::Field;

// Every detail its own text, which says which detail it is: one left out or put in another's
// place shows by name. The multi-line ones get two lines and a separator to quote.
CaseDetails everyDetail()
{
    CaseDetails d;
    for (const DetailRule &rule : detailRules) {
        std::string text = "dato de " + std::string(rule.column);
        if (rule.input == kovcore::DetailInput::Lines)
            text += ";\nsegunda línea";
        // The rule holds a pointer to its member, so a detail added to detailRules gets its text
        // here, and its checks below, with no change to the tests.
        d.*rule.member = text;
    }
    return d;
}

// In the column order peso, estatura, pobjeto, angtronco, angbrazo, angantbrazo, with a decimal
// comma: the same values as the first row of twoTasks.
const kovcase::FieldTexts typicalTexts{"70", "1,75", "10", "30", "30", "90"};

// Reads bytes as a case sheet. A failed read marks the test as failed but does not stop it, since
// gtest's ASSERT macros need a void function; the caller then goes on with a sheet of no rows.
kovsheets::CaseSheet readSheet(const std::string &bytes)
{
    kovsheets::MemorySource source(bytes, 5); // records cross reads
    kovcore::Expected<kovsheets::CaseSheet> sheet = kovsheets::readCaseSheet(source, "casos.csv");
    EXPECT_TRUE(sheet) << sheet.error();
    return sheet ? *sheet : kovsheets::CaseSheet{};
}

TEST(Details, each_stands_once_on_the_page_in_its_place_and_in_the_copied_report)
{
    const CaseDetails d = everyDetail();
    const kovcore::ReportPage page = kovcore::reportPage(kovcore::caseFromTexts(d, typicalTexts));
    const std::string copied = kovcore::plainText(page);
    for (const DetailRule &rule : detailRules) {
        SCOPED_TRACE(std::string(rule.column));
        const std::vector<kovcore::LabelledText> *place
            = rule.place == DetailPlace::HeaderLeft    ? &page.detailsLeft
              : rule.place == DetailPlace::HeaderRight ? &page.detailsRight
              : rule.place == DetailPlace::Measures    ? &page.measureColumns
                                                       : &page.detailParagraphs;
        // All four lists are searched, not just the expected one: a detail in the wrong list fails
        // on the address compared with place, one that is missing or repeated fails on the count.
        // The search can go by text alone because everyDetail() puts the column's name in each.
        int found = 0;
        for (const auto *list : {&page.detailsLeft, &page.detailsRight, &page.detailParagraphs,
                                 &page.measureColumns})
            for (const kovcore::LabelledText &item : *list)
                if (item.text == d.*rule.member) {
                    ++found;
                    EXPECT_EQ(list, place);
                    EXPECT_EQ(item.label, rule.label);
                }
        EXPECT_EQ(found, 1);
        if (rule.place == DetailPlace::Measures) {
            // Each line a measure's, said with the measure's own line.
            const std::size_t cut = (d.*rule.member).find('\n');
            // A text of one line works too: find() gives npos, npos + 1 wraps round to 0, and both
            // pieces are the whole text.
            for (const std::string &line :
                 {(d.*rule.member).substr(0, cut), (d.*rule.member).substr(cut + 1)})
                EXPECT_NE(copied.find(line), std::string::npos) << line << "\n" << copied;
            continue;
        }
        const std::string said = rule.place == DetailPlace::Paragraph
                                     ? std::string(rule.label) + "\n" + d.*rule.member
                                     : std::string(rule.label) + ": " + d.*rule.member;
        EXPECT_NE(copied.find(said), std::string::npos) << copied;
    }
}

TEST(Details, the_signature_names_the_evaluator_when_given)
{
    CaseDetails d;
    EXPECT_EQ(kovcore::reportPage(kovcore::caseFromTexts(d, typicalTexts)).signature,
              "Firma del evaluador");
    d.evaluator = "Begoña Ibáñez";
    EXPECT_EQ(kovcore::reportPage(kovcore::caseFromTexts(d, typicalTexts)).signature,
              "Firma del evaluador: Begoña Ibáñez");
}

TEST(Details, every_one_goes_into_a_new_sheet_and_comes_back_from_it)
{
    const CaseContent content{everyDetail(), typicalTexts};
    // The round trip: cellsOf() turns the content into cells, newCaseSheet() turns those into a
    // sheet's bytes, and readSheet() parses the bytes again in small reads.
    const kovsheets::CaseSheet sheet
        = readSheet(kovsheets::newCaseSheet(kovcase::cellsOf(content)));
    ASSERT_EQ(sheet.rows.size(), 1u);
    for (const DetailRule &rule : detailRules)
        EXPECT_NE(std::find(sheet.header.begin(), sheet.header.end(), rule.column),
                  sheet.header.end())
            << rule.column;
    EXPECT_EQ(sheet.header.front(), kovcore::taskColumn); // the task leads the row
    // Equal only if the semicolons and line breaks inside the multi-line details were quoted on
    // writing and unquoted on reading; left bare they would split the cell or the record.
    EXPECT_EQ(kovcase::contentOf(sheet.rows[0]), content);
    EXPECT_TRUE(sheet.rows[0].outcome.computed);
}

// A sheet of two tasks: A in rows 2, 4 and 5, B in row 3, and a row of A without a result.
const std::string twoTasks = "tarea;peso;estatura;pobjeto;angtronco;angbrazo;angantbrazo;fecha\r\n"
                             "A;70;1,75;10;30;30;90;01/01/2027\r\n"
                             "B;70;1,75;5;30;30;90;01/01/2027\r\n"
                             "A;70;1,75;8;30;30;90;02/01/2027\r\n"
                             "A;70;1,75;6;20;30;90;03/01/2027\r\n"
                             "A;70;1,75;diez;20;30;90;04/01/2027\r\n";

struct OpenedVersion
{
    const char *name;
    std::size_t row; // the sheet row opened
    // Counted from 0 over the rows of A that have a result: sheet row 4 is 1, because row 3
    // belongs to B.
    std::size_t shown;
};

// With its prefix the instantiated suite is called Sheet/Versions, so the plain TEST(Versions,
// ...) below makes a suite apart and needs no parameter.
class Versions : public testing::TestWithParam<OpenedVersion>
{
};

TEST_P(Versions, an_opened_row_is_that_version_listed_once_among_the_sheets)
{
    const kovsheets::CaseSheet sheet = readSheet(twoTasks);
    // Looked up by sheet row, not by index: the header is row 1, so rows[0] is row 2. The pointer
    // is into sheet.rows, so sheet has to stay alive and unmodified while it is used.
    const kovsheets::CaseRow *opened = nullptr;
    for (const kovsheets::CaseRow &row : sheet.rows)
        if (row.row == GetParam().row)
            opened = &row;
    ASSERT_TRUE(opened);
    CaseDocument document;
    document.open(kovcase::contentOf(*opened),
                  {"casos.csv", opened->row, kovcase::rowHash(*opened)});
    // A Tab through every box changes nothing: still that version.
    for (const Field field : kovcore::allFields)
        document.session().commit(field, document.session().shown(field));
    EXPECT_FALSE(document.changed());
    ASSERT_TRUE(document.isOrigin());

    const kovcase::TaskVersions versions
        = kovcase::taskVersions(sheet, document.details().task, document.origin());
    ASSERT_EQ(versions.cases.size(), 3u); // rows 2, 4 and 5; not B, not the row without a result
    EXPECT_EQ(versions.shown, GetParam().shown);
    EXPECT_EQ(kovcase::typedTexts(versions.cases[*versions.shown].entries),
              kovcase::typedTexts(document.reportCase().entries));
    EXPECT_EQ(versions.cases[0].details.date, "01/01/2027");
    EXPECT_EQ(versions.cases[2].details.date, "03/01/2027");
}

// The name becomes the end of the test's name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Sheet, Versions,
                         testing::Values(OpenedVersion{"first", 2, 0},
                                         OpenedVersion{"middle", 4, 1},
                                         OpenedVersion{"last", 5, 2}),
                         [](const testing::TestParamInfo<OpenedVersion> &opened) {
                             return std::string(opened.param.name);
                         });

TEST(Versions, a_row_changed_in_the_sheet_since_it_was_read_is_not_the_one_shown)
{
    const kovsheets::CaseSheet before = readSheet(twoTasks);
    // rows[2] is sheet row 4, the second version of A.
    const RowOrigin origin{"casos.csv", 4, kovcase::rowHash(before.rows[2])};
    std::string edited = twoTasks;
    // The 12 is the length of the text looked for. Only peso changes, from 70 to 71, so the row
    // keeps its number and its task and still has a result: only the hash can tell it apart.
    edited.replace(edited.find("A;70;1,75;8;"), 12, "A;71;1,75;8;");
    const kovsheets::CaseSheet after = readSheet(edited);
    EXPECT_EQ(kovcase::taskVersions(before, "A", origin).shown, 1u);
    EXPECT_EQ(kovcase::taskVersions(after, "A", origin).shown, std::nullopt);
    // The edited row is still a version of A; it is only no longer marked as the one shown.
    EXPECT_EQ(kovcase::taskVersions(after, "A", origin).cases.size(), 3u);
}

TEST(Document, is_changed_only_by_what_a_save_would_keep)
{
    CaseDocument document;
    EXPECT_FALSE(document.changed());                   // nothing typed: nothing to lose
    document.session().commit(Field::BodyWeight, "40"); // its opening text: nothing typed
    EXPECT_FALSE(document.changed());
    document.session().commit(Field::BodyWeight, "70");
    EXPECT_TRUE(document.changed());
    document.kept();
    EXPECT_FALSE(document.changed());
    document.session().commit(Field::BodyWeight, "70"); // the same text again
    EXPECT_FALSE(document.changed());
    document.session().commit(Field::BodyWeight, "71");
    EXPECT_TRUE(document.changed());
    document.kept();
    CaseDetails d = document.details();
    d.observations = "Otra observación";
    document.setDetails(d);
    EXPECT_TRUE(document.changed());
    document.reset();
    EXPECT_FALSE(document.changed());
    EXPECT_FALSE(document.detailsAsked());
    EXPECT_FALSE(document.origin());
    EXPECT_FALSE(document.session().entries()[0].committed);
}

TEST(Document, an_opened_row_changed_and_changed_back_is_that_row_again)
{
    const kovsheets::CaseSheet sheet = readSheet(twoTasks);
    CaseDocument document;
    document.open(kovcase::contentOf(sheet.rows[0]),
                  {"casos.csv", 2, kovcase::rowHash(sheet.rows[0])});
    EXPECT_EQ(document.details().task, "A");
    EXPECT_EQ(document.session().shown(Field::Stature), "1,75");
    EXPECT_TRUE(document.detailsAsked());
    // Two separate comparisons from here on: changed() goes by what was last kept, isOrigin() by
    // the row the document came from.
    document.session().commit(Field::ObjectWeight, "12");
    EXPECT_TRUE(document.changed());
    EXPECT_FALSE(document.isOrigin());
    document.kept(); // exported: nothing to lose, but still not the row in the sheet
    EXPECT_FALSE(document.changed());
    EXPECT_FALSE(document.isOrigin());
    document.session().commit(Field::ObjectWeight, "10");
    EXPECT_TRUE(document.isOrigin());
    // Saved as a new row: that row is what it is now.
    document.session().commit(Field::ObjectWeight, "12");
    // With a row given, kept() also moves the origin. The 1234 is not a hash computed from a row,
    // and isOrigin() must be true all the same.
    document.kept(RowOrigin{"casos.csv", 7, 1234});
    EXPECT_TRUE(document.isOrigin());
    EXPECT_EQ(document.origin()->row, 7u);
}

TEST(SheetTasks, group_rows_by_task_in_the_order_they_first_appear)
{
    // The added row has no tarea and comes after a header and five rows, so it is row 7.
    const kovsheets::CaseSheet sheet = readSheet(twoTasks + ";70;1,75;10;30;30;90;05/01/2027\r\n");
    kovcase::SheetTasks tasks;
    // Rows without a result are left out, here row 6. The second argument of add() is the name for
    // a row whose tarea is empty.
    for (const kovsheets::CaseRow &row : sheet.rows)
        if (row.outcome.computed)
            tasks.add(row, "casos.csv:" + std::to_string(row.row));
    ASSERT_EQ(tasks.tasks().size(), 3u);
    EXPECT_EQ(tasks.tasks()[0].name, "A");
    EXPECT_EQ(tasks.tasks()[1].name, "B");
    EXPECT_EQ(tasks.tasks()[2].name, "casos.csv:7"); // no tarea: named where it stands
    const kovcase::SheetTasks::Task &a = tasks.tasks()[0];
    EXPECT_EQ(a.summary.versions, 3);
    EXPECT_EQ(a.latest.date, "03/01/2027");
    const std::vector<kovcore::ReportCase> versions = kovcase::SheetTasks::versionsOf(a);
    ASSERT_EQ(versions.size(), 3u);
    EXPECT_EQ(versions[0].details.date, "01/01/2027");
    EXPECT_EQ(versions[1].entries[kovcore::indexOf(Field::ObjectWeight)].shown, "8");
    // The summary carries the force of the last version; working it out again from that version's
    // inputs must give exactly the same number.
    EXPECT_EQ(kovcore::assess(versions[2].inputs).force, a.summary.force);
}

} // namespace
