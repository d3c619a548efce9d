// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include "cli/csv.hpp"
#include "cli/memory_io.hpp"

#include <string>
#include <vector>

namespace kovtest {

using kovcli::MemorySource;
using kovcli::StringSink;

// Reads CSV bytes held in memory through kovcli::CsvReader into records that own their cells, so
// tests can compare them after the reader is gone.
struct ReadRecord
{
    std::vector<std::string> cells;
    std::uint64_t line;
    bool tooLong;
};

inline std::vector<ReadRecord> readAll(const std::string &bytes, char separator,
                                       std::size_t chunk = 1 << 16)
{
    MemorySource source(bytes, chunk);
    kovcli::CsvReader reader(source);
    // Done before the first record is read, so that the mark does not end up in its first cell.
    reader.skipByteOrderMark();
    reader.setSeparator(separator);
    std::vector<ReadRecord> records;
    kovcli::Record record;
    while (reader.next(record))
        records.push_back({std::vector<std::string>(record.cells.begin(), record.cells.end()),
                           record.line, record.tooLong});
    return records;
}

} // namespace kovtest
