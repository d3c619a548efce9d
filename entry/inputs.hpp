// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

namespace kovcore {

// A decimal field's variable: never committed (the model counts it as 0), the text the
// user typed (it reads as a number inside the field's range), or a bound it was held to.
using DecimalValue
    = std::variant<std::monostate, std::string, double>; // uncommitted | text | bound

// actual1..actual5 below; the field table checks that it has as many decimal fields.
inline constexpr std::size_t decimalFieldCount = 5;

// The six values of one assessment, owned by the assessment form for its whole life.
struct InputValueSet
{
    DecimalValue actual1, actual2, actual3, actual4, actual5;
    std::int16_t actual6 = 0; // forearm angle in whole degrees; 0 until first committed

    // What the boxes of actual1..actual5 showed after their last commit, empty before it. A
    // calculation turns the texts above into numbers, after which "1.40" is "1.4"; a text
    // that is not a number brings back this one instead.
    std::array<std::string, decimalFieldCount> lastGoodTexts;
};

} // namespace kovcore
