// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "cli/sheet.hpp"

#include "cli/assessment.hpp"
#include "memory.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kovcli::SheetSummary;

// Feeds sheets held in memory to kovcli::runSheet and checks the rows written, the messages, the
// summary and the progress reports. Each sheet test goes through runOn, which gathers all four
// into this struct; where cells matter, the output is parsed again with kovtest::readAll. The last
// part skips sheets and gives six cell texts straight to kovcli::assess, to check the notes that a
// row carries in its last column.
struct SheetRunResult
{
    std::string output;
    std::vector<std::string> messages;
    SheetSummary summary;
    std::vector<std::uint64_t> progress;
};

// With no separator given, runSheet finds it from the header. The callbacks hold a reference to
// the local `run`, which is sound because they are used only while runSheet is working.
SheetRunResult runOn(const std::string &input, std::optional<char> separator = std::nullopt)
{
    SheetRunResult run;
    kovtest::MemorySource source(input, 4093);
    kovtest::StringSink sink;
    kovcli::SheetOutput output(sink);
    kovcli::SheetSettings settings;
    settings.separator = separator;
    settings.report = [&run](const std::string &message) { run.messages.push_back(message); };
    // Only the row count is kept; the first number passed is ignored.
    settings.progress = [&run](std::uint64_t, std::uint64_t rows) { run.progress.push_back(rows); };
    run.summary = kovcli::runSheet(source, "hoja.csv", output, settings);
    // The sink is read only after this flush, so that output still held back is not missed.
    output.flush();
    run.output = sink.bytes;
    return run;
}

// Seven columns, the task and the six inputs. The five result columns follow, so in these sheets
// they are cells 7 to 11.
const std::string header = "tarea;peso;estatura;pobjeto;angtronco;angbrazo;angantbrazo\n";

TEST(Sheet, writes_every_row_with_the_result_columns_even_bad_and_overlong_ones)
{
    // Five rows: a good one, one with a bad number, one 10 bytes or more over the record limit,
    // one with three cells of seven, and another good one.
    const std::string input = header + "a;70;1,75;10;30;30;90\n" + "b;x;1,75;10;30;30;90\n"
                              + std::string(kovcli::maxRecordBytes + 10, 'z') + "\n" + "c;70;1,75\n"
                              + "d;80;1,80;5;20;45;100\n";
    const SheetRunResult run = runOn(input);
    const auto records = kovtest::readAll(run.output, ';');
    ASSERT_EQ(records.size(), 6u); // the header and five rows
    // Short and overlong rows are filled up to 7 + 5 = 12 cells, so the output stays rectangular.
    for (const auto &record : records)
        EXPECT_EQ(record.cells.size(), 12u);
    EXPECT_EQ(records[0].cells[7], "fuerza_kgf");
    EXPECT_EQ(records[0].cells[11], "avisos");
    // The result has a decimal point although the row was typed with commas.
    EXPECT_EQ(records[1].cells[7], "281.33");
    EXPECT_EQ(records[2].cells[7], "");
    EXPECT_EQ(records[2].cells[11], "peso: «x» no es un número");
    // Nothing of an overlong row is carried over, not even its first cell, while the short row
    // below keeps the cells it has.
    EXPECT_EQ(records[3].cells[0], "");
    EXPECT_EQ(records[3].cells[11], "la fila pasa de 1 MiB y no se leyó");
    EXPECT_EQ(records[4].cells[0], "c");
    EXPECT_EQ(records[4].cells[11], "faltan las celdas pobjeto, angtronco, angbrazo, angantbrazo");
    EXPECT_NE(records[5].cells[7], "");

    EXPECT_EQ(run.summary.status, SheetSummary::Status::SomeNotComputed);
    EXPECT_EQ(run.summary.rows, 5u);
    // The rows b, z and c. A row without a result is still counted among the five and still
    // written.
    EXPECT_EQ(run.summary.rowsWithoutResult, 3u);
    EXPECT_EQ(run.messages,
              (std::vector<std::string>{
                  "hoja.csv:3: peso: «x» no es un número",
                  "hoja.csv:4: la fila pasa de 1 MiB y no se leyó",
                  "hoja.csv:5: faltan las celdas pobjeto, angtronco, angbrazo, angantbrazo"}));
}

TEST(Sheet, carries_the_other_columns_in_place_and_finds_the_six_in_any_order)
{
    // The header mixes capitals, blanks around a name and two columns that are not inputs. The
    // quoted cell holds the separator and doubled quotes, and must come back as one cell.
    const SheetRunResult run
        = runOn("Nota; ANGANTBRAZO ;peso;id;Estatura;pobjeto;angtronco;angbrazo\n"
                "\"con ; y \"\"comillas\"\"\";90;70;7;1,75;10;30;30\n");
    const auto records = kovtest::readAll(run.output, ';');
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].cells[0], "con ; y \"comillas\"");
    EXPECT_EQ(records[1].cells[3], "7");
    // Eight input columns here, so the results start at cell 8 instead of 7.
    EXPECT_EQ(records[1].cells[8], "281.33");
    EXPECT_EQ(records[1].cells[9], "2759");
    EXPECT_EQ(records[1].cells[10], "El levantamiento es peligroso");
    EXPECT_EQ(records[1].cells[11], "7.90");
    EXPECT_EQ(records[1].cells[12], "");
    EXPECT_EQ(run.summary.status, SheetSummary::Status::AllComputed);
}

