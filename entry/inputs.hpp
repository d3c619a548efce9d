// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace kovcore {

// A decimal field's variable: never committed (the model counts it as 0), the text the
// user typed (it reads as a number inside the field's range), or a bound it was held to.
using DecimalValue =
    std::variant<std::monostate, std::string, double>; // uncommitted | text | bound

// The six values of one assessment, owned by the assessment form for its whole life.
struct InputValueSet
{
    DecimalValue actual1, actual2, actual3, actual4, actual5;
    std::int16_t actual6 = 0; // forearm angle in whole degrees; 0 until first committed
};

} // namespace kovcore
