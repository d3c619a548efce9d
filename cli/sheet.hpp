// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include "cli/columns.hpp"
#include "cli/csv.hpp"
#include "cli/encoding.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovcli {

enum class OutputFormat {
    Csv,  // the sheet with the result columns
    Json, // one object a row, a line each, numbers as numbers
};

// Comma, semicolon or tab: the one whose cells in the header name all six values, else the
// one that names most of them.
char detectSeparator(std::string_view headerLine);

// One cell of the output: a column carried from the sheet (the n-th that is not a result
// column), or a result column.
struct OutputSlot
{
    bool carried;
    std::size_t index; // among the carried columns, or into outputColumns
};

// Several sheets into one output that is one sheet: the first sheet's separator, byte-order
// mark, line ending, decimal mark and encoding are the output's, and a later sheet must have
// the same columns.
class SheetOutput
{
public:
    explicit SheetOutput(ByteSink &sink, OutputFormat format = OutputFormat::Csv)
        : writer_(sink, ',', false), format_(format)
    {
    }
    CsvWriter &writer() { return writer_; }
    bool flush() { return writer_.flush(); }
    OutputFormat format() const { return format_; }

private:
    friend class SheetRun;
    CsvWriter writer_;
    OutputFormat format_;
    bool started_ = false;
    char decimalMark_ = '.';
    char valueMark_ = '.'; // the decimal mark of the first sheet's own values
    Encoding encoding_ = Encoding::Utf8;
    std::vector<std::string> keys_;     // what each carried column is, to compare sheets
    std::vector<std::string> jsonKeys_; // for each slot
    std::vector<OutputSlot> slots_;
    std::string firstName_;
    std::string firstHeader_; // as a message shows it
};

struct SheetSettings
{
    std::optional<char> separator;   // found in the header when not given
    std::optional<char> decimalMark; // of the results: a comma for a semicolon sheet when not given
    std::optional<Encoding> encoding; // found in the bytes when not given
    // Header-less chunks of a sheet: the names of the cells' columns, in order. Nothing: the
    // first row is the header.
    std::optional<std::vector<std::string>> columnsWithoutHeader;
    // Row messages for standard error: at most this many a sheet, then one line with the
    // count of the rest; none at all when not `rowMessages`.
    bool rowMessages = true;
    std::size_t rowMessageLimit = 20;
    // Called every few thousand rows with the bytes read so far and the rows done.
    std::function<void(std::uint64_t bytes, std::uint64_t rows)> progress;
    // One line for standard error, without its line end: "ARCHIVO:FILA: reason".
    std::function<void(const std::string &message)> report;
};

struct SheetSummary
{
    enum class Status { AllComputed, SomeNotComputed, Unusable };
    Status status = Status::AllComputed;
    std::uint64_t rows = 0; // every row after the header, blank ones too
    std::uint64_t blankRows = 0;
    std::uint64_t rowsWithoutResult = 0;
    std::uint64_t dangerous = 0; // computed rows whose lift is dangerous
    char separator = ',';        // the one read
    Encoding encoding = Encoding::Utf8;
};

// Reads one sheet from `source` and writes it with its results to `output`. `name` is the file
// name the messages start with.
SheetSummary runSheet(ByteSource &source, std::string_view name, SheetOutput &output,
                      const SheetSettings &settings);

} // namespace kovcli
