// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// A sheet read a row at a time, keeping only what is shown (Abrir caso's list, the versions of
// one task for an export), gives what the whole sheet read at once gives.
#include "case/listed_rows.hpp"
#include "case/rows.hpp"
#include "model/report_page.hpp"
#include "sheets/cases.hpp"
#include "sheets/memory_io.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

// One sheet to read both ways. The name serves twice, as the file name given to the reader and as
// the end of the test's name, so it has to be unique and made of letters, digits and underscores.
struct Sheet
{
    const char *name;
    std::string bytes;
};

// gtest finds this by argument-dependent lookup when it prints a parameter; without it, it would
// dump the struct's raw bytes.
void PrintTo(const Sheet &sheet, std::ostream *out)
{
    *out << sheet.name;
}

// A std::string, so that literals can be added to it with +, and defined before sheets, which is
// built from it when the program starts.
const std::string semicolonHeader
    = "tarea;empresa;fecha;peso;estatura;pobjeto;angtronco;angbrazo;angantbrazo\r\n";

// In the Windows-1252 sheet \xF1 is ñ, and the literal is closed straight after it: written as
// \xF1a, the escape would take the a as one more hexadecimal digit.
const Sheet sheets[] = {
    {"versions_of_two_tasks_interleaved",
     semicolonHeader + "A;Conservas;01/12/2026;70;1,75;10;30;30;90\r\n"
         + "B;Conservas;02/12/2026;80;1,80;5;20;10;20\r\n"
         + "A;Conservas;03/12/2026;70;1,75;8;30;30;90\r\n"
         + "A;Conservas;04/12/2026;70;1,75;6;25;30;90\r\n"
         + "B;Conservas;05/12/2026;80;1,80;4;20;10;20\r\n"},
    {"rows_kovcalc_gives_no_result_and_blank_rows",
     semicolonHeader + "A;x;01/12/2026;70;1,75;10;30;30;90;extra\r\n" + ";;;;;;;;\r\n" + "\r\n"
         + "A;x;02/12/2026;diez;1,75;10;30;30;90\r\n" + "A;x;03/12/2026;70;1,75;10;30;30\r\n"
         + "A;x;04/12/2026;70;1,75;60;300;30;90\r\n" + "C;x;;70;1,75; 7,5 ;20;30;90\r\n"},
    {"comma_sheet_with_a_quoted_cell_across_lines",
     "tarea,observaciones,peso,estatura,pobjeto,angtronco,angbrazo,angantbrazo,fecha\n"
     "\"Carga, palé\",\"dos\nlíneas\",70,1.75,10,30,30,90,01/12/2026\n"
     "\"Carga, palé\",,70,1.75,12,30,30,90,02/12/2026\n"
     "Otra,,70,1.75,12,30,30,90,\n"},
    {"windows_1252_accent_late_in_the_sheet",
     semicolonHeader + "Descarga;Conservas;01/12/2026;70;1,75;10;30;30;90\r\n"
         + "Descarga;Pe\xF1" "a;02/12/2026;70;1,75;10;30;30;90\r\n"
         + "Pe\xF1" "a;Pe\xF1" "a;03/12/2026;70;1,75;10;30;30;90\r\n"},
    {"no_tarea_column",
     "peso;estatura;pobjeto;angtronco;angbrazo;angantbrazo\r\n70;1,75;10;30;30;90\r\n"
     "70;1,75;11;30;30;90\r\n"},
    {"tarea_named_as_a_spreadsheet_heads_it_and_twice",
     "Tarea;Peso (kg);Estatura (m);pobjeto;angtronco;angbrazo;angantbrazo;TAREA\r\n"
     "A;70;1,75;10;30;30;90;Z\r\nA;70;1,75;12;30;30;90;Z\r\n"},
};

kovsheets::CaseSheet whole(const Sheet &sheet)
{
    kovsheets::MemorySource source(sheet.bytes, 7); // records cross reads
    kovcore::Expected<kovsheets::CaseSheet> read = kovsheets::readCaseSheet(source, sheet.name);
    EXPECT_TRUE(read) << read.error();
    return read ? *read : kovsheets::CaseSheet{};
}

