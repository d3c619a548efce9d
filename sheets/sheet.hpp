// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include "sheets/csv.hpp"
#include "sheets/encoding.hpp"
#include "sheets/output.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovsheets {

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
    // The computed row with the greatest force, as a message names it ("tareas.csv:57"), and
    // its force; empty while no row has a result.
    std::string peakAt;
    double peakForce = 0;
    bool fromKeypoints = false; // the sheet gives photo points, one row per frame
    char separator = ',';        // the one read
    LineEnd lineEnd = LineEnd::Lf;
    Encoding encoding = Encoding::Utf8;
};

// Enough of a sheet's first bytes to judge its encoding and whether it is text at all.
inline constexpr std::size_t sheetSniffBytes = 64 * 1024;

// How a sheet is written, as far as its first bytes (`start`, from reader.peekBytes()) and
// `settings` tell: the byte-order mark skipped, the encoding, the separator (set in the reader)
// and the decimal marks. The line end is its first record's.
SheetForm detectForm(CsvReader &reader, std::string_view start, const SheetSettings &settings);

// What a spreadsheet program's own file is ("un libro de Excel (.xlsx)"), by its first bytes,
// or, for a file not written yet, by its name's extension; empty for a text sheet.
std::string workbookKind(std::string_view start);
std::string workbookKindByName(std::string_view name);
// Why such a file is not read or written as a sheet, and how to make one of it:
// "casos.xlsx: es un libro de Excel (.xlsx), no una hoja de texto; ábralo y guárdelo como CSV…".
std::string notATextSheet(std::string_view name, std::string_view kind);

// Why a row cannot be worked out whatever its values, by its shape, in kovcalc's words, added
// to `reasons`: first (false when the row is refused outright) too long, or a quote that never
// closes, or a required value's cell missing; after, cells past the header's that are not
// empty, and the sheet ending inside quotes. kovcalc and the case reader ask the same.
bool addShapeReasonsBefore(const Record &record, const ColumnMap &map, std::string &reasons);
void addShapeReasonsAfter(const Record &record, const ColumnMap &map, std::string &reasons);

// Where the first byte that is not ASCII is; npos for none.
std::size_t firstHighByte(std::string_view bytes);
// The encoding of a sheet whose first byte that is not ASCII begins `fromFirstHighByte`
// (`complete`: up to the end of the sheet, so that a character cut at the end is not): UTF-8
// when the bytes have a UTF-8 character of more than one byte, or nothing that is not UTF-8;
// Windows-1252 only when they have bytes that are not UTF-8 and no UTF-8 character at all.
// So a stray cell pasted from elsewhere does not turn a UTF-8 sheet into Windows-1252, and a
// character of three bytes ("“", "€") is judged whole.
Encoding encodingFrom(std::string_view fromFirstHighByte, bool complete);

// The encoding of a sheet whose encoding its first bytes left open, at `record`, its first
// record that is not ASCII, from that record and `ahead`, the bytes read after it (`ended`:
// the sheet's last).
Encoding encodingFromRecord(const Record &record, std::string_view ahead, bool ended);

// Reads one sheet from `source` and writes it with its results to `output`. `name` is the file
// name the messages start with.
SheetSummary runSheet(ByteSource &source, std::string_view name, SheetOutput &output,
                      const SheetSettings &settings);

} // namespace kovsheets
