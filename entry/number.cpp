// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "entry/number.hpp"

#include "entry/text.hpp"

#include <cfloat>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

namespace kovcore {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// What the grammar check learnt of a text, enough to convert it and to tell an overflow from
// an underflow.
struct Scan
{
    std::string_view number; // blanks and any '+' removed: the form std::from_chars takes
    std::size_t comma = std::string_view::npos; // position in `number` of a decimal comma
    bool allZero = true;
    long magnitude = 0; // rough decimal exponent of the value
};

// The grammar is checked here, by hand, so that no locale can change what reads as a number;
// std::from_chars then does the correctly rounded conversion of the checked text.
std::optional<Scan> scan(std::string_view text)
{
    text = trimmed(text);
    std::size_t begin = 0;
    const std::size_t end = text.size();
    if (begin < end && text[begin] == '+') {
        ++begin; // from_chars takes a minus but not a plus
        if (begin < end && text[begin] == '-')
            return std::nullopt;
    }
    Scan s;
    s.number = text.substr(begin, end - begin);
    const std::string_view body = s.number;

    std::size_t i = 0;
    if (i < body.size() && body[i] == '-')
        ++i;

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

    s.magnitude = (integerDigits > 0 ? integerDigits : -leadingFractionZeros) + exponent;
    return s;
}

// The general route, for every text the quick one below does not take: blanks, a sign, an
// exponent, many digits.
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

// Digits with at most one separator and nothing else, what a box or a sheet's cell nearly
// always holds, up to 15 digits: the digits are then an integer below 2^53 and the scale a power
// of ten up to 10^15, both exact doubles, so their one IEEE quotient is the correctly rounded
// value of the text, as from_chars would give it. Needs arithmetic without excess precision
// (SSE2, not the x87 stack).
constexpr std::size_t longestPlainDigits = 15;
constexpr double exactPowersOfTen[longestPlainDigits + 1]
    = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

bool plainDecimal(std::string_view text, double &value)
{
#if FLT_EVAL_METHOD == 0
    if (text.empty() || text.size() > longestPlainDigits + 1)
        return false;
    std::uint64_t digits = 0;
    std::size_t digitCount = 0;
    std::size_t fractionDigits = 0;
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
    if (digitCount == 0 || digitCount > longestPlainDigits)
        return false;
    value = static_cast<double>(digits) / exactPowersOfTen[fractionDigits];
    return true;
#else
    (void)text;
    (void)value;
    return false;
#endif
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
    return convertScanned(*s);
}

std::string shortestText(double value)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

} // namespace kovcore