kovcase::ListedRows listed(const Sheet &sheet)
{
    kovsheets::MemorySource source(sheet.bytes, 7);
    kovcore::Expected<kovcase::ListedRows> read = kovcase::ListedRows::read(source, sheet.name);
    EXPECT_TRUE(read) << read.error();
    return read ? std::move(*read) : kovcase::ListedRows{};
}

class EachSheet : public testing::TestWithParam<Sheet>
{
};

TEST_P(EachSheet, the_list_shows_every_row_as_the_whole_sheet_has_it)
{
    const kovsheets::CaseSheet sheet = whole(GetParam());
    const kovcase::ListedRows rows = listed(GetParam());
    ASSERT_EQ(rows.size(), sheet.rows.size());
    // An empty sheet would agree in size and leave the loop nothing to check.
    ASSERT_FALSE(sheet.rows.empty());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const kovsheets::CaseRow &row = sheet.rows[i];
        // The row is its place in the sheet, which runs ahead of the index i: the header counts,
        // and blank rows do too though they are not listed.
        EXPECT_EQ(rows.row(i), row.row);
        EXPECT_EQ(rows.task(i), row.cell("tarea"));
        EXPECT_EQ(rows.date(i), row.cell("fecha"));
        if (row.outcome.computed) {
            ASSERT_TRUE(rows.force(i));
            EXPECT_EQ(*rows.force(i), row.outcome.force); // bit for bit
            EXPECT_EQ(rows.reason(i), "");
        } else {
            EXPECT_FALSE(rows.force(i));
            EXPECT_EQ(rows.reason(i), row.outcome.notes);
        }
    }
}

TEST_P(EachSheet, a_listed_row_read_again_is_the_row_whole)
{
    const kovsheets::CaseSheet sheet = whole(GetParam());
    const kovcase::ListedRows rows = listed(GetParam());
    ASSERT_EQ(rows.size(), sheet.rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        // A new source for each row, so that reread() starts from the first byte again.
        kovsheets::MemorySource source(GetParam().bytes, 7);
        const kovcore::Expected<kovsheets::CaseRow> again
            = rows.reread(source, GetParam().name, i);
        ASSERT_TRUE(again) << again.error();
        EXPECT_EQ(again->row, sheet.rows[i].row);
        EXPECT_EQ(again->cells, sheet.rows[i].cells);
        // The hash goes into the origin of an opened case, so it has to come out the same from a
        // row read alone as from the whole sheet.
        EXPECT_EQ(kovcase::rowHash(*again), kovcase::rowHash(sheet.rows[i]));
        EXPECT_EQ(again->outcome.computed, sheet.rows[i].outcome.computed);
        EXPECT_EQ(again->outcome.notes, sheet.rows[i].outcome.notes);
    }
}

