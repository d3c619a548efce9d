// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "sheets/cases.hpp"

#include "sheets/encoding.hpp"
#include "sheets/memory_io.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kovsheets::CaseCells;

// Cells are found by column name, so their order here need not be that of any sheet. The inputs
// are the worked example that gives 281.33 kgf, the decimal is a comma, and "Núñez" makes the
// encoding of a written row visible. It carries no results, so those in an appended row must have
// been worked out.
const CaseCells typicalCase{{"tarea", "A-05"},   {"peso", "70"},       {"estatura", "1,75"},
                            {"pobjeto", "10"},   {"angtronco", "30"},  {"angbrazo", "30"},
                            {"angantbrazo", "90"}, {"evaluador", "Núñez"}};

// Sets `problem` only when reading fails; on success it keeps whatever it held.
std::optional<kovsheets::CaseSheet> read(const std::string &bytes, std::string &problem)
{
    // Seven bytes at a time also splits line ends and multi-byte letters between reads, so the
    // reader has to carry its state across them.
    kovsheets::MemorySource source(bytes, 7); // records cross reads
    kovcore::Expected<kovsheets::CaseSheet> sheet = kovsheets::readCaseSheet(source, "casos.csv");
    if (!sheet) {
        problem = sheet.error();
        return std::nullopt;
    }
    return std::move(*sheet);
}

// The sheet with the row appended reads back with that row last, in the sheet's own form.
struct AppendCase
{
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique in the suite.
    const char *name;
    std::string sheet;
    std::string expectedRow; // the bytes appended
};

class AppendToSheet : public testing::TestWithParam<AppendCase>
{
};

// Checks the row twice: byte for byte, and by reading back the sheet with it appended. The second
// shows what the first cannot, that the row did not run into the old last line.
TEST_P(AppendToSheet, writes_the_row_in_the_sheets_own_form)
{
    std::string problem;
    const auto sheet = read(GetParam().sheet, problem);
    ASSERT_TRUE(sheet) << problem;
    std::vector<std::string> unplaced;
    const std::string row = kovsheets::rowToAppend(*sheet, typicalCase, &unplaced);
    EXPECT_EQ(row, GetParam().expectedRow);

    const auto again = read(GetParam().sheet + row, problem);
    ASSERT_TRUE(again) << problem;
    ASSERT_EQ(again->rows.size(), sheet->rows.size() + 1);
    const kovsheets::CaseRow &last = again->rows.back();
    // Asked for with a capital although the sheets write "tarea": column names are matched
    // regardless of case.
    EXPECT_EQ(last.cell("Tarea"), "A-05");
    EXPECT_TRUE(last.outcome.computed);
    // ResultTexts uses a decimal point whatever the sheet uses; the comma belongs to the row's
    // written form.
    EXPECT_EQ(kovsheets::ResultTexts(last.outcome).force, "281.33");
}

// The first sheet has result columns, so they are filled, and has no evaluador, so that cell is
// left out. In the second the comma separates cells, so decimals take a point, and the row starts
// with the line end the sheet lacked. The third expects "ú" and "ñ" as the single bytes FA and F1.
// Its literals are split because a hex escape takes in every hex digit after it, and "a" and "e"
// are such digits.
INSTANTIATE_TEST_SUITE_P(
    Forms, AppendToSheet,
    testing::Values(
        AppendCase{"semicolons_crlf_results_in_place",
                   "tarea;Peso (kg);estatura;pobjeto;angtronco;angbrazo;angantbrazo;fuerza_kgf;"
                   "conclusion\r\nA-01;62;1,62;4;15;45;120;143,97;x\r\n",
                   "A-05;70;1,75;10;30;30;90;281,33;El levantamiento es peligroso\r\n"},
        AppendCase{"commas_lf_no_line_end_at_the_end",
                   "peso,estatura,pobjeto,angtronco,angbrazo,angantbrazo,tarea\n70,1.75,10,30,"
                   "30,90,A-01",
                   "\n70,1.75,10,30,30,90,A-05\n"},
        AppendCase{"windows_1252_keeps_its_encoding",
                   "tarea;peso;estatura;pobjeto;angtronco;angbrazo;angantbrazo;evaluador\r\n"
                   "A-01;70;1,75;10;30;30;90;Pe\xF1"
                   "a\r\n",
                   "A-05;70;1,75;10;30;30;90;N\xFA\xF1"
                   "ez\r\n"}),
    [](const testing::TestParamInfo<AppendCase> &each) { return std::string(each.param.name); });