TEST(Sheet, a_header_lacking_columns_computes_nothing_and_names_them)
{
    const SheetRunResult run = runOn("tarea;peso;estatura;pobjeto\nT;70;1,75;10\n");
    EXPECT_EQ(run.summary.status, SheetSummary::Status::Unusable);
    // Not even a header is written when the sheet cannot be used.
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.messages, (std::vector<std::string>{
                                "hoja.csv:1: a la cabecera le faltan las columnas angtronco, "
                                "angbrazo, angantbrazo"}));
}

TEST(Sheet, an_empty_input_is_unusable)
{
    // No bytes, a byte order mark alone, and line ends alone all count as empty.
    for (const std::string input : {"", "\xEF\xBB\xBF", "\n\n", "\r\n"}) {
        const SheetRunResult run = runOn(input);
        // These inputs are invisible when printed, so a failure shows the size instead: 0, 3, 2 or
        // 2.
        EXPECT_EQ(run.summary.status, SheetSummary::Status::Unusable) << input.size();
        EXPECT_EQ(run.output, "");
        // An ASSERT, because the next line reads the first message.
        ASSERT_EQ(run.messages.size(), 1u);
        EXPECT_NE(run.messages[0].find("vacío"), std::string::npos);
    }
}

TEST(Sheet, a_given_separator_is_used_whatever_the_header_looks_like)
{
    const SheetRunResult detected = runOn("peso,estatura,pobjeto,angtronco,angbrazo,angantbrazo\n"
                                          "70,1.75,10,30,30,90\n");
    EXPECT_EQ(detected.summary.status, SheetSummary::Status::AllComputed);
    // Split at semicolons, this header is a single cell, so none of the six columns is found.
    const SheetRunResult forced = runOn("peso,estatura,pobjeto,angtronco,angbrazo,angantbrazo\n"
                                        "70,1.75,10,30,30,90\n",
                                        ';');
    EXPECT_EQ(forced.summary.status, SheetSummary::Status::Unusable);
}

TEST(Sheet, reports_progress_every_few_thousand_rows)
{
    std::string input = header;
    for (int i = 0; i < 10000; ++i)
        input += "t;70;1,75;10;30;30;90\n";
    const SheetRunResult run = runOn(input);
    // A report comes every 4096 rows. The next would be at 12288, past the end, and the last row
    // brings no report of its own.
    EXPECT_EQ(run.progress, (std::vector<std::uint64_t>{4096, 8192}));
    EXPECT_EQ(run.summary.rows, 10000u);
}

struct NoteCase
{
    const char *name;
    // In a fixed order: peso, estatura, pobjeto, angtronco, angbrazo, angantbrazo.
    std::array<std::string_view, 6> texts;
    bool computed;
    // One note for each changed or unreadable cell, in the order of `texts`, joined with "; ".
    std::string notes;
};

// A value out of range is held at the bound and still computed, even 1e999, which no double can
// hold. Text that is no number, or an empty cell, stops the computation, and the notes then list
// each such cell and not just the first. A note repeats the text as typed, so 45,6 keeps its
// comma. Halves go to the even degree: 10.5 gives 10. Long text is cut to 39 characters and an
// ellipsis.
const NoteCase noteCases[] = {
    {"inside_every_range", {"70", "1.75", "10", "30", "30", "90"}, true, ""},
    {"kept_as_typed_with_zeros", {"040", "1.40", "1.0", "30", "30", " 90 "}, true, ""},
    {"object_held", {"70", "1.75", "60", "30", "30", "90"}, true, "pobjeto: 60 → 50"},
    {"every_bound",
     {"200", "3", "0", "-1", "181", "7"},
     true,
     "peso: 200 → 150; estatura: 3 → 2.1; pobjeto: 0 → 1; angtronco: -1 → 1; angbrazo: 181 → "
     "180; angantbrazo: 7 → 10"},
    {"forearm_rounded_halves_to_even",
     {"70", "1.75", "10", "30", "30", "10.5"},
     true,
     "angantbrazo: 10.5 → 10"},
    {"forearm_rounded_up",
     {"70", "1.75", "10", "30", "30", "45,6"},
     true,
     "angantbrazo: 45,6 → 46"},
    {"too_large_for_a_double",
     {"1e999", "1.75", "10", "30", "30", "90"},
     true,
     "peso: 1e999 → 150"},
    {"not_numbers",
     {"setenta", "1.75", "", "30", " ", "1.2.3"},
     false,
     "peso: «setenta» no es un número; pobjeto: celda vacía; angbrazo: celda vacía; angantbrazo: "
     "«1.2.3» no es un número"},
    {"long_text_cut_short",
     {"70", "1.75", "10", "30", "30", "ángulo muy muy muy muy muy muy largo, sin número"},
     false,
     "angantbrazo: «ángulo muy muy muy muy muy muy largo, s…» no es un número"},
};

class RowNotes : public testing::TestWithParam<NoteCase>
{
};

TEST_P(RowNotes, say_what_was_held_or_why_there_is_no_result)
{
    kovcli::Outcome outcome;
    kovcli::assess(GetParam().texts, outcome);
    EXPECT_EQ(outcome.computed, GetParam().computed);
    EXPECT_EQ(outcome.notes, GetParam().notes);
}

INSTANTIATE_TEST_SUITE_P(Table, RowNotes, testing::ValuesIn(noteCases),
                         [](const auto &row) { return std::string(row.param.name); });

} // namespace
