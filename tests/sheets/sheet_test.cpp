// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "sheets/sheet.hpp"

#include "sheets/row.hpp"
#include "memory.hpp"

#include <gtest/gtest.h>

#include "entry/number.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kovsheets::SheetSummary;
using kovtest::cellNamed;

// Tests whole sheets run through runSheet, and single rows through evaluateRow and RowEvaluator.
// Most tests build the sheet as text and give it to runOn, which keeps the output, messages,
// progress and summary of one sheet, or to runAll, which sends several through one SheetOutput.
// The output is then compared byte for byte, or read back with readAll and looked up by column
// name. Together they pin that rows keep their place, that separator, line end and encoding come
// back as they came, and that a row without a result says why.
std::string cell(const std::vector<kovtest::ReadRecord> &records, std::size_t row,
                 std::string_view name)
{
    return cellNamed(records, row, name);
}

struct SheetRunResult
{
    std::string output;
    std::vector<std::string> messages;
    SheetSummary summary;
    // The row counts passed to the progress callback, in order of the calls; its other argument is
    // dropped.
    std::vector<std::uint64_t> progress;
};

// With no separator given, runSheet works it out from the sheet.
SheetRunResult runOn(const std::string &input, std::optional<char> separator = std::nullopt)
{
    SheetRunResult run;
    // Reads of 4093 bytes, so that a long sheet is cut in the middle of rows, cells and
    // characters.
    kovtest::MemorySource source(input, 4093);
    kovtest::StringSink sink;
    kovsheets::SheetOutput output(sink);
    kovsheets::SheetSettings settings;
    settings.separator = separator;
    // Both callbacks write into `run` by reference, which holds because runSheet is called while
    // `run` is alive.
    settings.report = [&run](const std::string &message) { run.messages.push_back(message); };
    settings.progress = [&run](std::uint64_t, std::uint64_t rows) { run.progress.push_back(rows); };
    run.summary = kovsheets::runSheet(source, "hoja.csv", output, settings);
    // The output may still hold bytes back, so it is flushed before the sink is copied.
    output.flush();
    run.output = sink.bytes;
    return run;
}

// Seven columns: tarea, which is carried along, and the six that are needed for a result. Ends in
// a line feed, so rows can be added straight after it.
const std::string header = "tarea;peso;estatura;pobjeto;angtronco;angbrazo;angantbrazo\n";

TEST(Sheet, writes_every_row_with_the_result_columns_even_bad_and_overlong_ones)
{
    // Of the five rows, b has a weight that is no number, the third is one cell of more than
    // maxRecordBytes, and c stops after three cells. The good row d comes last, to show that none
    // of them throws the reading off.
    const std::string input = header + "a;70;1,75;10;30;30;90\n" + "b;x;1,75;10;30;30;90\n"
                              + std::string(kovsheets::maxRecordBytes + 10, 'z') + "\n" + "c;70;1,75\n"
                              + "d;80;1,80;5;20;45;100\n";
    const SheetRunResult run = runOn(input);
    const auto records = kovtest::readAll(run.output, ';');
    ASSERT_EQ(records.size(), 6u); // the header and five rows
    // Any record, short, overlong or good, has to come out with the seven cells of the header plus
    // the result columns; otherwise the results would stand under the wrong names.
    const std::size_t headerCells = kovtest::readAll(header, ';').front().cells.size();
    for (const auto &record : records)
        EXPECT_EQ(record.cells.size(), headerCells + kovsheets::outputColumnCount);
    // A sheet separated by semicolons that uses the decimal comma gets its results with a comma as
    // well.
    EXPECT_EQ(cell(records, 1, "fuerza_kgf"), "281,33");
    EXPECT_EQ(cell(records, 2, "fuerza_kgf"), "");
    EXPECT_EQ(cell(records, 2, "avisos"), "peso: «x» no es un número");
    // The single cell of this row is itself over the limit, so there is no cell that fits and the
    // first one is empty.
    EXPECT_EQ(records[3].cells[0], "");
    EXPECT_EQ(cell(records, 3, "avisos"),
              "la fila pasa de 1 MiB y no se calcula; se copian las celdas que caben");
    EXPECT_EQ(records[4].cells[0], "c");
    EXPECT_EQ(cell(records, 4, "avisos"),
              "faltan las celdas pobjeto, angtronco, angbrazo, angantbrazo");
    EXPECT_NE(cell(records, 5, "fuerza_kgf"), "");

    EXPECT_EQ(run.summary.status, SheetSummary::Status::SomeNotComputed);
    EXPECT_EQ(run.summary.rows, 5u);
    EXPECT_EQ(run.summary.rowsWithoutResult, 3u);
    // Rows are counted with the header as row 1, so b, the second row of data, is hoja.csv:3. The
    // text after the number is the one in the avisos cell.
    EXPECT_EQ(run.messages,
              (std::vector<std::string>{
                  "hoja.csv:3: peso: «x» no es un número",
                  "hoja.csv:4: la fila pasa de 1 MiB y no se calcula; se copian las celdas que "
                  "caben",
                  "hoja.csv:5: faltan las celdas pobjeto, angtronco, angbrazo, angantbrazo"}));
}

TEST(Sheet, carries_the_other_columns_in_place_and_finds_the_six_in_any_order)
{
    // Column names are found whatever their case and the blanks around them, as " ANGANTBRAZO "
    // shows, and wherever they stand. Nota and id are not needed for a result and are only
    // carried.
    const SheetRunResult run
        = runOn("Nota; ANGANTBRAZO ;peso;id;Estatura;pobjeto;angtronco;angbrazo\n"
                "\"con ; y \"\"comillas\"\"\";90;70;7;1,75;10;30;30\n");
    const auto records = kovtest::readAll(run.output, ';');
    ASSERT_EQ(records.size(), 2u);
    // The cell holds the separator and quotes, so this also shows that it was quoted again on the
    // way out.
    EXPECT_EQ(records[1].cells[0], "con ; y \"comillas\"");
    EXPECT_EQ(records[1].cells[3], "7");
    EXPECT_EQ(cell(records, 1, "fuerza_kgf"), "281,33");
    EXPECT_EQ(cell(records, 1, "fuerza_n"), "2759");
    EXPECT_EQ(cell(records, 1, "conclusion"), "El levantamiento es peligroso");
    EXPECT_EQ(cell(records, 1, "peso_max_seguro_kg"), "7,90");
    EXPECT_EQ(cell(records, 1, "avisos"), "");
    EXPECT_EQ(run.summary.status, SheetSummary::Status::AllComputed);
}

TEST(Sheet, a_header_lacking_columns_computes_nothing_and_names_them)
{
    const SheetRunResult run = runOn("tarea;peso;estatura;pobjeto\nT;70;1,75;10\n");
    EXPECT_EQ(run.summary.status, SheetSummary::Status::Unusable);
    // Not even the header is written, since the sheet is refused before any row.
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.messages, (std::vector<std::string>{
                                "hoja.csv:1: a la cabecera le faltan las columnas angtronco, "
                                "angbrazo, angantbrazo"}));
}

