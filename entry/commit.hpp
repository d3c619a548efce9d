// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include "entry/inputs.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace kovcore {

enum class Field { BodyWeight, Stature, ObjectWeight, TrunkAngle, ArmAngle, ForearmAngle };

// Commits the box's text into the set; returns the text to write back into the box.
// A text inside the field's range is kept as typed ("1.40" stays "1.40"); one outside is
// replaced by the nearer bound. A text that is not a number is replaced by the field's last
// good text (its initial text if it was never committed), which is then committed instead.
std::string commit(Field field, std::string_view boxText, InputValueSet &inputs);

// The same commit, also telling what the box's text read as: nothing when it was not a
// number (and the last good text was committed instead).
std::string commit(Field field, std::string_view boxText, InputValueSet &inputs,
                   std::optional<double> &typedNumber);

} // namespace kovcore