// A sheet whose first accent lies past the first 64 KiB: the row appended goes in the sheet's
// own encoding, as kovcalc then reads the whole sheet, old rows and new alike.
struct LateAccentAppend
{
    // Used as the test's name suffix, under the same restriction to letters, digits and
    // underscores.
    const char *name;
    std::string accented; // the sheet's one accent, in its own encoding
    kovsheets::Encoding encoding;
};

class AppendAfterALateAccent : public testing::TestWithParam<LateAccentAppend>
{
};

// The encoding cannot be told from the start of this sheet, where every byte is ASCII and reads
// alike in both encodings. Only the last row decides, so a reader that settled the matter early
// would write the new row wrongly.
TEST_P(AppendAfterALateAccent, appends_in_the_sheets_own_encoding)
{
    std::string sheet = "tarea;evaluador;peso;estatura;pobjeto;angtronco;angbrazo;angantbrazo\r\n";
    // Each row takes 28 to 31 bytes, so 3000 of them come to about 92 KB, well past the 65536 that
    // the next check demands.
    for (int i = 0; i < 3000; ++i)
        sheet += "t" + std::to_string(i) + ";Ana;70;1,75;10;30;30;90\r\n";
    ASSERT_GT(sheet.size(), std::size_t{65536});
    sheet += "u;" + GetParam().accented + ";70;1,75;10;30;30;90\r\n";

    // Hides the function of the same name: this one reads in the source's default portions and
    // hands back the whole result, error included.
    const auto read = [](const std::string &bytes) {
        kovsheets::MemorySource source(bytes);
        return kovsheets::readCaseSheet(source, "casos.csv");
    };
    const auto before = read(sheet);
    ASSERT_TRUE(before) << before.error();
    EXPECT_EQ(before->form.encoding, GetParam().encoding);
    // Cells come out as UTF-8 whichever encoding the sheet has, so both rows of the suite expect
    // the same text.
    EXPECT_EQ(before->rows.back().cell("evaluador"), "Señora Núñez");

    const std::string row = kovsheets::rowToAppend(*before, typicalCase);
    const std::string appended = sheet + row;
    const bool utf8 = GetParam().encoding == kovsheets::Encoding::Utf8;
    // A Windows-1252 row would make a UTF-8 sheet invalid as a whole. The opposite mix-up is not
    // visible here, and is caught by reading the new cell back below.
    EXPECT_EQ(kovsheets::isUtf8(appended), utf8);
    // rfind with position 0 can match only at the start, so this asks whether the row begins with
    // the text.
    EXPECT_EQ(row.rfind(utf8 ? "A-05;Núñez;70;" : "A-05;N\xFA\xF1" "ez;70;", 0), 0u) << row;
    const auto after = read(appended);
    ASSERT_TRUE(after) << after.error();
    EXPECT_EQ(after->form.encoding, GetParam().encoding);
    ASSERT_EQ(after->rows.size(), before->rows.size() + 1);
    // The old accented row, now last but one, must still read the same: appending may not change
    // how earlier rows are decoded.
    EXPECT_EQ(after->rows[after->rows.size() - 2].cell("evaluador"), "Señora Núñez");
    EXPECT_EQ(after->rows.back().cell("evaluador"), "Núñez");
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, AppendAfterALateAccent,
    testing::Values(LateAccentAppend{"windows_1252", "Se\xF1ora N\xFA\xF1" "ez",
                                     kovsheets::Encoding::Windows1252},
                    LateAccentAppend{"utf8", "Señora Núñez", kovsheets::Encoding::Utf8}),
    [](const auto &row) { return std::string(row.param.name); });