TEST(Sheet, an_empty_input_is_unusable)
{
    // A byte-order mark alone, or line ends alone, count as empty too.
    for (const std::string input : {"", "\xEF\xBB\xBF", "\n\n", "\r\n"}) {
        const SheetRunResult run = runOn(input);
        EXPECT_EQ(run.summary.status, SheetSummary::Status::Unusable) << input.size();
        EXPECT_EQ(run.output, "");
        ASSERT_EQ(run.messages.size(), 1u);
        EXPECT_NE(run.messages[0].find("vacío"), std::string::npos);
    }
}

TEST(Sheet, a_given_separator_is_used_whatever_the_header_looks_like)
{
    const SheetRunResult detected = runOn("peso,estatura,pobjeto,angtronco,angbrazo,angantbrazo\n"
                                          "70,1.75,10,30,30,90\n");
    EXPECT_EQ(detected.summary.status, SheetSummary::Status::AllComputed);
    // Split at ';', this header is a single cell that names no column, so the same sheet that has
    // just been computed is now unusable.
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
    // Progress comes once per 4096 rows. The last 1808 of the 10000 bring no further call, so a
    // caller has to take the final count from the summary.
    EXPECT_EQ(run.progress, (std::vector<std::uint64_t>{4096, 8192}));
    EXPECT_EQ(run.summary.rows, 10000u);
}

// Several sheets through one output, as one run of kovcalc writes them.
std::string runAll(const std::vector<std::string> &inputs, std::vector<std::string> &messages,
                   const kovsheets::SheetSettings &base = {},
                   kovsheets::OutputFormat format = kovsheets::OutputFormat::Csv)
{
    kovtest::StringSink sink;
    kovsheets::SheetOutput output(sink, format);
    // Works on a copy, so the caller's settings stay as they are; a `report` set in `base` is
    // replaced by the one that fills `messages`.
    kovsheets::SheetSettings settings = base;
    settings.report = [&messages](const std::string &message) { messages.push_back(message); };
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        // Each sheet has its own source, but `output` is shared, and that is what makes the later
        // ones follow the first. The names hoja1.csv, hoja2.csv and so on are those expected in
        // the messages.
        kovtest::MemorySource source(inputs[i], 997);
        kovsheets::runSheet(source, "hoja" + std::to_string(i + 1) + ".csv", output, settings);
    }
    // Flushed once, after the last sheet. Messages are added to the caller's vector, which is not
    // emptied first.
    output.flush();
    return sink.bytes;
}

TEST(Sheet, a_line_over_one_mebibyte_keeps_the_cells_that_fit)
{
    // The eighth cell alone takes maxRecordBytes, so the line is over the limit while its first
    // seven cells are well within it. Those are copied, but the row is not computed, although the
    // six values are there.
    const std::string input = header + "a;70;1,75;10;30;30;90;"
                              + std::string(kovsheets::maxRecordBytes, 'n') + "\n"
                              + "b;70;1,75;10;30;30;90\n";
    const SheetRunResult run = runOn(input);
    const auto records = kovtest::readAll(run.output, ';');
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].cells[0], "a");
    EXPECT_EQ(records[1].cells[6], "90");
    EXPECT_EQ(cell(records, 1, "fuerza_kgf"), ""); // no result
    EXPECT_EQ(cell(records, 1, "avisos"),
              "la fila pasa de 1 MiB y no se calcula; se copian las celdas que caben");
    EXPECT_EQ(cell(records, 2, "fuerza_kgf"), "281,33");
    EXPECT_EQ(run.summary.rowsWithoutResult, 1u);
}

TEST(Sheet, a_quote_that_never_closes_is_said_and_takes_no_row_after_it)
{
    // More than maxRecordBytes follow the opening quote and no other quote ever comes, so the
    // quote is taken as a stray one.
    const SheetRunResult run = runOn(header + "\"a;70;1,75;10;30;30;90\n"
                                     + std::string(kovsheets::maxRecordBytes + 10, 'x')
                                     + "\nb;70;1,75;10;30;30;90\n");
    const auto records = kovtest::readAll(run.output, ';');
    ASSERT_EQ(records.size(), 4u);
    // The whole first line becomes one cell with its quote kept: the semicolons after the quote
    // separate nothing.
    EXPECT_EQ(records[1].cells[0], "\"a;70;1,75;10;30;30;90");
    // rfind with position 0 asks whether the text starts this way, and leaves the rest of the
    // message free.
    EXPECT_EQ(cell(records, 1, "avisos").rfind("unas comillas que se abren en esta fila no se "
                                               "cierran nunca",
                                               0),
              0u);
    EXPECT_EQ(records[3].cells[0], "b");
    EXPECT_EQ(cell(records, 3, "fuerza_kgf"), "281,33");
    // The row with the quote, the line of x's and b: none was lost inside the quotes.
    EXPECT_EQ(run.summary.rows, 3u);
}

TEST(Sheet, names_a_row_as_a_spreadsheet_does_and_the_line_where_they_differ)
{
    const SheetRunResult run = runOn("nota;peso;estatura;pobjeto;angtronco;angbrazo;angantbrazo\n"
                                     "\n"
                                     "\"tres\nlíneas\nde nota\";x;1,75;10;30;30;90\n"
                                     "b;y;1,75;10;30;30;90\n");
    EXPECT_EQ(run.messages,
              (std::vector<std::string>{"hoja.csv:3: peso: «x» no es un número",
                                        "hoja.csv:4 (línea 6): peso: «y» no es un número"}));
}

TEST(Sheet, blank_rows_are_written_empty_without_a_message_or_a_failure)
{
    // One row has nothing but separators, the other a space and a tab in its cells; both count as
    // blank.
    const SheetRunResult run = runOn(header + "a;70;1,75;10;30;30;90\n;;;;;;\n ;\t;;;;;\n");
    EXPECT_EQ(run.summary.status, SheetSummary::Status::AllComputed);
    EXPECT_EQ(run.summary.blankRows, 2u);
    EXPECT_TRUE(run.messages.empty());
    const auto records = kovtest::readAll(run.output, ';');
    ASSERT_EQ(records.size(), 4u);
    // A row of separators comes out as wide as the header with the result columns added, and the
    // space and the tab are not carried over.
    const std::vector<std::string> empty(records[0].cells.size(), "");
    EXPECT_EQ(records[2].cells, empty);
    EXPECT_EQ(records[3].cells, empty);
}

