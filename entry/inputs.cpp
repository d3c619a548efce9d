// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "entry/inputs.hpp"

#include "entry/number.hpp"

#include <string>
#include <type_traits>
#include <variant>

namespace kovcore {

// Turns stored values into numbers: committedValue() picks the field's array, and
// committedNumber() parses a held text anew on each call, leaving the set unchanged.
double committedNumber(const DecimalValue &value)
{
    return std::visit(
        [](const auto &held) -> double {
            using T = std::decay_t<decltype(held)>;
            // A held "1,40" gives 1.4.
            if constexpr (std::is_same_v<T, std::string>)
                return readNumber(held).value_or(0); // a stored text always reads
            else if constexpr (std::is_same_v<T, double>)
                return held;
            else
                return 0;
        },
        value);
}

double committedValue(const InputValueSet &inputs, Field field)
{
    // The field's slot in the other array would read as 0 even after a commit.
    return ruleFor(field).whole ? inputs.whole(field) : committedNumber(inputs.decimal(field));
}

} // namespace kovcore
