// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include "cli/csv.hpp"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace kovtest {

// Bytes from memory, at most `chunk` per read, so records cross the reads' boundaries.
class MemorySource : public kovcli::ByteSource
{
public:
    explicit MemorySource(std::string bytes, std::size_t chunk = 1 << 16)
        : bytes_(std::move(bytes)), chunk_(chunk)
    {
    }
    std::ptrdiff_t read(char *buffer, std::size_t size) override
    {
        const std::size_t count = std::min({size, chunk_, bytes_.size() - position_});
        std::memcpy(buffer, bytes_.data() + position_, count);
        position_ += count;
        return static_cast<std::ptrdiff_t>(count);
    }

private:
    std::string bytes_;
    std::size_t chunk_;
    std::size_t position_ = 0;
};

class StringSink : public kovcli::ByteSink
{
public:
    bool write(const char *data, std::size_t size) override
    {
        bytes.append(data, size);
        return true;
    }
    std::string bytes;
};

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
