// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "sheets/csv.hpp"

#include "sheets/sheet.hpp"
#include "memory.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using kovtest::readAll;
using Cells = std::vector<std::vector<std::string>>;

// Tests CSV reading, CSV writing and the choice of a separator from a header, mostly from tables
// in which one row makes one named test. Reading goes through readAll, which drives a CsvReader
// over bytes held in memory, handed out in reads of a chosen size. Writing goes through a
// CsvWriter into a string sink, flushed before its bytes are compared, and those bytes are mostly
// read back, so writer and reader are checked against each other. A group of limit tests builds
// records around kovsheets::maxRecordBytes to pin what is kept, what is skipped and where reading
// resumes.
struct ReadCase
{
    const char *name;
    std::string input;
    char separator;
    Cells records;
    // The physical line each record starts on, one entry per entry of `records`, since the test
    // indexes both with the same i. A record over two lines leaves a gap: "a\nb" in quotes, then
    // d, gives 1 and 3.
    std::vector<std::uint64_t> lines;
    // Stays a line feed for CR LF input too: the crlf row expects "b", without the carriage
    // return, while a carriage return not followed by a line feed stays in its cell. Only the rows
    // that end lines with '\r' alone change it.
    char lineEnd = '\n';
};

// The names become test names, so they must be unique and hold nothing but letters, digits and
// underscores. An empty line is a record with no cells ({}), unlike a line of "\"\"", which is one
// empty cell ({""}).
const ReadCase readCases[] = {
    {"plain_lines", "a,b\nc,d\n", ',', {{"a", "b"}, {"c", "d"}}, {1, 2}},
    {"no_final_line_feed", "a,b\nc,d", ',', {{"a", "b"}, {"c", "d"}}, {1, 2}},
    {"crlf", "a,b\r\nc,d\r\n", ',', {{"a", "b"}, {"c", "d"}}, {1, 2}},
    {"quoted_separator", "\"a,b\",c\n", ',', {{"a,b", "c"}}, {1}},
    {"doubled_quotes", "\"say \"\"hi\"\"\",x\n", ',', {{"say \"hi\"", "x"}}, {1}},
    {"quoted_line_feed", "\"a\nb\",c\nd,e\n", ',', {{"a\nb", "c"}, {"d", "e"}}, {1, 3}},
    {"quoted_crlf", "\"a\r\nb\"\r\nc\r\n", ',', {{"a\r\nb"}, {"c"}}, {1, 3}},
    {"empty_lines_are_records_without_cells", "a\n\n\r\nb\n", ',', {{"a"}, {}, {}, {"b"}},
     {1, 2, 3, 4}},
    {"carriage_returns_alone_end_lines_when_they_are_the_line_end", "a,b\rc\n,d\r\r", ',',
     {{"a", "b"}, {"c\n", "d"}, {}}, {1, 2, 3}, '\r'},
    {"a_quoted_cell_spans_carriage_return_lines", "\"a\rb\",c\rd\r", ',', {{"a\rb", "c"}, {"d"}},
     {1, 3}, '\r'},
    {"empty_cells", ",,\n", ',', {{"", "", ""}}, {1}},
    {"quoted_empty_cell", "\"\"\n", ',', {{""}}, {1}},
    {"quote_inside_unquoted_cell", "ab\"c,d\n", ',', {{"ab\"c", "d"}}, {1}},
    {"text_after_closing_quote", "\"ab\"cd,e\n", ',', {{"abcd", "e"}}, {1}},
    {"lone_carriage_return", "a\rb,c\n", ',', {{"a\rb", "c"}}, {1}},
    {"semicolon_keeps_commas", "a;1,75\n", ';', {{"a", "1,75"}}, {1}},
    {"tab", "a\tb c\n", '\t', {{"a", "b c"}}, {1}},
    {"blanks_kept", " a , b \n", ',', {{" a ", " b "}}, {1}},
    {"open_quote_to_the_end", "a,\"bc\nd", ',', {{"a", "bc\nd"}}, {1}},
    {"byte_order_mark", "\xEF\xBB\xBFid,x\n1,2\n", ',', {{"id", "x"}, {"1", "2"}}, {1, 2}},
    {"quoted_then_plain_lines", "\"a\"\nb\n\"c\"\n", ',', {{"a"}, {"b"}, {"c"}}, {1, 2, 3}},
    {"quoted_cell_between_plain_ones", "a,b,\"c,d\",e\n", ',', {{"a", "b", "c,d", "e"}}, {1}},
    {"empty_cells_before_the_line_feed",
     "a,,\nb,\r\nc\n",
     ',',
     {{"a", "", ""}, {"b", ""}, {"c"}},
     {1, 2, 3}},
    {"carriage_return_and_wider_characters_after_a_separator",
     "a,b\rc,\xC3\xA1,d\n",
     ',',
     {{"a", "b\rc", "\xC3\xA1", "d"}},
     {1}},
};

