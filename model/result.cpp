// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "model/result.hpp"

#include "model/criterion.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace kovcore {

namespace {

// Hundredths as the pattern writes them: no leading zero, the point, no trailing zeros.
std::string patternText(bool negative, std::string_view integer, std::string_view fraction)
{
    while (!integer.empty() && integer.front() == '0')
        integer.remove_prefix(1); // "0" gives no digit at all
    while (!fraction.empty() && fraction.back() == '0')
        fraction.remove_suffix(1);
    std::string text;
    text.reserve(integer.size() + fraction.size() + 2);
    if (negative && (!integer.empty() || !fraction.empty()))
        text += '-';
    text.append(integer);
    text += '.';
    text.append(fraction);
    return text;
}

// |r| rounded to the nearest hundredth, when that needs no decimal expansion: a double below
// 2^40 is an integer of at most 53 bits over a power of two of at least 2^13, so a hundred times
// that integer fits in 64 bits and the quotient and its remainder are exact. False for a
// larger magnitude and for an exact half (a remainder of exactly half the divisor).
bool nearestHundredths(double magnitude, std::uint64_t &hundredths)
{
    if (!(magnitude < 0x1p40))
        return false;
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const auto exponent = static_cast<int>(bits >> 52);
    std::uint64_t significand = bits & ((std::uint64_t{1} << 52) - 1);
    int shift = 1074; // magnitude = significand / 2^shift
    if (exponent != 0) {
        significand |= std::uint64_t{1} << 52;
        shift = 1075 - exponent;
    }
    const std::uint64_t scaled = significand * 100; // below 2^60
    if (shift > 60) {
        hundredths = 0; // less than half a hundredth
        return true;
    }
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    const std::uint64_t remainder = scaled & ((half << 1) - 1);
    if (remainder == half)
        return false;
    hundredths = (scaled >> shift) + (remainder > half ? 1 : 0);
    return true;
}

} // namespace

std::string resultText(double r)
{
    // Nearly every force: the nearest hundredth in integers, written out.
    std::uint64_t nearest = 0;
    if (nearestHundredths(std::fabs(r), nearest)) {
        char integer[24];
        const auto end = std::to_chars(integer, integer + sizeof integer, nearest / 100).ptr;
        const auto cents = static_cast<char>(nearest % 100);
        const char fraction[2]
            = {static_cast<char>('0' + cents / 10), static_cast<char>('0' + cents % 10)};
        return patternText(r < 0, {integer, static_cast<std::size_t>(end - integer)},
                           {fraction, 2});
    }

    return resultTextByExpansion(r); // an exact half, or a force of 2^40 kg and more
}

std::string resultTextByExpansion(double r)
{
    if (!std::isfinite(r))
        return "."; // the model never gives one; show no digits rather than garbage

    // The exact decimal expansion of the double (at most 1074 fraction digits), so that the
    // rounding looks at the true value: 2.675 is stored just below the half and goes down,
    // 0.125 is an exact half and goes away from zero.
    char exact[1500];
    const auto end
        = std::to_chars(exact, exact + sizeof exact, std::fabs(r), std::chars_format::fixed, 1074)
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

    const std::string_view rounded = hundredths;
    return patternText(r < 0, rounded.substr(0, rounded.size() - 2),
                       rounded.substr(rounded.size() - 2));
}

Verdict verdictFor(double r)
{
    if (verdictCriterion.isSafe(r))
        return {"El levantamiento es seguro", 0, 0, 128};
    return {"El levantamiento es peligroso", 128, 0, 0};
}

} // namespace kovcore