TEST(Sheet, its_own_output_gets_the_result_columns_replaced_in_place)
{
    const SheetRunResult first = runOn(header + "a;70;1,75;10;30;30;90\n");
    const SheetRunResult second = runOn(first.output);
    // Running a result through again changes nothing: the result columns are found by name and
    // filled in place, not added a second time.
    EXPECT_EQ(second.output, first.output);
    // Result columns anywhere, some missing: those there stay there, the others follow.
    const SheetRunResult moved
        = runOn("avisos;peso;estatura;pobjeto;angtronco;angbrazo;angantbrazo;"
                "fuerza_kgf\nviejo;70;1,75;200;30;30;90;1\n");
    const auto records = kovtest::readAll(moved.output, ';');
    ASSERT_EQ(records.size(), 2u);
    // avisos and fuerza_kgf keep the places they had in the input; the three that were missing
    // follow at the end.
    EXPECT_EQ(records[0].cells,
              (std::vector<std::string>{"avisos", "peso", "estatura", "pobjeto", "angtronco",
                                        "angbrazo", "angantbrazo", "fuerza_kgf", "fuerza_n",
                                        "conclusion", "peso_max_seguro_kg"}));
    // The old texts "viejo" and "1" are overwritten. The distance of 200 is held at 50 and the
    // force is worked out from that.
    EXPECT_EQ(cell(records, 1, "avisos"), "pobjeto: 200 → 50");
    EXPECT_EQ(cell(records, 1, "fuerza_kgf"), "879,42");
}

TEST(Sheet, messages_stop_after_the_limit_with_one_line_for_the_rest)
{
    std::string input = header;
    for (int i = 0; i < 25; ++i)
        input += "t;x;1,75;10;30;30;90\n";
    std::vector<std::string> messages;
    kovsheets::SheetSettings settings;
    // With 25 bad rows and a limit of 3, three messages are given and one more line counts the
    // other 22.
    settings.rowMessageLimit = 3;
    runAll({input}, messages, settings);
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "hoja1.csv:2: peso: «x» no es un número",
                            "hoja1.csv:3: peso: «x» no es un número",
                            "hoja1.csv:4: peso: «x» no es un número",
                            "hoja1.csv: 22 filas más sin resultado; los motivos están en la "
                            "columna avisos"}));
    messages.clear();
    // With row messages off, the closing line with the count goes too, but the output is not
    // touched: the last row still says its reason in avisos.
    settings.rowMessages = false;
    const std::string output = runAll({input}, messages, settings);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(cell(kovtest::readAll(output, ';'), 25, "avisos"), "peso: «x» no es un número");
}

TEST(Sheets, several_make_one_sheet_in_the_first_ones_form)
{
    std::vector<std::string> messages;
    // The first sheet has a byte-order mark, semicolons, CR LF and decimal commas. The second
    // differs in all four, and writes "Peso (kg)" for peso, yet counts as having the same columns.
    const std::string output
        = runAll({"\xEF\xBB\xBFtarea;peso;estatura;pobjeto;angtronco;angbrazo;angantbrazo\r\n"
                  "a;70;1,75;10;30;30;90\r\n",
                  "tarea,Peso (kg),estatura,pobjeto,angtronco,angbrazo,angantbrazo\n"
                  "\"b, c\",70,1.75,60,30,30,90\n"},
                 messages);
    EXPECT_TRUE(messages.empty());
    // There is one header, the first sheet's. In the second sheet's row 1.75 becomes 1,75, and the
    // cell "b, c" loses its quotes, as a comma separates nothing here.
    EXPECT_EQ(output,
              "\xEF\xBB\xBFtarea;peso;estatura;pobjeto;angtronco;angbrazo;angantbrazo;fuerza_kgf;"
              "fuerza_n;conclusion;peso_max_seguro_kg;avisos\r\n"
              "a;70;1,75;10;30;30;90;281,33;2759;El levantamiento es peligroso;7,90;\r\n"
              "b, c;70;1,75;60;30;30;90;879,42;8624;El levantamiento es peligroso;7,90;pobjeto: 60 "
              "→ 50\r\n");
}

TEST(Sheets, a_later_one_with_other_columns_writes_nothing_and_names_both_headers)
{
    std::vector<std::string> messages;
    const std::string first = "tarea,peso,estatura,pobjeto,angtronco,angbrazo,angantbrazo\n"
                              "a,70,1.75,10,30,30,90\n";
    // The second sheet lacks tarea. Its six needed columns are there, but its cells would not line
    // up under the first header.
    const std::string output = runAll(
        {first, "peso,estatura,pobjeto,angtronco,angbrazo,angantbrazo\n70,1.75,10,30,30,90\n"},
        messages);
    std::vector<std::string> alone;
    // Compared with a run of the first sheet alone, which shows that the refused sheet left no
    // byte behind.
    EXPECT_EQ(output, runAll({first}, alone));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("hoja2.csv: sus columnas («peso,estatura,pobjeto,angtronco,"
                               "angbrazo,angantbrazo») no son las de hoja1.csv («tarea,peso,"),
              std::string::npos)
        << messages[0];
}

TEST(Sheets, a_windows_1252_sheet_after_a_utf8_one_is_written_in_utf8)
{
    std::vector<std::string> messages;
    // The second sheet has ñ as the single byte F1, the Windows-1252 form. The output has already
    // begun in UTF-8, so the cell has to be converted to match it.
    const std::string output = runAll(
        {"tarea;peso;estatura;pobjeto;angtronco;angbrazo;angantbrazo\nniño;70;1,75;10;30;30;90\n",
         "tarea;peso;estatura;pobjeto;angtronco;angbrazo;angantbrazo\nni\xF1o;80;2,3;10;30;30;"
         "90\n"},
        messages);
    const auto records = kovtest::readAll(output, ';');
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[2].cells[0], "niño");
    EXPECT_EQ(cell(records, 2, "avisos"), "estatura: 2,3 → 2,1");
}

// Chunks of a header-less sheet, cut at any line, give the whole sheet's rows.
class HeaderlessChunks : public testing::TestWithParam<std::size_t>
{
};

TEST_P(HeaderlessChunks, joined_give_the_whole_sheets_rows)
{
    std::vector<std::string> lines;
    // Mixes kinds of rows. Where i is a multiple of 7 the object distance is the word "diez", so
    // the row has no result; the last three go over the bounds with weights of 151, 154 and 157
    // and arms of 185, 190 and 195.
    for (int i = 0; i < 40; ++i)
        lines.push_back("t" + std::to_string(i) + ";" + std::to_string(40 + 3 * i) + ";1,"
                        + std::to_string(40 + i) + ";" + (i % 7 == 0 ? "diez" : "10") + ";30;"
                        + std::to_string(5 * i) + ";90\n");
    // A blank row. With one line per chunk it is a chunk by itself, with no value to tell its form
    // by.
    lines[5] = ";;;;;;\n";
    kovsheets::SheetSettings settings;
    // The names stand in for the missing header and are matched to cells by position. The output
    // has no header either, which is why the joined chunks can equal the whole.
    settings.columnsWithoutHeader = std::vector<std::string>{
        "tarea", "peso", "estatura", "pobjeto", "angtronco", "angbrazo", "angantbrazo"};
    std::string whole;
    for (const std::string &line : lines)
        whole += line;
    std::vector<std::string> messages;
    const std::string expected = runAll({whole}, messages, settings);

    const std::size_t linesPerChunk = GetParam();
    std::string joined;
    // The last chunk may be shorter: 40 lines cut by 13 give three chunks of 13 and one of 1.
    for (std::size_t start = 0; start < lines.size(); start += linesPerChunk) {
        std::string chunk;
        for (std::size_t i = start; i < std::min(lines.size(), start + linesPerChunk); ++i)
            chunk += lines[i];
        joined += runAll({chunk}, messages, settings);
    }
    // Equal byte for byte, so a chunk must come to the same separator, decimal mark and line end
    // as the whole sheet does.
    EXPECT_EQ(joined, expected);
    // As many records as lines: no header was added and no row was lost.
    EXPECT_EQ(kovtest::readAll(expected, ';').size(), lines.size());
}

