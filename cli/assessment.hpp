// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include "entry/commit.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kovcli {

// The six values by the names a sheet's columns and the one-case options give them, in the
// order of the form's boxes.
struct Column
{
    kovcore::Field field;
    std::string_view name;
    std::string_view what; // for --help: what it is and its unit; the range is the field's
};

// What it is, its unit and its range: "peso de la persona, en kg (40 a 150)".
std::string describe(const Column &column);

inline constexpr std::array<Column, 6> columns{{
    {kovcore::Field::BodyWeight, "peso", "peso de la persona, en kg"},
    {kovcore::Field::Stature, "estatura", "estatura, en m"},
    {kovcore::Field::ObjectWeight, "pobjeto", "peso del objeto, en kg"},
    {kovcore::Field::TrunkAngle, "angtronco", "ángulo del tronco, en grados"},
    {kovcore::Field::ArmAngle, "angbrazo", "ángulo del brazo, en grados"},
    {kovcore::Field::ForearmAngle, "angantbrazo", "ángulo del antebrazo, en grados enteros"},
}};

// One calculation from six typed texts, each committed as the form commits it.
struct Outcome
{
    bool computed = false;
    double force = 0;
    std::int64_t newtons = 0;
    std::optional<int> heaviestSafeHundredths;
    // When computed: the values held to a bound or rounded ("pobjeto: 60 → 50"), joined by
    // "; ". Otherwise why there is no result.
    std::string notes;
};

// A text that is not a number gives no result: in a sheet there is no earlier value that
// restoring could stand for.
void assess(const std::array<std::string_view, 6> &texts, Outcome &outcome);

// A cell's text as a message quotes it: blanks trimmed, cut short when long.
std::string quoted(std::string_view text);

} // namespace kovcli
