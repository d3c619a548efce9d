// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include "entry/commit.hpp"
#include "entry/inputs.hpp"

#include <string_view>

namespace kovcore {

// What a commit of this text does with it, told from the text and the field's range alone,
// so that the form can say so beside the box; commit() itself does the storing.
enum class CommitOutcome {
    Kept,        // a number inside the range: stored as typed (the forearm angle rounded)
    HeldToUpper, // above the range: the upper bound is used
    HeldToLower, // below the range: the lower bound is used
    NotANumber,  // the field's last good text is used instead
};
CommitOutcome commitOutcome(Field field, std::string_view boxText);

// The number a decimal variable stands for, as the model reads it: 0 when never committed,
// the number its text reads as, or the bound it holds.
double committedNumber(const DecimalValue &value);

// The number a field's variable stands for, as the model reads it: 0 when never committed.
double committedValue(const InputValueSet &inputs, Field field);

} // namespace kovcore
