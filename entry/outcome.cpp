// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "entry/outcome.hpp"

#include "entry/fields.hpp"
#include "entry/number.hpp"

#include <optional>
#include <string>
#include <type_traits>
#include <variant>

namespace kovcore {

// Judges a box's text against its field's range without storing anything, and reads stored values
// back as plain numbers; texts on both paths go through readNumber, so they are parsed alike.
CommitOutcome commitOutcome(Field field, std::string_view boxText)
{
    const FieldRule &rule = ruleFor(field);
    const std::optional<double> number = readNumber(boxText);
    if (!number)
        return CommitOutcome::NotANumber;
    // The same order as the commit: the upper bound is tested first.
    if (*number > rule.upper)
        return CommitOutcome::HeldToUpper;
    // Both tests are strict, so a number equal to a bound is Kept: with a range of 10 to 20, 20 is
    // Kept and 20.5 is HeldToUpper.
    if (*number < rule.lower)
        return CommitOutcome::HeldToLower;
    return CommitOutcome::Kept;
}

double committedNumber(const DecimalValue &value)
{
    return std::visit(
        [](const auto &value) -> double {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::string>)
                return readNumber(value).value_or(0); // a stored text always reads
            else if constexpr (std::is_same_v<T, double>)
                return value;
            else
                return 0;
        },
        value);
}

double committedValue(const InputValueSet &inputs, Field field)
{
    const FieldRule &rule = ruleFor(field);
    // A rule whose pointer to member is null has its number in actual6, so a second such field
    // would read that same member.
    return rule.variable ? committedNumber(inputs.*rule.variable) : inputs.actual6;
}

} // namespace kovcore
