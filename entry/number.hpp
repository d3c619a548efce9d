// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kovcore {

// Reads a box's text as a number, independently of the C and Qt locales:
//   blanks? sign? digits-with-one-decimal-point exponent? blanks?
// Blanks are spaces, tabs and line breaks (CR, LF); the exponent is E or e, an optional sign and
// digits. A comma stands for the decimal point in a text without a period ("75,5"). A magnitude too
// large for a double reads as infinity, one too small as zero. Anything else is not a number.
std::optional<double> readNumber(std::string_view text);

// The shortest text, with a period for the decimal point, that readNumber() reads back as
// exactly this number: 2.1 -> "2.1", 250 -> "250".
std::string shortestText(double value);

} // namespace kovcore
