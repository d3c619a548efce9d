// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kovcore {

// The force as the result box shows it, pattern "####.##": no leading zero, the point
// always, at most two fraction digits and no trailing zeros (250 -> "250.", 0.5 -> ".5").
std::string resultText(double r); // the "####.##" pattern

// The safety verdict on the unrounded force, with the colour of its text.
struct Verdict
{
    std::string_view text;
    std::uint8_t red, green, blue;
};
Verdict verdictFor(double r);

inline constexpr double safeLimit = 250.0; // kilograms-force

} // namespace kovcore
