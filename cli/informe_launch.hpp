// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kovcli {

// Who and when a report is by, when the options say so: otherwise the sheets' columns do.
struct ReportBy
{
    std::optional<std::string> company, evaluator, date;
};

// kovcalc --informe: runs kovcalc-informe, found beside this program, on the sheets, and
// returns its exit status (2 when it cannot be run). The report needs Qt; kovcalc does not, so
// only this path pays for it.
int runReport(const std::string &pdf, const std::vector<std::string> &sheets,
              const ReportBy &by = {});

} // namespace kovcli
