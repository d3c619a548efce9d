// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include "sheets/csv.hpp"

#include <algorithm>
#include <cstring>
#include <string>

namespace kovsheets {

// Bytes from memory, at most `chunk` per read (small chunks make records cross reads).
class MemorySource : public ByteSource
{
public:
    explicit MemorySource(std::string bytes, std::size_t chunk = std::size_t{1} << 16)
        : bytes_(std::move(bytes)), chunk_(std::max<std::size_t>(chunk, 1))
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

class StringSink : public ByteSink
{
public:
    bool write(const char *data, std::size_t size) override
    {
        bytes.append(data, size);
        return true;
    }
    std::string bytes;
};

} // namespace kovsheets