// 40 puts all the lines in one chunk, and 1 makes a run of every line.
INSTANTIATE_TEST_SUITE_P(LinesPerChunk, HeaderlessChunks, testing::Values(1, 2, 3, 7, 13, 40));

TEST(Json, writes_one_object_a_row_with_numbers_as_numbers)
{
    std::vector<std::string> messages;
    const std::string output
        = runAll({"tarea;peso;estatura;pobjeto;angtronco;angbrazo;angantbrazo\n"
                  "\"a \"\"b\"\"\";70;1,75;60;30;30;90\nc;x;1,75;10;30;30;90\n;;;;;;\n"},
                 messages, {}, kovsheets::OutputFormat::Json);
    // The decimal comma becomes a period, since JSON allows no other mark, and 7.90 keeps its
    // zero. A cell that is not a number stays a string, as the "x" does. Results that could not be
    // worked out are null, while avisos stays a string. The blank row gives no object.
    EXPECT_EQ(output, "{\"tarea\":\"a \\\"b\\\"\",\"peso\":70,\"estatura\":1.75,\"pobjeto\":60,"
                      "\"angtronco\":30,\"angbrazo\":30,\"angantbrazo\":90,\"fuerza_kgf\":879.42,"
                      "\"fuerza_n\":8624,\"conclusion\":\"El levantamiento es peligroso\","
                      "\"peso_max_seguro_kg\":7.90,\"avisos\":\"pobjeto: 60 → 50\"}\n"
                      "{\"tarea\":\"c\",\"peso\":\"x\",\"estatura\":1.75,\"pobjeto\":10,"
                      "\"angtronco\":30,\"angbrazo\":30,\"angantbrazo\":90,\"fuerza_kgf\":null,"
                      "\"fuerza_n\":null,\"conclusion\":null,\"peso_max_seguro_kg\":null,"
                      "\"avisos\":\"peso: «x» no es un número\"}\n");
}

struct NoteCase
{
    const char *name;
    // In the order peso, estatura, pobjeto, angtronco, angbrazo, angantbrazo, as they stand in the
    // cells.
    kovsheets::RowTexts texts;
    bool computed;
    std::string notes;
    // The mark used to write numbers in the notes, not the one typed numbers must have: "45,6" is
    // read under '.' too, and told as 45.6.
    char decimalMark = '.';
};

// A value out of range is held at the nearest bound and noted; the forearm is also rounded to a
// whole number. When a value cannot be read there is no result, and then only the reasons are
// given: beside "x" for the weight, the height of 3 goes without a note.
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
    {"forearm_rounded_up_with_the_period_of_a_comma_sheet",
     {"70", "1.75", "10", "30", "30", "45,6"},
     true,
     "angantbrazo: 45.6 → 46"},
    {"held_with_the_decimal_comma_of_a_semicolon_sheet",
     {"70", "2.3", "10", "30", "30", "45,6"},
     true,
     "estatura: 2,3 → 2,1; angantbrazo: 45,6 → 46",
     ','},
    {"too_large_for_a_double",
     {"1e999", "1.75", "10", "30", "30", "90"},
     true,
     "peso: 1e999 → 150"},
    {"not_numbers",
     {"setenta", "1.75", "", "30", " ", "1.2.3"},
     false,
     "peso: «setenta» no es un número; pobjeto: celda vacía; angbrazo: celda vacía; angantbrazo: "
     "«1.2.3» no es un número"},
    {"not_a_number_beside_a_held_one",
     {"x", "3", "10", "30", "30", "90"},
     false,
     "peso: «x» no es un número"},
    // Characters that show nothing are shown and named: they are why the value is refused.
    {"invisible_characters_named",
     {"70\xC2\xA0", "1.75\f", "\xEF\xBB\xBF" "10", "30", "30", "90"},
     false,
     "peso: «70␣» no es un número (␣ es U+00A0, espacio de no separación); estatura: «1.75¤» no "
     "es un número (¤ es U+000C, salto de página); pobjeto: «¤10» no es un número (¤ es U+FEFF, "
     "marca de orden de bytes o BOM)"},
    {"long_text_cut_short",
     {"70", "1.75", "10", "30", "30", "ángulo muy muy muy muy muy muy largo, sin número"},
     false,
     "angantbrazo: «ángulo muy muy muy muy muy muy largo, si…» no es un número"},
};

class RowNotes : public testing::TestWithParam<NoteCase>
{
};

TEST_P(RowNotes, say_what_was_held_or_why_there_is_no_result)
{
    kovsheets::RowOutcome outcome;
    kovsheets::evaluateRow(GetParam().texts, GetParam().decimalMark, outcome);
    EXPECT_EQ(outcome.computed, GetParam().computed);
    // Compared in full, so the order of the notes and the "; " between them are fixed as well.
    EXPECT_EQ(outcome.notes, GetParam().notes);
}

INSTANTIATE_TEST_SUITE_P(Table, RowNotes, testing::ValuesIn(noteCases),
                         [](const auto &row) { return std::string(row.param.name); });

// An evaluator is meant to be used for row after row, so what it keeps from one must not show in
// the next. Each case is run after each case of the table, itself included, and compared with a
// fresh evaluation.
TEST_P(RowNotes, are_the_same_from_an_evaluator_that_worked_out_any_row_before)
{
    kovsheets::RowOutcome fresh;
    kovsheets::evaluateRow(GetParam().texts, GetParam().decimalMark, fresh);
    for (const NoteCase &before : noteCases) {
        // A new evaluator for each earlier row, so that a difference can be put down to that one
        // row. The outcome is reused as well: notes left in it from the first call would show in
        // the second.
        kovsheets::RowEvaluator evaluator;
        kovsheets::RowOutcome outcome;
        evaluator.evaluate(before.texts, before.decimalMark, outcome);
        evaluator.evaluate(GetParam().texts, GetParam().decimalMark, outcome);
        EXPECT_EQ(outcome.computed, fresh.computed) << "after " << before.name;
        EXPECT_EQ(outcome.notes, fresh.notes) << "after " << before.name;
        // Compared even when the row was not computed, unlike the force and the newtons below.
        EXPECT_EQ(outcome.heaviestSafeHundredths, fresh.heaviestSafeHundredths)
            << "after " << before.name;
        if (fresh.computed) { // else no cell shows them
            EXPECT_EQ(outcome.force, fresh.force) << "after " << before.name;
            EXPECT_EQ(outcome.newtons, fresh.newtons) << "after " << before.name;
        }
    }
}

} // namespace

