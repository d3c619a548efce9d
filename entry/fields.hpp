// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include "entry/inputs.hpp"

#include <array>
#include <cstddef>
#include <string_view>

namespace kovcore {

// The six input fields, in the order of the form's boxes and of actual1..actual6.
enum class Field { BodyWeight, Stature, ObjectWeight, TrunkAngle, ArmAngle, ForearmAngle };

// One row per input field: its range, the texts a box starts with and shows for a bound,
// and where its value lives. Everything else that describes a field (the form's box, kovcalc's
// column) is a table of its own keyed by Field, checked at compile time to cover them all.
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
    std::string_view accessibleName;       // the box's name, and the field's in a list
};

inline constexpr std::array<FieldRule, 6> fieldRules{{
    {Field::BodyWeight, 40, 150, "40", "150", "40", "40 a 150", &InputValueSet::actual1,
     "Peso de la persona"},
    {Field::Stature, 1.4, 2.1, "1.4", "2.1", "1.40", "1.40 a 2.10", &InputValueSet::actual2,
     "Estatura de la persona"},
    {Field::ObjectWeight, 1, 50, "1", "50", "1", "1 a 50", &InputValueSet::actual3,
     "Peso del objeto"},
    {Field::TrunkAngle, 1, 45, "1", "45", "1", "1 a 45", &InputValueSet::actual4,
     "Ángulo del tronco"},
    {Field::ArmAngle, 1, 180, "1", "180", "1", "1 a 180", &InputValueSet::actual5,
     "Ángulo del brazo"},
    {Field::ForearmAngle, 10, 180, "10", "180", "10", "10 a 180", nullptr, "Ángulo del antebrazo"},
}};

inline constexpr std::size_t fieldCount = fieldRules.size();

constexpr std::size_t indexOf(Field field)
{
    return static_cast<std::size_t>(field);
}

constexpr const FieldRule &ruleFor(Field field)
{
    return fieldRules[indexOf(field)];
}

// Every field in the boxes' order, for a loop over the fields.
inline constexpr std::array<Field, fieldCount> allFields = [] {
    std::array<Field, fieldCount> fields{};
    for (std::size_t i = 0; i < fieldCount; ++i)
        fields[i] = fieldRules[i].field;
    return fields;
}();

// True when a table keyed by Field lists every field exactly once, in the fields' order: the
// form's boxes and kovcalc's columns check themselves with it.
template <typename Table> constexpr bool coversEveryField(const Table &table)
{
    if (table.size() != fieldCount)
        return false;
    for (std::size_t i = 0; i < fieldCount; ++i)
        if (table[i].field != fieldRules[i].field)
            return false;
    return true;
}

constexpr bool rowsAreInFieldOrder()
{
    for (std::size_t i = 0; i < fieldCount; ++i)
        if (indexOf(fieldRules[i].field) != i)
            return false;
    return true;
}
static_assert(rowsAreInFieldOrder(), "fieldRules is indexed by Field");

// The decimal fields come first, so a decimal field's index is also its place among
// actual1..actual5 and in lastGoodTexts.
constexpr bool decimalFieldsComeFirst()
{
    for (std::size_t i = 0; i < fieldCount; ++i)
        if ((fieldRules[i].variable != nullptr) != (i < decimalFieldCount))
            return false;
    return true;
}
static_assert(decimalFieldsComeFirst(), "actual1..actual5 are the decimal fields, in order");

// A decimal field's variable in the set; nullptr for the forearm angle.
constexpr DecimalValue *decimalVariable(InputValueSet &inputs, Field field)
{
    const FieldRule &rule = ruleFor(field);
    return rule.variable ? &(inputs.*rule.variable) : nullptr;
}
constexpr const DecimalValue *decimalVariable(const InputValueSet &inputs, Field field)
{
    const FieldRule &rule = ruleFor(field);
    return rule.variable ? &(inputs.*rule.variable) : nullptr;
}

// The number a decimal variable stands for, as the model reads it: 0 when never committed,
// the number its text reads as, or the bound it holds.
double committedNumber(const DecimalValue &value);

// The number a field's variable stands for, as the model reads it: 0 when never committed.
double committedValue(const InputValueSet &inputs, Field field);

} // namespace kovcore
