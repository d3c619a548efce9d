// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "entry/number.hpp"

#include <cfloat>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

namespace kovcore {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Every integer up to 2^53 and every power of ten up to 10^22 is a double, so one IEEE
// multiplication or division of the two is the correctly rounded value of the text.
constexpr std::uint64_t maxExactDigits = std::uint64_t{1} << 53;
constexpr double exactPowersOfTen[]
    = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr long maxExactScale = 22;

// Short plain decimals, what people type into the boxes, take the exact route; the rest go to
// std::from_chars. Needs arithmetic without excess precision (SSE2, not the x87 stack).
bool exactShortDecimal(long scale, std::uint64_t digits, double &value)
{
#if FLT_EVAL_METHOD == 0
    if (scale < -maxExactScale || scale > maxExactScale)
        return false;
    const double whole = static_cast<double>(digits);
    const double power = exactPowersOfTen[scale < 0 ? -scale : scale];
    value = scale < 0 ? whole / power : whole * power;
    return true;
#else
    return false;
#endif
}

// What the grammar check learnt of a text, enough to convert it and to tell an overflow from
// an underflow.
struct Scan
{
    std::string_view number; // blanks and any '+' removed: the form std::from_chars takes
    std::size_t comma = std::string_view::npos; // position in `number` of a decimal comma
    bool allZero = true;
    long magnitude = 0; // rough decimal exponent of the value
    // The digits as one integer and the power of ten that scales it, while they fit exactly.
    std::uint64_t digits = 0;
    bool digitsExact = true;
    long scale = 0;
    bool negative = false;
};

// The grammar is checked here, by hand, so that no locale can change what reads as a number;
// std::from_chars then does the correctly rounded conversion of the checked text.
std::optional<Scan> scan(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    if (begin < end && text[begin] == '+') {
        ++begin; // from_chars takes a minus but not a plus
        if (begin < end && text[begin] == '-')
            return std::nullopt;
    }
    Scan s;
    s.number = text.substr(begin, end - begin);
    const std::string_view body = s.number;

    std::size_t i = 0;
    if (i < body.size() && body[i] == '-') {
        s.negative = true;
        ++i;
    }

    bool seenPoint = false;
    bool seenDigit = false;
    long integerDigits = 0; // significant digits before the point
    long leadingFractionZeros = 0;
    for (; i < body.size(); ++i) {
        const char c = body[i];
        if (isDigit(c)) {
            seenDigit = true;
            if (c != '0')
                s.allZero = false;
            if (s.digits <= (maxExactDigits - 9) / 10)
                s.digits = s.digits * 10 + static_cast<std::uint64_t>(c - '0');
            else
                s.digitsExact = false;
            if (seenPoint)
                --s.scale;
            if (!seenPoint && !s.allZero)
                ++integerDigits;
            else if (seenPoint && s.allZero)
                ++leadingFractionZeros;
        } else if ((c == '.' || c == ',') && !seenPoint) {
            // One separator at most; a comma is the decimal point of a text without a period.
            seenPoint = true;
            if (c == ',')
                s.comma = i;
        } else {
            break;
        }
    }
    if (!seenDigit)
        return std::nullopt;

    long exponent = 0;
    if (i < body.size() && (body[i] == 'E' || body[i] == 'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) {
            negativeExponent = body[i] == '-';
            ++i;
        }
        const std::size_t firstExponentDigit = i;
        for (; i < body.size() && isDigit(body[i]); ++i)
            if (exponent < 1'000'000) // saturate: anything this large is out of range anyway
                exponent = exponent * 10 + (body[i] - '0');
        if (i == firstExponentDigit)
            return std::nullopt;
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != body.size())
        return std::nullopt;

    s.scale += exponent;
    s.magnitude = (integerDigits > 0 ? integerDigits : -leadingFractionZeros) + exponent;
    return s;
}

// The general route, for what the exact one cannot take: many digits, a large exponent, a
// decimal comma.
std::optional<double> convertScanned(const Scan &s)
{
    std::string withPoint; // only a text with a decimal comma needs a copy
    std::string_view number = s.number;
    if (s.comma != std::string_view::npos) {
        withPoint.assign(number);
        withPoint[s.comma] = '.';
        number = withPoint;
    }

    double value = 0.0;
    const char *last = number.data() + number.size();
    const auto [ptr, ec] = std::from_chars(number.data(), last, value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // Too large reads as infinity, too small as zero, as the magnitude says.
        const double magnitude
            = s.allZero || s.magnitude <= 0 ? 0.0 : std::numeric_limits<double>::infinity();
        value = number.front() == '-' ? -magnitude : magnitude;
    } else if (ec != std::errc() || ptr != last) {
        return std::nullopt; // not expected for a text the scan accepted
    }
    return value;
}

// Digits with at most one separator and nothing else, what a box or a sheet's cell nearly always
// holds: the same digits and scale the scan would find, through the same exact conversion,
// without the scan's bookkeeping.
constexpr std::size_t longestPlainDigits = 15; // below 2^53, so the digits are exact

bool plainDecimal(std::string_view text, double &value)
{
    if (text.empty() || text.size() > longestPlainDigits + 1)
        return false;
    std::uint64_t digits = 0;
    std::size_t digitCount = 0;
    long fractionDigits = 0;
    bool seenPoint = false;
    for (const char c : text) {
        if (isDigit(c)) {
            digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
            ++digitCount;
            if (seenPoint)
                ++fractionDigits;
        } else if ((c == '.' || c == ',') && !seenPoint) {
            seenPoint = true;
        } else {
            return false;
        }
    }
    return digitCount > 0 && digitCount <= longestPlainDigits
           && exactShortDecimal(-fractionDigits, digits, value);
}

} // namespace

std::optional<double> readNumber(std::string_view text)
{
    double plain = 0.0;
    if (plainDecimal(text, plain))
        return plain;
    const std::optional<Scan> s = scan(text);
    if (!s)
        return std::nullopt;
    double value = 0.0;
    if (s->digitsExact && exactShortDecimal(s->scale, s->digits, value))
        return s->negative ? -value : value;
    return convertScanned(*s);
}

} // namespace kovcore