namespace {

// A sheet's physical lines, split at `lineEnd` (a CR LF's CR kept off).
std::vector<std::string> physicalLines(const std::string &bytes, const std::string &lineEnd)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Splits at line ends without regard to quotes, so a quoted cell over two lines gives two
    // entries. "a\n\nb" gives "a", "" and "b".
    for (std::size_t at = bytes.find(lineEnd); at != std::string::npos;
         at = bytes.find(lineEnd, start)) {
        lines.push_back(bytes.substr(start, at - start));
        start = at + lineEnd.size();
    }
    // Text after the last line end is a line too, but a line end at the very end adds no empty
    // one: "a\n" is one line.
    if (start < bytes.size())
        lines.push_back(bytes.substr(start));
    return lines;
}

struct AlignmentCase
{
    const char *name;
    std::string input;
    // Used to split the input and the output for the comparison. It is not told to runSheet, which
    // has to find it out.
    std::string lineEnd;
};

// In the Latin of the cells, "escrito" marks the first cell beyond the header's width, which the
// test below looks for.
const AlignmentCase alignmentCases[] = {
    {"blank_lines_anywhere",
     "\ntarea;peso;estatura;pobjeto;angtronco;angbrazo;angantbrazo\n\na;70;1,75;10;30;30;90\n\n\n"
     "b;62;1,62;4;15;45;120\n\n",
     "\n"},
    {"extra_cells_and_a_blank_row",
     "tarea;peso;estatura;pobjeto;angtronco;angbrazo;angantbrazo\n"
     "a;70;1,75;10;30;30;90;escrito;a mano\n;;;;;;\n\nb;62;1,62;4;15;45;120;;\n",
     "\n"},
    {"quoted_cells_over_several_lines",
     "tarea;nota;peso;estatura;pobjeto;angtronco;angbrazo;angantbrazo\r\n"
     "a;\"dos\r\nlíneas\";70;1,75;10;30;30;90\r\n\r\nb;\"tres\r\n\r\nlíneas\";62;1,62;4;15;45;120\r\n",
     "\r\n"},
    {"carriage_returns_alone",
     "tarea,peso,estatura,pobjeto,angtronco,angbrazo,angantbrazo\ra,70,1.75,10,30,30,90\r\r"
     "b,62,1.62,4,15,45,120\r",
     "\r"},
    {"two_carriage_returns_and_a_line_feed",
     "tarea;nota;peso;estatura;pobjeto;angtronco;angbrazo;angantbrazo\r\r\n"
     "a;\"dos\r\r\nlíneas\";70;1,75;10;30;30;90\r\r\n\r\r\nb;;62;1,62;4;15;45;120\r\r\n",
     "\r\r\n"},
    {"a_separator_line_first",
     "sep=;\ntarea;peso;estatura;pobjeto;angtronco;angbrazo;angantbrazo\na;70;1,75;10;30;30;90\n",
     "\n"},
};

class LineAlignment : public testing::TestWithParam<AlignmentCase>
{
};

// Pasting the result columns beside the original puts every answer beside its own task: line N
// of the output is line N of the input, begun with the same text, blank where it was blank.
TEST_P(LineAlignment, output_line_n_is_input_line_n)
{
    const AlignmentCase &c = GetParam();
    const SheetRunResult run = runOn(c.input);
    const std::vector<std::string> in = physicalLines(c.input, c.lineEnd);
    const std::vector<std::string> out = physicalLines(run.output, c.lineEnd);
    // An ASSERT, because out[line] is read for each line of the input. A difference here means
    // that a line was added or dropped.
    ASSERT_EQ(out.size(), in.size()) << run.output;
    for (std::size_t line = 0; line < in.size(); ++line) {
        if (in[line].empty()) {
            EXPECT_EQ(out[line], "") << "line " << line + 1;
            continue;
        }
        // The row's own text, up to its last cell that is not blank, comes first.
        std::string own = in[line];
        // Separators at the end are taken off because the output need not have them in the same
        // place: the results come before the extra cells. A row of separators only is left empty,
        // and then any output line passes.
        while (!own.empty() && (own.back() == ';' || own.back() == ','))
            own.pop_back();
        // The cells beyond the header's width are moved after the results, so the text is compared
        // only up to "escrito". Where that word is not found, substr takes the whole text.
        const std::string ownStart = own.substr(0, own.find("escrito"));
        EXPECT_EQ(out[line].rfind(ownStart, 0), 0u) << "line " << line + 1 << ": " << out[line];
    }
}

INSTANTIATE_TEST_SUITE_P(Table, LineAlignment, testing::ValuesIn(alignmentCases),
                         [](const testing::TestParamInfo<AlignmentCase> &each) {
                             return std::string(each.param.name);
                         });

// Each way lines end is read as one line end, and written back the same way.
TEST(LineEnds, are_read_as_one_and_written_as_they_came)
{
    const struct
    {
        std::string end;
        kovsheets::LineEnd read;
    } ends[] = {{"\n", kovsheets::LineEnd::Lf},
                {"\r\n", kovsheets::LineEnd::CrLf},
                {"\r", kovsheets::LineEnd::Cr},
                {"\r\r\n", kovsheets::LineEnd::CrCrLf}};
    for (const auto &e : ends) {
        // Two lines with the same end, so a line end read as two would show at once as a blank
        // row.
        const std::string sheet = "tarea;peso;estatura;pobjeto;angtronco;angbrazo;angantbrazo"
                                  + e.end + "A-01;70;1,75;10;30;30;90" + e.end;
        const SheetRunResult run = runOn(sheet);
        EXPECT_EQ(run.summary.lineEnd, e.read);
        EXPECT_EQ(run.summary.rows, 1u);
        // A CR CR LF taken as a carriage return and then a CR LF would give a blank row after each
        // line.
        EXPECT_EQ(run.summary.blankRows, 0u);
        // The six characters after the first line end must be the start of the row, with nothing
        // left over from the line end before them.
        EXPECT_EQ(run.output.substr(run.output.find(e.end) + e.end.size(), 6), "A-01;7")
            << run.output;
        EXPECT_EQ(run.output.substr(run.output.size() - e.end.size()), e.end);
        EXPECT_EQ(physicalLines(run.output, e.end).size(), 2u) << run.output;
        std::vector<std::string> messages;
        const std::string json = runAll({sheet}, messages, {}, kovsheets::OutputFormat::Json);
        EXPECT_EQ(json.rfind("{\"tarea\":\"A-01\",", 0), 0u) << json;
        // One row gives one line of JSON with a single line feed, whatever line end the sheet has.
        EXPECT_EQ(std::count(json.begin(), json.end(), '\n'), 1) << json;
    }
}

TEST(LineAlignment, extra_cells_follow_the_results_and_the_row_says_why_it_has_none)
{
    const SheetRunResult run = runOn(header + "a;70;1,75;10;30;30;90;escrito;a mano\n");
    // Four empty results, then the reason in avisos, then the two extra cells. The reason is
    // quoted because it has a semicolon in it. The result columns thus stay under their names,
    // however many cells a row has.
    EXPECT_EQ(run.output.substr(run.output.find('\n') + 1),
              "a;70;1,75;10;30;30;90;;;;;\"la fila tiene 9 celdas y la cabecera 7; las de más se "
              "copian al final de la fila\";escrito;a mano\n");
    EXPECT_EQ(run.summary.rowsWithoutResult, 1u);
}

