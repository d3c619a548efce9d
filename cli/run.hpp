// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include "sheets/output.hpp"
#include "sheets/row.hpp"
#include "sheets/sheet.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kovcli {

inline constexpr int exitAllComputed = 0;
inline constexpr int exitSomeNotComputed = 1;
inline constexpr int exitUsage = 2;

// A usage error: the line, and where to look; exit status 2.
int usageError(const std::string &text);

enum class CaseFormat { Text, Csv, Json };

// Where the results go: standard output, or the file of --salida.
struct OutputTarget
{
    std::optional<std::string> file;
};

// One case from its six texts, in the columns' order.
int runOneCase(const kovsheets::RowTexts &texts, CaseFormat format, std::optional<char> separator,
               std::optional<char> decimalMark, const OutputTarget &target);

// Sheets, one after the other, into one output; "-" is standard input. `summary`: the summary
// line at the end even when standard error is not a terminal; `quiet`: not even there.
int runSheets(std::vector<std::string> files, const OutputTarget &target,
              kovsheets::SheetSettings settings, kovsheets::OutputFormat format, bool summary,
              bool quiet);

} // namespace kovcli
