// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include "sheets/columns.hpp"

#include <array>
#include <string>
#include <string_view>

namespace kovsheets {

// A row's cells of the keypoint columns, in their order, then orienta's; empty for a column
// the sheet leaves out.
using KeypointTexts = std::array<std::string_view, keypointColumnCount + 1>;

// The three angles of a row of photo points (trunk, arm, forearm), as the texts the form's
// photo window would enter into their boxes: measured by the same rule and rounded the same
// way, so that the commit rules then treat them as typed. False, with why added to `reasons`
// ("; " between reasons), when the points give no angles.
bool keypointAngles(const KeypointTexts &cells, std::array<std::string, 3> &angleTexts,
                    std::string &reasons);

} // namespace kovsheets