TEST(LineAlignment, a_separator_line_names_the_separator_and_is_kept)
{
    // The first line names the comma, so "nota;x" in the header and "x;y" in the row are single
    // cells with a semicolon in them.
    const SheetRunResult run
        = runOn("sep=,\nnota;x,peso,estatura,pobjeto,angtronco,angbrazo,angantbrazo\nx;y,70,1.75,"
                "10,30,30,90\n");
    EXPECT_EQ(run.summary.separator, ',');
    // The line is written back first and unchanged, which keeps the output's lines level with the
    // input's.
    EXPECT_EQ(run.output.substr(0, 6), "sep=,\n");
    EXPECT_NE(run.output.find("\nx;y,70,1.75,10,30,30,90,281.33,2759,"), std::string::npos)
        << run.output;
    ASSERT_EQ(run.messages.size(), 0u);
}

} // namespace

namespace {

// A sheet whose first accent stands far past the first read: held values give notes with "→"
// long before it, so the output has texts of kovcalc's own before the encoding is known.
std::string lateAccentSheet(std::string_view accentedRow, int rowsBefore)
{
    std::string sheet = "tarea;peso;estatura;pobjeto;angtronco;angbrazo;angantbrazo;nota\n";
    // The distance of 60 is over the bound of 50, so each of these rows gets a note with an arrow
    // in it. Up to the accented row the sheet is plain ASCII.
    for (int i = 0; i < rowsBefore; ++i)
        sheet += "t" + std::to_string(i) + ";70;1,75;60;30;30;90;caja\n";
    sheet += accentedRow;
    sheet += "final;70;1,75;10;30;30;90;\n";
    return sheet;
}

struct LateAccentCase
{
    const char *name;
    std::string accentedRow;
    kovsheets::Encoding encoding;
    std::string arrow; // the held values' note as the output has it
    // The accented cell in the bytes of the sheet's own encoding, looked for both in the input and
    // in the output.
    std::string accent;
};

// Windows-1252 has no "→", so the note has "->" there. The literals are split before "ez" because
// a hexadecimal escape takes in every hex digit after it, and 'e' is one.
const LateAccentCase lateAccentCases[] = {
    {"windows_1252_past_the_first_read", "a;70;1,75;10;30;30;90;Se\xF1ora N\xFA\xF1" "ez\n",
     kovsheets::Encoding::Windows1252, "pobjeto: 60 -> 50", "Se\xF1ora N\xFA\xF1" "ez"},
    {"utf8_past_the_first_read", "a;70;1,75;10;30;30;90;Señora Núñez\n", kovsheets::Encoding::Utf8,
     "pobjeto: 60 → 50", "Señora Núñez"},
};

class LateAccent : public testing::TestWithParam<LateAccentCase>
{
};

TEST_P(LateAccent, the_whole_output_is_in_the_sheets_encoding)
{
    const LateAccentCase &c = GetParam();
    const std::string sheet = lateAccentSheet(c.accentedRow, 3000); // about 100 KB before it
    // Guards what the test rests on: if the rows became shorter, the accent might come early and
    // the test would pass without showing anything.
    ASSERT_GT(sheet.find(c.accent), std::size_t{90000});
    const SheetRunResult run = runOn(sheet);
    EXPECT_EQ(run.summary.encoding, c.encoding);
    const std::string &out = run.output;
    EXPECT_NE(out.find("t0;70;1,75;60;30;30;90;caja;"), std::string::npos);
    // The first row's note and the last one's are in the one encoding, and so is the accent.
    const std::size_t first = out.find("\nt0;");
    // The search starts at the row, past the header's own pobjeto, so the first ";pobjeto" found
    // is the note; the 1 added skips the semicolon.
    EXPECT_EQ(out.substr(out.find(";pobjeto", first) + 1, c.arrow.size()), c.arrow);
    const std::size_t last = out.find("\nt2999;");
    EXPECT_EQ(out.substr(out.find(";pobjeto", last) + 1, c.arrow.size()), c.arrow);
    EXPECT_NE(out.find(";" + c.accent + ";"), std::string::npos);
    EXPECT_EQ(kovsheets::isUtf8(out), c.encoding == kovsheets::Encoding::Utf8);
    // As many line feeds as the input, so no row was lost or written twice while the encoding was
    // still open.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), std::count(sheet.begin(), sheet.end(), '\n'));
}

INSTANTIATE_TEST_SUITE_P(Table, LateAccent, testing::ValuesIn(lateAccentCases),
                         [](const testing::TestParamInfo<LateAccentCase> &each) {
                             return std::string(each.param.name);
                         });

TEST(LateAccent, a_utf8_sheet_with_a_stray_windows_1252_cell_stays_utf8)
{
    // The stray cell comes well after the first accent, as one pasted from elsewhere would.
    std::string sheet = lateAccentSheet("a;70;1,75;10;30;30;90;Núñez\n", 3000);
    // Puts the stray byte thousands of rows after the accent that has shown the sheet to be UTF-8.
    for (int i = 0; i < 3000; ++i)
        sheet += "u" + std::to_string(i) + ";70;1,75;10;30;30;90;caja\n";
    sheet += "b;70;1,75;10;30;30;90;Pe\xF1" "a\n";
    const SheetRunResult run = runOn(sheet);
    EXPECT_EQ(run.summary.encoding, kovsheets::Encoding::Utf8);
    EXPECT_TRUE(kovsheets::isUtf8(run.output));
    // The lone byte F1 is read as Windows-1252 and written as a UTF-8 ñ, so one odd cell does not
    // leave the output with bytes that are not UTF-8.
    EXPECT_NE(run.output.find(";Peña;"), std::string::npos);
}

// The encoding is judged on every character, whole: a UTF-8 sheet whose first character that is
// not ASCII takes three bytes, or which has a stray byte beside its UTF-8 ones, stays UTF-8;
// only bytes that are not UTF-8 with no UTF-8 character at all make it Windows-1252. JSON is
// UTF-8 whatever the sheet's encoding.
struct EvidenceCase
{
    const char *name;
    std::string firstCell;  // of the first row that is not ASCII
    std::string secondCell; // of a later one
    int rowsBetween;        // plain rows between the two
    kovsheets::Encoding encoding;
    // The two cells as JSON must have them, in UTF-8 whichever encoding they came in.
    std::string firstJson, secondJson;
};

// The third and fourth rows have the same two cells in opposite order, and the fifth puts 4000
// plain rows between them: neither the order nor the distance may change the answer. The literals
// are split where a letter such as 'A' would be taken into the hexadecimal escape before it.
const EvidenceCase evidenceCases[] = {
    {"a_quotation_mark_first", "“A”", "Peña", 0, kovsheets::Encoding::Utf8, "“A”", "Peña"},
    {"a_euro_sign_first", "5 €", "x", 0, kovsheets::Encoding::Utf8, "5 €", "x"},
    {"a_stray_byte_then_utf8", "Pe\xF1" "a", "Núñez", 0, kovsheets::Encoding::Utf8, "Peña",
     "Núñez"},
    {"utf8_then_a_stray_byte", "Núñez", "Pe\xF1" "a", 0, kovsheets::Encoding::Utf8, "Núñez",
     "Peña"},
    {"a_stray_byte_with_utf8_far_past_it", "Pe\xF1" "a", "Núñez", 4000, kovsheets::Encoding::Utf8,
     "Peña", "Núñez"},
    {"windows_1252_alone", "\x93" "A\x94", "Pe\xF1" "a", 0, kovsheets::Encoding::Windows1252,
     "“A”", "Peña"},
    {"windows_1252_euro", "5 \x80", "x", 0, kovsheets::Encoding::Windows1252, "5 €", "x"},
};

class EncodingEvidence : public testing::TestWithParam<EvidenceCase>
{
};

TEST_P(EncodingEvidence, is_every_character_of_the_sheet_judged_whole)
{
    const EvidenceCase &c = GetParam();
    for (const int plainBefore : {0, 3000}) { // the first accent in the first read, or past it
        std::string sheet = "tarea;peso;estatura;pobjeto;angtronco;angbrazo;angantbrazo\n";
        for (int i = 0; i < plainBefore; ++i)
            sheet += "p" + std::to_string(i) + ";70;1,75;10;30;30;90\n";
        sheet += c.firstCell + ";70;1,75;10;30;30;90\n";
        for (int i = 0; i < c.rowsBetween; ++i)
            sheet += "q" + std::to_string(i) + ";70;1,75;10;30;30;90\n";
        sheet += c.secondCell + ";70;1,75;10;30;30;90\n";
        const SheetRunResult run = runOn(sheet);
        EXPECT_EQ(run.summary.encoding, c.encoding) << plainBefore;
        std::vector<std::string> messages;
        // The same sheet a second time, as JSON. The stray or Windows-1252 bytes must have become
        // the right characters, not merely valid ones.
        const std::string json = runAll({sheet}, messages, {}, kovsheets::OutputFormat::Json);
        EXPECT_TRUE(kovsheets::isUtf8(json)) << plainBefore;
        EXPECT_NE(json.find("{\"tarea\":\"" + c.firstJson + "\","), std::string::npos)
            << plainBefore;
        EXPECT_NE(json.find("{\"tarea\":\"" + c.secondJson + "\","), std::string::npos)
            << plainBefore;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, EncodingEvidence, testing::ValuesIn(evidenceCases),
                         [](const auto &row) { return std::string(row.param.name); });

// Every control character a cell may hold comes out of JSON escaped, never as it is.
TEST(Json, escapes_every_control_character)
{
    std::string sheet = "tarea;peso;estatura;pobjeto;angtronco;angbrazo;angantbrazo\n";
    for (int i = 0; i < 200; ++i) // past the start, where controls say a file is not text
        sheet += "p;70;1,75;10;30;30;90\n";
    // The cell is quoted, since a line feed or a carriage return within it would otherwise end the
    // row or be taken for part of a line end. std::string(1, c) also holds the zero character,
    // which a C string would stop at.
    for (int c = 0; c < 0x20; ++c)
        sheet += "\"a" + std::string(1, static_cast<char>(c)) + "b\";70;1,75;10;30;30;90\n";
    std::vector<std::string> messages;
    const std::string json = runAll({sheet}, messages, {}, kovsheets::OutputFormat::Json);
    const std::vector<std::string> lines = physicalLines(json, "\n");
    // One line for each of the 200 plain rows and the 32 with a control character. The row with
    // the line feed is still one line of JSON, as the line feed is escaped.
    ASSERT_EQ(lines.size(), 200u + 0x20) << json.substr(0, 200);
    for (int c = 0; c < 0x20; ++c) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
        const std::string expected = c == '\n'   ? "\\n"
                                     : c == '\r' ? "\\r"
                                     : c == '\t' ? "\\t"
                                                 : escaped;
        // The rows come out in order, so the one for character c follows the 200 plain ones at
        // index 200 + c.
        EXPECT_EQ(lines[200 + c].rfind("{\"tarea\":\"a" + expected + "b\",\"peso\":70,", 0), 0u)
            << c << ": " << lines[200 + c];
    }
}

TEST(LateAccent, an_ascii_sheet_is_utf8_with_kovcalcs_own_texts)
{
    // An empty accented row adds nothing, so the sheet is ASCII to its end and nothing in it
    // decides between the encodings. It counts as UTF-8, and the notes keep their "→".
    const SheetRunResult run = runOn(lateAccentSheet("", 3000));
    EXPECT_EQ(run.summary.encoding, kovsheets::Encoding::Utf8);
    EXPECT_NE(run.output.find("pobjeto: 60 → 50"), std::string::npos);
}

} // namespace

