// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "entry/commit.hpp"

#include "entry/fields.hpp"
#include "entry/number.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace kovcore {

namespace {

// One field's rule and its slots in the set, looked up once for a commit: the rules below work
// on these alone.
struct Slot
{
    const FieldRule &rule;
    DecimalValue &decimal;     // a decimal field's value
    std::int16_t &whole;       // a whole field's value
    std::string &lastGoodText; // what a decimal field's box showed after its last commit
};

Slot slotOf(Field field, InputValueSet &inputs)
{
    const std::size_t i = indexOf(field);
    return {ruleFor(field), inputs.decimals[i], inputs.wholes[i], inputs.lastGoodTexts[i]};
}

// A number the set holds without a record of its text (the set was filled by other means
// than commit): a bound in its own spelling, any other number in its shortest form that reads
// back the same. A number outside the range can only be the 0 the model put in for a box
// never left: that box still shows its initial text.
std::string numberText(const FieldRule &rule, double value)
{
    if (value == rule.upper)
        return std::string(rule.upperText);
    if (value == rule.lower)
        return std::string(rule.lowerText);
    if (value < rule.lower || value > rule.upper)
        return std::string(rule.initialText);
    return shortestText(value);
}

// What the box showed after the field's last commit: as typed when it was kept, the bound's
// text when it was held, the initial text when never committed, however many calculations
// came since. It stands in for a text that is not a number, so what a box shows always reads
// as what its variable holds.
std::string lastGoodText(const Slot &slot)
{
    const FieldRule &rule = slot.rule;
    if (rule.whole)
        return slot.whole == 0 ? std::string(rule.initialText) : std::to_string(slot.whole);

    return std::visit(
        [&](const auto &value) -> std::string {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return value;
            } else if constexpr (std::is_same_v<T, double>) {
                // The record counts only while it still reads as the number held.
                const std::string &recorded = slot.lastGoodText;
                if (!recorded.empty() && readNumber(recorded) == value)
                    return recorded;
                return numberText(rule, value);
            } else {
                return std::string(rule.initialText);
            }
        },
        slot.decimal);
}

// Nearest integer, halves to the even one, whatever the floating-point environment says.
double roundHalfToEven(double x)
{
    const double below = std::floor(x);
    const double excess = x - below; // exact for the held range
    if (excess > 0.5 || (excess == 0.5 && std::fmod(below, 2.0) != 0.0))
        return below + 1.0;
    return below;
}

// Holds a number to the field's range in its variable: the bound's text when it was held,
// nothing when the number is inside (and the variable is left to the caller).
std::optional<std::string_view> holdDecimal(const FieldRule &rule, double number,
                                            DecimalValue &variable)
{
    if (number > rule.upper) {
        variable = rule.upper;
        return rule.upperText;
    }
    if (number < rule.lower) {
        variable = rule.lower;
        return rule.lowerText;
    }
    return std::nullopt;
}

std::string commitDecimal(const Slot &slot, std::string_view text, double number)
{
    std::string &shown = slot.lastGoodText;
    if (const std::optional<std::string_view> bound = holdDecimal(slot.rule, number, slot.decimal)) {
        shown = *bound;
    } else {
        slot.decimal = std::string(text);
        shown = text;
    }
    return shown;
}

void holdWhole(const FieldRule &rule, double number, std::int16_t &variable)
{
    // Held to the range before it becomes an int16, so no typed value can overflow it; the
    // bounds are whole numbers, so this gives what rounding first and holding after would.
    const double held = number > rule.upper   ? rule.upper
                        : number < rule.lower ? rule.lower
                                              : number;
    variable = static_cast<std::int16_t>(roundHalfToEven(held));
}

} // namespace

std::string commit(Field field, std::string_view boxText, InputValueSet &inputs)
{
    return commitBox(field, boxText, inputs).shown;
}

CommitResult commitBox(Field field, std::string_view boxText, InputValueSet &inputs)
{
    const Slot slot = slotOf(field, inputs);
    const FieldRule &rule = slot.rule;
    const std::optional<double> typed = readNumber(boxText);

    CommitOutcome outcome = CommitOutcome::Kept;
    std::string_view text = boxText;
    double number = 0;
    std::string restored;
    if (typed) {
        number = *typed;
        // The same order as the hold itself: the upper bound is tested first.
        if (number > rule.upper)
            outcome = CommitOutcome::HeldToUpper;
        else if (number < rule.lower)
            outcome = CommitOutcome::HeldToLower;
    } else {
        outcome = CommitOutcome::NotANumber;
        restored = lastGoodText(slot);
        text = restored;
        number = readNumber(text).value_or(rule.lower); // a last good text always reads
    }

    if (rule.whole) {
        holdWhole(rule, number, slot.whole);
        if (outcome == CommitOutcome::Kept && number != static_cast<double>(slot.whole))
            outcome = CommitOutcome::Rounded;
        return {std::to_string(slot.whole), outcome, typed};
    }
    return {commitDecimal(slot, text, number), outcome, typed};
}

NumberCommit commitNumber(Field field, std::string_view text, InputValueSet &inputs,
                          std::string &shown)
{
    const std::optional<double> number = readNumber(text);
    if (!number)
        return NumberCommit::NotANumber;

    const Slot slot = slotOf(field, inputs);
    if (slot.rule.whole) {
        holdWhole(slot.rule, *number, slot.whole);
        if (*number == static_cast<double>(slot.whole))
            return NumberCommit::AsTyped;
        shown = std::to_string(slot.whole);
        return NumberCommit::Changed;
    }
    if (const std::optional<std::string_view> bound = holdDecimal(slot.rule, *number, slot.decimal)) {
        shown = *bound;
        return NumberCommit::Changed;
    }
    slot.decimal = *number;
    return NumberCommit::AsTyped;
}

} // namespace kovcore
