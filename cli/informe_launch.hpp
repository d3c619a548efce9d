// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace kovcli {

// kovcalc --informe: runs kovcalc-informe, found beside this program, on the sheets, and
// returns its exit status (2 when it cannot be run). The report needs Qt; kovcalc does not, so
// only this path pays for it.
int runReport(const std::string &pdf, const std::vector<std::string> &sheets);

} // namespace kovcli