class CsvReading : public testing::TestWithParam<ReadCase>
{
};

TEST_P(CsvReading, gives_the_cells_and_lines_whatever_the_reads_size)
{
    const ReadCase &c = GetParam();
    // Reads of one byte split whatever takes several bytes, such as CR LF, a doubled quote or the
    // byte-order mark, between two reads; 65536 takes any row of the table in one. The result must
    // not depend on it.
    for (const std::size_t chunk :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{65536}}) {
        const auto records = readAll(c.input, c.separator, chunk, c.lineEnd);
        // An ASSERT, because the loop below indexes the expected records with the count of those
        // read: one record too many would run past their end.
        ASSERT_EQ(records.size(), c.records.size()) << "reads of " << chunk;
        for (std::size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].cells, c.records[i]) << "record " << i << ", reads of " << chunk;
            EXPECT_EQ(records[i].line, c.lines[i]) << "record " << i << ", reads of " << chunk;
            EXPECT_FALSE(records[i].tooLong);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CsvReading, testing::ValuesIn(readCases),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(CsvReadingLimits, reads_past_a_line_over_one_mebibyte_and_goes_on)
{
    // One byte over the limit is the shortest line to be refused; the next test shows that
    // maxRecordBytes itself is still kept.
    const std::string longLine(kovsheets::maxRecordBytes + 1, 'x');
    const auto records = readAll("a,b\n" + longLine + "\nc,d\n", ',');
    ASSERT_EQ(records.size(), 3u);
    // The long line is still handed over as a record, with no cells but with its line number, so a
    // caller can say which line was lost and the count goes on to 3 for the line after it.
    EXPECT_TRUE(records[1].tooLong);
    EXPECT_TRUE(records[1].cells.empty());
    EXPECT_EQ(records[1].line, 2u);
    EXPECT_EQ(records[2].cells, (std::vector<std::string>{"c", "d"}));
    EXPECT_EQ(records[2].line, 3u);
}

TEST(CsvReadingLimits, keeps_a_line_of_exactly_one_mebibyte)
{
    const std::string line(kovsheets::maxRecordBytes, 'x');
    // The line ends in CR LF, and the record is kept at its full size: neither byte of the line
    // end counts towards the limit.
    const auto records = readAll(line + "\r\nnext\n", ',');
    ASSERT_EQ(records.size(), 2u);
    EXPECT_FALSE(records[0].tooLong);
    EXPECT_EQ(records[0].cells[0].size(), kovsheets::maxRecordBytes);
}

TEST(CsvReadingLimits, a_long_quoted_record_is_skipped_whole_with_its_line_feeds)
{
    // The line feeds inside the quotes do not end the record, however long it is.
    const std::string quoted = "\"" + std::string(kovsheets::maxRecordBytes, 'y') + "\n\n"
                               + std::string(kovsheets::maxRecordBytes, 'z') + "\",end\n";
    const auto records = readAll("a\n" + quoted + "b\n", ',');
    ASSERT_EQ(records.size(), 3u);
    // The quote does close, though far past the limit, so the record is tooLong and not
    // strayQuote. Its end is the line feed after "end", not one of those between the quotes.
    EXPECT_TRUE(records[1].tooLong);
    EXPECT_EQ(records[1].line, 2u);
    EXPECT_EQ(records[2].cells, (std::vector<std::string>{"b"}));
    EXPECT_EQ(records[2].line, 5u); // the quoted record took lines 2 to 4
}