// Each task's versions, with each of its rows as the case shown in turn (first, middle, last)
// and with none: the same page whether the sheet is read whole or only the task's rows.
TEST_P(EachSheet, a_tasks_versions_read_alone_are_those_of_the_whole_sheet)
{
    const kovsheets::CaseSheet sheet = whole(GetParam());
    std::set<std::string> tasks;
    for (const kovsheets::CaseRow &row : sheet.rows)
        tasks.emplace(row.cell("tarea"));
    for (const std::string &task : tasks) {
        // nullopt stands for no case shown; the loop then adds an origin for each row of the task,
        // those without a result among them. For task A of the first sheet that makes four: none
        // and rows 2, 4 and 5.
        std::vector<std::optional<kovcase::RowOrigin>> origins{std::nullopt};
        for (const kovsheets::CaseRow &row : sheet.rows)
            if (row.cell("tarea") == task)
                origins.push_back(kovcase::RowOrigin{"hoja.csv", row.row, kovcase::rowHash(row)});
        for (const std::optional<kovcase::RowOrigin> &origin : origins) {
            SCOPED_TRACE(task + " shown " + (origin ? std::to_string(origin->row) : "none"));
            const kovcase::TaskVersions expected = kovcase::taskVersions(sheet, task, origin);
            kovsheets::MemorySource source(GetParam().bytes, 7);
            const kovcore::Expected<kovcase::TaskVersions> read
                = kovcase::taskVersions(source, GetParam().name, task, origin);
            ASSERT_TRUE(read) << read.error();
            EXPECT_EQ(read->shown, expected.shown);
            ASSERT_EQ(read->cases.size(), expected.cases.size());
            // A task whose rows all lack a result has no versions, and back() on an empty vector
            // is undefined.
            if (expected.cases.empty())
                continue;
            for (std::size_t i = 0; i < expected.cases.size(); ++i)
                EXPECT_EQ(read->cases[i].details, expected.cases[i].details);
            // The same case leads both pages, so a difference in the text can only come from the
            // versions or from which one is shown.
            const kovcore::ReportCase &current = expected.cases.back();
            EXPECT_EQ(kovcore::plainText(kovcore::reportPage(current, read->cases, read->shown)),
                      kovcore::plainText(
                          kovcore::reportPage(current, expected.cases, expected.shown)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sheets, EachSheet, testing::ValuesIn(sheets),
                         [](const testing::TestParamInfo<Sheet> &param) {
                             return std::string(param.param.name);
                         });

// A row changed in the sheet between the list and the choice is not opened as the row listed.
TEST(ListedRows, a_row_changed_since_it_was_listed_is_not_read_as_it_was)
{
    // Two rows, 2 and 3 in the sheet; the changed copy differs only in the pobjeto of row 3, 12
    // against 14.
    const std::string before = semicolonHeader + "A;x;01/12/2026;70;1,75;10;30;30;90\r\n"
                               + "A;x;02/12/2026;70;1,75;12;30;30;90\r\n";
    kovsheets::MemorySource first(before);
    const kovcore::Expected<kovcase::ListedRows> rows = kovcase::ListedRows::read(first, "h.csv");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    const std::string changed = semicolonHeader + "A;x;01/12/2026;70;1,75;10;30;30;90\r\n"
                                + "A;x;02/12/2026;70;1,75;14;30;30;90\r\n";
    kovsheets::MemorySource second(changed);
    // Index 1 is sheet row 3, the number the message below gives after the file's name.
    const kovcore::Expected<kovsheets::CaseRow> again = rows->reread(second, "h.csv", 1);
    ASSERT_FALSE(again);
    EXPECT_NE(again.error().find("h.csv:3: la hoja ha cambiado"), std::string::npos)
        << again.error();
    kovsheets::MemorySource third(changed);
    // The check is made row by row: a change elsewhere in the sheet does not spoil this one.
    EXPECT_TRUE(rows->reread(third, "h.csv", 0)); // the row that stayed as it was
}

// Long texts, blank lines and many rows: the texts kept for the list run over several blocks,
// and the rows' numbers stop following their places.
TEST(ListedRows, a_long_sheet_keeps_every_rows_texts_and_number)
{
    std::string bytes = semicolonHeader;
    // Used when i is a multiple of 997, 21 rows in all, which makes 4.2 million characters of task
    // texts.
    const std::string longTask(200000, 'x');
    std::vector<std::uint64_t> numbers;
    std::uint64_t line = 2;
    for (int i = 0; i < 20000; ++i) {
        if (i % 777 == 5) {
            bytes += "\r\n;;;;;;;;\r\n";
            line += 2;
        }
        // For i = 5 this is T5;;6/12/2026;70;1,75;6;30;30;90. The day stays within 1 to 28 and
        // pobjeto within 1 to 50.
        bytes += (i % 997 == 0 ? longTask : "T" + std::to_string(i)) + ";;"
                 + std::to_string(i % 28 + 1) + "/12/2026;70;1,75;" + std::to_string(i % 50 + 1)
                 + ";30;30;90\r\n";
        numbers.push_back(line++);
    }
    kovsheets::MemorySource source(bytes);
    const kovcore::Expected<kovcase::ListedRows> rows = kovcase::ListedRows::read(source, "h.csv");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 20000u);
    // ASSERT, so that a fault in the list stops the loop at the first wrong row and is not
    // reported up to 20000 times.
    for (int i = 0; i < 20000; ++i) {
        const auto at = static_cast<std::size_t>(i);
        ASSERT_EQ(rows->task(at), i % 997 == 0 ? longTask : "T" + std::to_string(i));
        ASSERT_EQ(rows->date(at), std::to_string(i % 28 + 1) + "/12/2026");
        ASSERT_EQ(rows->row(at), numbers[at]);
    }
}

} // namespace
