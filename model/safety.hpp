// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include "entry/fields.hpp"
#include "entry/inputs.hpp"
#include "model/criterion.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace kovcore {

// The force in whole newtons, halves away from zero.
std::int64_t forceNewtons(double r);

// The object box's range in hundredths of a kilogram, the steps of the heaviest safe object.
inline constexpr int lightestObjectHundredths
    = static_cast<int>(ruleFor(Field::ObjectWeight).lower * 100);
inline constexpr int heaviestObjectHundredths
    = static_cast<int>(ruleFor(Field::ObjectWeight).upper * 100);

// The heaviest object the person could lift in the same posture and stay safe: the largest
// k hundredths of a kilogram, k = 100..5000, for which the force with the object typed as
// the two-decimal text of k/100 and the other five values as committed is below the safe
// limit. Nothing when 1.00 kg is already unsafe. The set itself is left as it is.
std::optional<int> heaviestSafeObjectHundredths(const InputValueSet &inputs);

// k hundredths of a kilogram as the object box would take it: "12.34", "1.00", "50.00".
std::string hundredthsText(int hundredths);

} // namespace kovcore
