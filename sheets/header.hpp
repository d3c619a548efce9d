// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include "model/photo_angles.hpp"
#include "sheets/columns.hpp"
#include "sheets/csv.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovsheets {

inline constexpr std::size_t noColumn = static_cast<std::size_t>(-1);

// The separators a sheet may have, in the order they are tried.
inline constexpr char candidateSeparators[] = {',', ';', '\t'};

// Comma, semicolon or tab: the one whose cells in the header name all six values, else the
// one that names most of them.
char detectSeparator(std::string_view headerLine);
// The same for the next record of `reader`, without consuming it.
char detectFromHeader(CsvReader &reader);
// For a chunk without a header: the separator that splits the first row into as many cells as
// there are columns, else the one that gives most.
char detectFromRow(CsvReader &reader, std::size_t columns);

// How many of the columns a sheet must have (the ones the model reads) a header names.
std::size_t namedColumns(const Record &header);

// "';'", "','" or "tab", as a message names a separator.
std::string_view separatorName(char separator);

// What each cell of a sheet's header is: one of the six values, a result column (kovcalc's
// own output read again) or a column of the user's, carried through.
struct ColumnMap
{
    struct ResultCell
    {
        std::size_t cell;
        std::size_t column; // into outputColumns
    };
    std::array<std::size_t, inputColumnCount> cellOf{}; // the cell each value is in
    std::vector<std::size_t> carried;        // the header cells carried, in order
    std::vector<std::size_t> valueOfCarried; // for each, the value it holds, or noColumn
    std::vector<ResultCell> resultCells;     // the header cells that are result columns
    // What each carried column is, to tell whether two sheets have the same columns.
    std::vector<std::string> keys;
    std::size_t width = 0; // the header's cells
    // A sheet of photo points instead of angles: the cell of each keypoint column and of
    // orienta (noColumn where left out, as the plumb line and orienta may be). The points'
    // columns are carried through as the user's own.
    bool fromKeypoints = false;
    std::array<std::size_t, keypointColumnCount + 1> keypointCell{};
};

struct HeaderMapping
{
    ColumnMap map;
    // Why the header cannot be used, after "ARCHIVO:FILA: "; empty when it can.
    std::string problem;
    bool lacksColumns = false; // the problem is a missing column, which the bytes may explain
};

// The angles a sheet of photo points gives through the points rather than in their columns.
constexpr bool measuredFromKeypoints(kovcore::Field field)
{
    for (const kovcore::Field measured : kovcore::photoAngleFields)
        if (field == measured)
            return true;
    return false;
}

// Maps a header's cells (UTF-8). `headerless`: the names come from --columnas, and a
// problem is said of them.
HeaderMapping mapHeader(const std::vector<std::string> &texts, bool headerless);

// The header as a message shows it: the cells joined by the separator (a space for a tab),
// cut short when long.
std::string headerLine(const std::vector<std::string> &texts, char separator);

} // namespace kovsheets
