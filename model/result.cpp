// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "model/result.hpp"

#include <charconv>
#include <cmath>
#include <string>

namespace kovcore {

std::string resultText(double r)
{
    if (!std::isfinite(r))
        return "."; // the model never gives one; show no digits rather than garbage

    // The exact decimal expansion of the double (at most 1074 fraction digits), so that the
    // rounding looks at the true value: 2.675 is stored just below the half and goes down,
    // 0.125 is an exact half and goes away from zero.
    char exact[1500];
    const auto end =
        std::to_chars(exact, exact + sizeof exact, std::fabs(r), std::chars_format::fixed, 1074)
            .ptr;
    const std::string_view digits(exact, static_cast<std::size_t>(end - exact));
    const std::size_t point = digits.find('.');

    // Hundredths as a whole number string, then rounded half away from zero on the third digit.
    std::string hundredths(digits.substr(0, point));
    hundredths += digits.substr(point + 1, 2);
    if (digits[point + 3] >= '5') {
        std::size_t i = hundredths.size();
        while (i > 0 && hundredths[i - 1] == '9')
            hundredths[--i] = '0';
        if (i == 0)
            hundredths.insert(hundredths.begin(), '1');
        else
            ++hundredths[i - 1];
    }

    std::string integer = hundredths.substr(0, hundredths.size() - 2);
    std::string fraction = hundredths.substr(hundredths.size() - 2);
    integer.erase(0, integer.find_first_not_of('0')); // "0" and "00" give no digit at all
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();

    std::string text;
    if (r < 0 && (!integer.empty() || !fraction.empty()))
        text = "-";
    return text + integer + "." + fraction;
}

Verdict verdictFor(double r)
{
    if (r < safeLimit)
        return {"El levantamiento es seguro", 0, 0, 128};
    return {"El levantamiento es peligroso", 128, 0, 0};
}

} // namespace kovcore