// The sheet has just the six input columns, so the name and the evaluator find no place. They are
// reported in the order of the case's cells, so that a caller can say what was not written.
TEST(CaseSheet, names_the_columns_a_row_has_that_the_sheet_lacks)
{
    std::string problem;
    const auto sheet
        = read("peso;estatura;pobjeto;angtronco;angbrazo;angantbrazo\n1;1;1;1;1;1\n", problem);
    ASSERT_TRUE(sheet) << problem;
    std::vector<std::string> unplaced;
    kovsheets::rowToAppend(*sheet, typicalCase, &unplaced);
    EXPECT_EQ(unplaced, (std::vector<std::string>{"tarea", "evaluador"}));
}

// The headers are varied on purpose: capitals, a unit in brackets and the long "Ángulo del tronco"
// must be found under the short names "peso" and "angtronco". The 999 in the result column must be
// passed over for the calculated 281.33.
TEST(CaseSheet, reads_rows_by_column_name_with_results_worked_out_not_read)
{
    std::string problem;
    const auto sheet
        = read("\xEF\xBB\xBF"
               "Tarea;Peso (kg);Estatura (m);pobjeto;Ángulo del tronco;angbrazo;angantbrazo;"
               "fuerza_kgf\n"
               "A-01;70;1,75;10;30;30;90;999\n;;;;;;;\nA-02;70;1,75;diez;30;30;90;\n",
               problem);
    ASSERT_TRUE(sheet) << problem;
    EXPECT_EQ(sheet->form.separator, ';');
    EXPECT_TRUE(sheet->form.byteOrderMark);
    ASSERT_EQ(sheet->rows.size(), 2u); // the blank row is no case
    // Rows count from 1 with the header included, as a spreadsheet shows them. The blank row 3 is
    // dropped but still counted, so A-02 is row 4.
    EXPECT_EQ(sheet->rows[0].row, 2u);
    EXPECT_EQ(sheet->rows[0].cell("peso"), "70");
    EXPECT_EQ(sheet->rows[0].cell("angtronco"), "30");
    EXPECT_EQ(sheet->rows[0].cell("fuerza_kgf"), ""); // a result is not a case's cell
    EXPECT_EQ(kovsheets::ResultTexts(sheet->rows[0].outcome).force, "281.33");
    EXPECT_EQ(sheet->rows[1].row, 4u);
    // A row with an unreadable number stays in the list, uncomputed and with a note naming the
    // column and the text, and does not make the whole sheet fail.
    EXPECT_FALSE(sheet->rows[1].outcome.computed);
    EXPECT_EQ(sheet->rows[1].outcome.notes, "pobjeto: «diez» no es un número");
}

TEST(CaseSheet, refuses_what_is_not_a_sheet_of_cases)
{
    // An empty file, a sheet without most input columns, and text that begins with a UTF-16 mark.
    // The last needs its length given, because a plain literal would end at the first zero byte.
    for (const std::string &bytes : {std::string(), std::string("tarea;peso\nA;70\n"),
                                    std::string("\xFF\xFEp\0e\0", 6)}) {
        std::string problem;
        EXPECT_FALSE(read(bytes, problem));
        // The message must begin with the file's name, which is the name that read() passes in.
        EXPECT_EQ(problem.rfind("casos.csv", 0), 0u) << problem;
    }
}

TEST(CaseSheet, a_new_sheet_reads_back_as_its_one_case)
{
    const std::string bytes = kovsheets::newCaseSheet(typicalCase);
    EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    // The line ends on both sides make this a whole row: the case's cells first, then the results
    // with decimal commas, and an empty last cell before the end.
    EXPECT_NE(bytes.find("\r\nA-05;70;1,75;10;30;30;90;Núñez;281,33;2759;El levantamiento es "
                         "peligroso;7,90;\r\n"),
              std::string::npos)
        << bytes;
    std::string problem;
    const auto sheet = read(bytes, problem);
    ASSERT_TRUE(sheet) << problem;
    ASSERT_EQ(sheet->rows.size(), 1u);
    EXPECT_EQ(sheet->rows[0].cell("evaluador"), "Núñez");
    EXPECT_EQ(sheet->rows[0].outcome.newtons, 2759);
}

} // namespace
