// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include "sheets/csv.hpp"
#include "sheets/memory_io.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace kovtest {

using kovsheets::MemorySource;
using kovsheets::StringSink;

struct ReadRecord
{
    std::vector<std::string> cells;
    std::uint64_t line;
    bool tooLong;
    bool strayQuote = false;
};

inline std::vector<ReadRecord> readAll(const std::string &bytes, char separator,
                                       std::size_t chunk = 1 << 16, char lineEnd = '\n')
{
    MemorySource source(bytes, chunk);
    kovsheets::CsvReader reader(source);
    reader.skipByteOrderMark();
    reader.setSeparator(separator);
    reader.setLineEnd(lineEnd);
    std::vector<ReadRecord> records;
    kovsheets::Record record;
    while (reader.next(record))
        records.push_back({std::vector<std::string>(record.cells.begin(), record.cells.end()),
                           record.line, record.tooLong, record.strayQuote});
    return records;
}

// A row's cell under the header cell of that name (the first record is the header), so that
// a test does not depend on where a column is.
inline std::string cellNamed(const std::vector<ReadRecord> &records, std::size_t row,
                             std::string_view name)
{
    const std::vector<std::string> &header = records.at(0).cells;
    const auto at = std::find(header.begin(), header.end(), name);
    if (at == header.end() || row >= records.size())
        return "(no such cell: " + std::string(name) + ")";
    const auto column = static_cast<std::size_t>(at - header.begin());
    return column < records[row].cells.size() ? records[row].cells[column]
                                              : "(row " + std::to_string(row) + " too short)";
}

} // namespace kovtest
