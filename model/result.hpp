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

// The same text worked out from the double's exact decimal expansion: the plain route that
// resultText() takes for exact halves and huge forces, and the one its quick route for every
// other force must agree with. Far slower.
std::string resultTextByExpansion(double r);

// The safety verdict on the unrounded force, with the colour of its text.
struct Verdict
{
    std::string_view text;
    std::uint8_t red, green, blue;
};
// Safe or dangerous by verdictCriterion (model/criterion.hpp).
Verdict verdictFor(double r);

} // namespace kovcore