TEST(CsvReadingLimits, a_quote_that_never_closes_past_one_mebibyte_ends_with_its_line)
{
    // A stray quote, not a cell: the lines after it are the rows they look like.
    const std::string stray = "x,\"open,z\r\n" + std::string(kovsheets::maxRecordBytes, 'y') + "\n";
    // Both sizes are far below maxRecordBytes, so the reader has gone through many reads since the
    // quote opened by the time the limit is passed, and must still give the lines after it as
    // records of their own.
    for (const std::size_t chunk : {std::size_t{4093}, std::size_t{1} << 16}) {
        const auto records = readAll("a\n" + stray + "b,c\nd\n", ',', chunk);
        // The five are a, the line with the stray quote, the line of y's, b,c and d. A quote left
        // open would have swallowed the last three.
        ASSERT_EQ(records.size(), 5u);
        EXPECT_TRUE(records[1].strayQuote);
        EXPECT_FALSE(records[1].tooLong);
        // From the stray quote to the end of its line is one cell, with the quote kept: the comma
        // after "open" does not separate. The carriage return before the line feed is dropped as
        // at any line end.
        EXPECT_EQ(records[1].cells, (std::vector<std::string>{"x", "\"open,z"}));
        EXPECT_EQ(records[1].line, 2u);
        EXPECT_EQ(records[2].cells.at(0).size(), kovsheets::maxRecordBytes); // the line of y's
        EXPECT_EQ(records[2].line, 3u);
        EXPECT_EQ(records[3].cells, (std::vector<std::string>{"b", "c"}));
        EXPECT_EQ(records[3].line, 4u);
        EXPECT_EQ(records[4].cells, (std::vector<std::string>{"d"}));
    }
    // After a cell over two lines that does close: the record ends with the stray quote's line.
    const auto records = readAll("a\n\"b\nc\",\"open\n" + std::string(kovsheets::maxRecordBytes, 'y')
                                     + "\nd\n",
                                 ',');
    ASSERT_EQ(records.size(), 4u);
    EXPECT_TRUE(records[1].strayQuote);
    EXPECT_EQ(records[1].cells, (std::vector<std::string>{"b\nc", "\"open"}));
    EXPECT_EQ(records[3].cells, (std::vector<std::string>{"d"}));
    EXPECT_EQ(records[3].line, 5u);
}

TEST(CsvReadingLimits, an_endless_line_is_one_bad_record)
{
    // 64 MiB with no line end: read past in pieces, one bad record.
    const auto records = readAll(std::string(64u << 20, 'x'), ',');
    // The end of the input ends the record, and the 64 MiB give one record in all, not one for
    // each piece read past.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0].tooLong);
}

struct WriteCase
{
    const char *name;
    std::string cell;
    char separator;
    // The cell as it stands in the output, quotes included, without the separator that follows it.
    std::string written;
};

// What calls for quotes is the separator in use, a quote, a line feed or a carriage return. A
// comma under ';' stays bare, and so do blanks at the ends, which the reader keeps anyway.
const WriteCase writeCases[] = {
    {"plain", "abc", ',', "abc"},
    {"empty", "", ',', ""},
    {"separator", "a,b", ',', "\"a,b\""},
    {"comma_under_semicolons", "1,75", ';', "1,75"},
    {"semicolon", "a;b", ';', "\"a;b\""},
    {"tab", "a\tb", '\t', "\"a\tb\""},
    {"quotes_doubled", "say \"hi\"", ',', "\"say \"\"hi\"\"\""},
    {"line_feed", "a\nb", ',', "\"a\nb\""},
    {"carriage_return", "a\rb", ',', "\"a\rb\""},
    {"blanks", " a ", ',', " a "},
};

class CsvWriting : public testing::TestWithParam<WriteCase>
{
};

TEST_P(CsvWriting, quotes_a_cell_only_when_it_needs_it_and_reads_back_the_same)
{
    const WriteCase &c = GetParam();
    kovtest::StringSink sink;
    kovsheets::CsvWriter writer(sink, c.separator, false);
    writer.cell(c.cell);
    // A second cell keeps the record from being a lone empty cell in the "empty" row: an empty
    // line would read back as a record with no cells. There the line is ",next".
    writer.cell("next");
    writer.endRecord();
    ASSERT_TRUE(writer.flush());
    EXPECT_EQ(sink.bytes, c.written + c.separator + "next\n");
    const auto records = readAll(sink.bytes, c.separator);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].cells, (std::vector<std::string>{c.cell, "next"}));
}

