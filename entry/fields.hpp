// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include "entry/commit.hpp"
#include "entry/inputs.hpp"

#include <array>
#include <cstddef>
#include <string_view>

namespace kovcore {

// One row per input field: its range, the texts a box starts with and shows for a bound,
// and where its value lives. The commit rules and the forms read this one table.
struct FieldRule
{
    Field field;
    double lower;
    double upper;
    std::string_view lowerText; // shortest decimal form of the bound
    std::string_view upperText;
    std::string_view initialText;          // what the box shows before anything is typed
    std::string_view rangeText;            // the range as the prompt pictures write it
    DecimalValue InputValueSet::*variable; // nullptr for the forearm angle, an int16 of its own
};

inline constexpr std::array<FieldRule, 6> fieldRules{{
    {Field::BodyWeight, 40, 150, "40", "150", "40", "40 a 150", &InputValueSet::actual1},
    {Field::Stature, 1.4, 2.1, "1.4", "2.1", "1.40", "1.40 a 2.10", &InputValueSet::actual2},
    {Field::ObjectWeight, 1, 50, "1", "50", "1", "1 a 50", &InputValueSet::actual3},
    {Field::TrunkAngle, 1, 45, "1", "45", "1", "1 a 45", &InputValueSet::actual4},
    {Field::ArmAngle, 1, 180, "1", "180", "1", "1 a 180", &InputValueSet::actual5},
    {Field::ForearmAngle, 10, 180, "10", "180", "10", "10 a 180", nullptr},
}};

constexpr const FieldRule &ruleFor(Field field)
{
    return fieldRules[static_cast<std::size_t>(field)];
}

} // namespace kovcore
