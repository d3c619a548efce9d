// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include "cli/csv.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kovcli {

// The result columns added after the input's own.
inline constexpr std::string_view resultColumns[]
    = {"fuerza_kgf", "fuerza_n", "conclusion", "peso_max_seguro_kg", "avisos"};

// Comma, semicolon or tab: the one whose cells in the header name all six values, else the
// one that names most of them.
char detectSeparator(std::string_view headerLine);

// Several sheets into one output: a header is written again only when it differs from the
// one before, so sheets of one layout join into one table.
class SheetOutput
{
public:
    explicit SheetOutput(ByteSink &sink) : writer_(sink, ',', false) {}
    CsvWriter &writer() { return writer_; }
    bool flush() { return writer_.flush(); }

private:
    friend class SheetRun;
    CsvWriter writer_;
    std::string lastHeader_;
    bool started_ = false;
};

struct SheetSettings
{
    std::optional<char> separator; // found in the header when not given
    // Called every few thousand rows with the bytes read so far and the rows done.
    std::function<void(std::uint64_t bytes, std::uint64_t rows)> progress;
    // One line for standard error, without its line end: "ARCHIVO:LÍNEA: reason".
    std::function<void(const std::string &message)> report;
};

struct SheetSummary
{
    enum class Status { AllComputed, SomeNotComputed, Unusable };
    Status status = Status::AllComputed;
    std::uint64_t rows = 0;
    std::uint64_t rowsWithoutResult = 0;
    char separator = ','; // the one read and written
};

// Reads one sheet from `source` and writes it with its results to `output`. `name` is the file
// name the messages start with.
SheetSummary runSheet(ByteSource &source, std::string_view name, SheetOutput &output,
                      const SheetSettings &settings);

} // namespace kovcli