INSTANTIATE_TEST_SUITE_P(Table, CsvWriting, testing::ValuesIn(writeCases),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(CsvWritingResults, writes_a_result_cell_as_any_cell_whatever_the_separator)
{
    const std::string results[] = {"281.33",
                                   "-3",
                                   "250.",
                                   ".",
                                   "2759",
                                   "10.93",
                                   "",
                                   "El levantamiento es seguro",
                                   "El levantamiento es peligroso"};
    // Besides the usual separators, these are characters found in the results themselves. Under
    // '.' the cell 281.33 needs quotes, and under '7' so does 2759, so resultCell cannot take for
    // granted that a number needs none.
    for (const char separator : {',', ';', '\t', '.', '-', ' ', 'e', 'E', '7'}) {
        kovtest::StringSink anyCell;
        kovtest::StringSink resultCell;
        kovsheets::CsvWriter anyWriter(anyCell, separator, false);
        kovsheets::CsvWriter resultWriter(resultCell, separator, false);
        for (const std::string &text : results) {
            anyWriter.cell(text);
            resultWriter.resultCell(text);
        }
        anyWriter.endRecord();
        resultWriter.endRecord();
        ASSERT_TRUE(anyWriter.flush());
        ASSERT_TRUE(resultWriter.flush());
        EXPECT_EQ(resultCell.bytes, anyCell.bytes) << separator;
        // Equal bytes could still be wrong in the same way for both writers; reading them back
        // shows that the nine texts survive each separator.
        const auto records = readAll(resultCell.bytes, separator);
        ASSERT_EQ(records.size(), 1u) << separator;
        EXPECT_EQ(records[0].cells,
                  (std::vector<std::string>(std::begin(results), std::end(results))))
            << separator;
    }
}

TEST(CsvWritingResults, writes_result_and_number_cells_of_every_length_as_any_cell)
{
    // Starts at 0 for the empty cell and goes on to 40, so that a writer that treats short and
    // long cells differently is compared on both.
    for (std::size_t length = 0; length <= 40; ++length) {
        std::string digits;
        // Stepping by 7 modulo 10 makes any ten digits in a row differ, so a misplaced byte shows.
        // Length 3 gives "307", whose middle digit then becomes the mark: "3.7", and "3,7" in
        // `marked`. Length 1 gives a lone ".".
        for (std::size_t i = 0; i < length; ++i)
            digits += static_cast<char>('0' + (i * 7 + length) % 10);
        std::string number = digits;
        if (length > 0)
            number[length / 2] = '.';
        std::string marked = number;
        std::replace(marked.begin(), marked.end(), '.', ',');

        kovtest::StringSink anyCell;
        kovtest::StringSink resultCell;
        kovsheets::CsvWriter anyWriter(anyCell, ';', false);
        kovsheets::CsvWriter resultWriter(resultCell, ';', false);
        // The last argument is the decimal mark that numberCell writes in place of '.'. The
        // separator stays ';', so the comma it brings in calls for no quotes.
        resultWriter.setFormat(';', false, ',');
        for (const std::string &text : {digits, number}) {
            anyWriter.cell(text);
            resultWriter.resultCell(text);
        }
        anyWriter.cell(marked);
        // Given "3.7", numberCell must write what cell writes for "3,7": the caller passes the
        // number with a period and the writer changes the mark.
        resultWriter.numberCell(number);
        anyWriter.endRecord();
        resultWriter.endRecord();
        ASSERT_TRUE(anyWriter.flush());
        ASSERT_TRUE(resultWriter.flush());
        EXPECT_EQ(resultCell.bytes, anyCell.bytes) << "length " << length;
    }
}

struct SeparatorCase
{
    const char *name;
    std::string header;
    char separator;
};

// Column names found count before the number of cells. In "peso;estatura;pobjeto;x,y,z,w" both
// separators give four cells, but ';' gives three known names and ',' none. With no name found,
// more cells win: "a;b;c;d,e" is four against two. With neither, the answer is the comma.
const SeparatorCase separatorCases[] = {
    {"comma", "peso,estatura,pobjeto,angtronco,angbrazo,angantbrazo", ','},
    {"semicolon", "tarea;peso;estatura;pobjeto;angtronco;angbrazo;angantbrazo", ';'},
    {"tab", "peso\testatura\tpobjeto\tangtronco\tangbrazo\tangantbrazo", '\t'},
    {"semicolon_with_commas_in_names",
     "\"nota, libre\";peso;estatura;pobjeto;angtronco;angbrazo;"
     "angantbrazo;\"a,b,c,d,e,f,g,h\"",
     ';'},
    {"comma_with_semicolon_in_a_name",
     "\"a;b\",peso,estatura,pobjeto,angtronco,angbrazo,angantbrazo", ','},
    {"case_and_blanks", " PESO ; Estatura;pobjeto ;angtronco;angbrazo;angantbrazo\r", ';'},
    {"most_names_win", "peso;estatura;pobjeto;x,y,z,w", ';'},
    {"nothing_named_most_cells", "a;b;c;d,e", ';'},
    {"nothing_at_all", "abc", ','},
};

class SeparatorDetection : public testing::TestWithParam<SeparatorCase>
{
};

TEST_P(SeparatorDetection, picks_the_separator_that_names_the_columns)
{
    EXPECT_EQ(kovsheets::detectSeparator(GetParam().header), GetParam().separator);
}

INSTANTIATE_TEST_SUITE_P(Table, SeparatorDetection, testing::ValuesIn(separatorCases),
                         [](const auto &row) { return std::string(row.param.name); });

} // namespace
