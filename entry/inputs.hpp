// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include "entry/fields.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <variant>

namespace kovcore {

// A decimal field's value: never committed (the model counts it as 0), the text the user
// typed (it reads as a number inside the field's range), or a bound it was held to.
using DecimalValue
    = std::variant<std::monostate, std::string, double>; // uncommitted | text | bound

// The values of one assessment, kept per Field, owned by the assessment form for its whole
// life. A decimal field's value is in `decimals`, a whole field's in `wholes`; the other
// array's slot of the field is never used.
struct InputValueSet
{
    std::array<DecimalValue, fieldCount> decimals;
    std::array<std::int16_t, fieldCount> wholes{}; // 0 until first committed

    // What a decimal field's box showed after its last commit, empty before it. A
    // calculation turns the texts above into numbers, after which "1.40" is "1.4"; a text
    // that is not a number brings back this one instead.
    std::array<std::string, fieldCount> lastGoodTexts;

    DecimalValue &decimal(Field field) { return decimals[indexOf(field)]; }
    const DecimalValue &decimal(Field field) const { return decimals[indexOf(field)]; }
    std::int16_t &whole(Field field) { return wholes[indexOf(field)]; }
    std::int16_t whole(Field field) const { return wholes[indexOf(field)]; }
};

// The number a decimal value stands for, as the model reads it: 0 when never committed,
// the number its text reads as, or the bound it holds.
double committedNumber(const DecimalValue &value);

// The number a field's value stands for, as the model reads it: 0 when never committed.
double committedValue(const InputValueSet &inputs, Field field);

} // namespace kovcore