namespace {

// Writes the low byte of each unit first: 'p', 0x0070, becomes 70 00. The emoji used below is two
// units in UTF-16, so it takes four bytes.
std::string utf16le(std::u16string_view text)
{
    std::string bytes;
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// Excel's "Texto Unicode": UTF-16 LE after its byte-order mark, tabs, CR LF, quotes where a
// cell needs them.
TEST(ExcelUnicodeText, is_read_and_answered_in_the_same_encoding)
{
    // The quoted cell has a tab in it, which is the separator, and characters of two, three and
    // four bytes in UTF-8, so a slip in either conversion would show. The blank line has to stay.
    const std::u16string text
        = u"tarea\tpeso\testatura\tpobjeto\tangtronco\tangbrazo\tangantbrazo\tnota\r\n"
          u"A-01\t70\t1.75\t10\t30\t30\t90\t\"Núñez\t€ 😀\"\r\n\r\n"
          u"A-02\t70\t1.75\t60\t30\t30\t90\t\r\n";
    const SheetRunResult run = runOn("\xFF\xFE" + utf16le(text));
    ASSERT_EQ(run.messages, std::vector<std::string>{});
    EXPECT_EQ(run.summary.encoding, kovsheets::Encoding::Utf16Le);
    EXPECT_EQ(run.summary.separator, '\t');
    // The sheet's numbers have periods, so the results do too. The quoted cell comes back with its
    // quotes, since it still holds a tab.
    const std::u16string expected
        = u"tarea\tpeso\testatura\tpobjeto\tangtronco\tangbrazo\tangantbrazo\tnota\tfuerza_kgf\t"
          u"fuerza_n\tconclusion\tpeso_max_seguro_kg\tavisos\r\n"
          u"A-01\t70\t1.75\t10\t30\t30\t90\t\"Núñez\t€ 😀\"\t281.33\t2759\tEl levantamiento es "
          u"peligroso\t7.90\t\r\n\r\n"
          u"A-02\t70\t1.75\t60\t30\t30\t90\t\t879.42\t8624\tEl levantamiento es peligroso\t7.90\t"
          u"pobjeto: 60 → 50\r\n";
    // The byte-order mark is written back once, before the text.
    EXPECT_EQ(run.output, "\xFF\xFE" + utf16le(expected));
}

TEST(ExcelUnicodeText, ascii_in_utf16_without_a_byte_order_mark_is_read_too)
{
    const SheetRunResult run = runOn(
        utf16le(u"peso\testatura\tpobjeto\tangtronco\tangbrazo\tangantbrazo\n70\t1.75\t10\t30\t30\t90\n"));
    ASSERT_EQ(run.messages, std::vector<std::string>{});
    // The length is given because the text has zero bytes in it, at the first of which a plain C
    // string would end. The output starts with the header's "pe", so no byte-order mark was added
    // to a sheet that had none.
    EXPECT_EQ(run.output.substr(0, 4), std::string("p\0e\0", 4));
    EXPECT_NE(run.output.find(utf16le(u"\t281.33\t2759\t")), std::string::npos);
}

struct WorkbookCase
{
    const char *name;
    // The first bytes of such a file are enough; the rest of it need not be there.
    std::string start;
    const char *said;
};

// The lengths of 8 keep the zero bytes in the strings. The first two cases start with the same
// bytes, so it takes what comes after them to tell one kind of file from the other.
const WorkbookCase workbookCases[] = {
    {"xlsx", std::string("PK\x03\x04\x14\0\x06\0", 8) + "[Content_Types].xml" + std::string(40, '\0'),
     "es un libro de Excel (.xlsx), no una hoja de texto"},
    {"ods", std::string("PK\x03\x04\x14\0\0\0", 8) + "mimetypeapplication/vnd.oasis.opendocument.spreadsheet",
     "es una hoja de cálculo de LibreOffice (.ods)"},
    {"xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(100, '\0'),
     "es un libro de Excel antiguo (.xls)"},
};

class Workbook : public testing::TestWithParam<WorkbookCase>
{
};

TEST_P(Workbook, is_named_with_how_to_save_it_as_csv)
{
    const SheetRunResult run = runOn(GetParam().start);
    EXPECT_EQ(run.summary.status, SheetSummary::Status::Unusable);
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_NE(run.messages[0].find(GetParam().said), std::string::npos) << run.messages[0];
    // Whatever the kind of file, the message also has to say under which name to save it as CSV.
    EXPECT_NE(run.messages[0].find("«Texto CSV (.csv)»"), std::string::npos);
    EXPECT_EQ(run.output, "");
}

// UTF-32, which no spreadsheet saves a sheet in, is said by its name, not read as UTF-16.
TEST(Utf32, is_named_and_not_read)
{
    std::string littleEndian;
    std::string bigEndian;
    for (const char c : std::string("tarea\tpeso\testatura\tpobjeto\tangtronco\tangbrazo\t"
                                    "angantbrazo\nA\t70\t1,75\t10\t30\t30\t90\n")) {
        // Widening each character with three zero bytes is right only because the text is ASCII.
        littleEndian += std::string(1, c) + std::string(3, '\0');
        bigEndian += std::string(3, '\0') + std::string(1, c);
    }
    // Both byte orders, with and without a byte-order mark. The little-endian mark starts with FF
    // FE, which is the whole mark of UTF-16 LE, so it takes the two zero bytes after it to tell
    // them apart.
    for (const std::string &sheet : {std::string("\xFF\xFE\0\0", 4) + littleEndian, littleEndian,
                                     std::string("\0\0\xFE\xFF", 4) + bigEndian, bigEndian}) {
        const SheetRunResult run = runOn(sheet);
        EXPECT_EQ(run.summary.status, SheetSummary::Status::Unusable);
        ASSERT_EQ(run.messages.size(), 1u);
        EXPECT_EQ(run.messages[0].rfind("hoja.csv: está en UTF-32, que kovcalc no lee; guárdelo "
                                        "como UTF-8",
                                        0),
                  0u)
            << run.messages[0];
        EXPECT_EQ(run.output, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Workbook, testing::ValuesIn(workbookCases),
                         [](const testing::TestParamInfo<WorkbookCase> &each) {
                             return std::string(each.param.name);
                         });

} // namespace

namespace {

// A typed number copied into JSON as written must be what converting it gives: the shortest
// text of its double, as std::to_chars writes it.
TEST(JsonRows, a_typed_number_is_written_as_its_value_whatever_its_form)
{
    // A fixed seed, so a failure comes back the next time the test is run.
    std::mt19937 random(2026);
    // The first digit may be 0, so numbers with leading zeros come up too, and a count of 0 gives
    // an empty text.
    const auto digits = [&random](int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += static_cast<char>('0' + random() % 10);
        return text;
    };
    // Forms at the edges of what can be copied as typed. std::to_chars takes the shorter of plain
    // and exponent form, and the plain one when they tie: 100000 becomes 1e+05 but 10000 stays,
    // and 0,0005 becomes 5e-04 but 0,005 becomes 0.005. Others have zeros to drop, a bare mark at
    // the end, or 15 digits and more.
    std::vector<std::string> typed{"0",     "-0",    "0,0",   "70,0",   "1,70",  "100000",
                                   "10000", "0,0005", "0,005", "007",   "1.",    "-12,50",
                                   "1234567890123456", "123456789012345", "9,999999999999999"};
    for (int i = 0; i < 3000; ++i) {
        // One in five is negative; one to seven digits follow, and about half the numbers have a
        // comma or a period with up to five decimals. None at all is possible, which gives texts
        // such as "12,".
        std::string text = random() % 5 == 0 ? "-" : "";
        text += digits(1 + static_cast<int>(random() % 7));
        if (random() % 2 == 0)
            text += (random() % 2 == 0 ? "," : ".") + digits(static_cast<int>(random() % 6));
        typed.push_back(text);
    }
    std::string sheet = "peso;estatura;pobjeto;angtronco;angbrazo;angantbrazo\n";
    // Many of these weights are out of range and are held for the calculation, but the peso of the
    // JSON must still be the number that was typed.
    for (const std::string &text : typed)
        sheet += text + ";1,75;10;30;30;90\n";
    kovtest::MemorySource source(sheet);
    kovtest::StringSink sink;
    kovsheets::SheetOutput output(sink, kovsheets::OutputFormat::Json);
    kovsheets::runSheet(source, "hoja.csv", output, kovsheets::SheetSettings{});
    output.flush();
    std::istringstream lines(sink.bytes);
    std::string line;
    for (const std::string &text : typed) {
        // The output is expected to have one line for each typed text, in the same order; a line
        // too few stops the test here.
        ASSERT_TRUE(std::getline(lines, line));
        // Skips the seven characters of "peso": with its quotes and colon. The value ends at the
        // next comma, which a JSON number cannot contain.
        const std::size_t at = line.find("\"peso\":") + 7;
        const std::string written = line.substr(at, line.find(',', at) - at);
        const std::optional<double> value = kovcore::readNumber(text);
        // What is expected of a text that is not a finite number: the text itself, as a string.
        // Otherwise it is replaced below by the shortest text of the double.
        std::string expected = "\"" + text + "\"";
        if (value && std::isfinite(*value)) {
            char converted[32];
            expected.assign(converted, std::to_chars(converted, converted + 32, *value).ptr);
        }
        EXPECT_EQ(written, expected) << "typed " << text;
    }
}

} // namespace
