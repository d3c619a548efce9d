// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "entry/number.hpp"

#include <charconv>
#include <cstddef>
#include <limits>
#include <string>
#include <system_error>

namespace kovcore {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The grammar is checked here, by hand, so that no locale can change what reads as a number;
// std::from_chars then does the correctly rounded conversion of the checked text.
struct Scanned
{
    std::string plain;          // sign dropped, comma turned into a period: from_chars' form
    bool negative = false;
    long magnitude = 0;         // rough decimal exponent of the value, to tell overflow from underflow
    bool allZero = true;
};

std::optional<Scanned> scan(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    const std::string_view body = text.substr(begin, end - begin);

    Scanned s;
    std::size_t i = 0;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) {
        s.negative = body[i] == '-';
        ++i;
    }

    bool seenPoint = false;
    bool seenDigit = false;
    long integerDigits = 0;      // significant digits before the point
    long leadingFractionZeros = 0;
    for (; i < body.size(); ++i) {
        const char c = body[i];
        if (isDigit(c)) {
            seenDigit = true;
            if (c != '0')
                s.allZero = false;
            if (!seenPoint && !(s.allZero && c == '0'))
                ++integerDigits;
            else if (seenPoint && s.allZero)
                ++leadingFractionZeros;
            s.plain.push_back(c);
        } else if ((c == '.' || c == ',') && !seenPoint) {
            seenPoint = true;
            s.plain.push_back(c);
        } else {
            break;
        }
    }
    if (!seenDigit)
        return std::nullopt;

    // The scan took at most one separator, so a comma here stands alone: the decimal point.
    if (const std::size_t comma = s.plain.find(','); comma != std::string::npos)
        s.plain[comma] = '.';

    long exponent = 0;
    if (i < body.size() && (body[i] == 'E' || body[i] == 'e')) {
        s.plain.push_back('e');
        ++i;
        bool negativeExponent = false;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) {
            negativeExponent = body[i] == '-';
            s.plain.push_back(body[i]);
            ++i;
        }
        const std::size_t firstExponentDigit = i;
        for (; i < body.size() && isDigit(body[i]); ++i) {
            s.plain.push_back(body[i]);
            if (exponent < 1'000'000)  // saturate: anything this large is out of range anyway
                exponent = exponent * 10 + (body[i] - '0');
        }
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

} // namespace

std::optional<double> readNumber(std::string_view text)
{
    const std::optional<Scanned> s = scan(text);
    if (!s)
        return std::nullopt;

    double value = 0.0;
    const char *first = s->plain.data();
    const char *last = first + s->plain.size();
    const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // Too large reads as infinity, too small as zero, as the magnitude says.
        value = s->allZero || s->magnitude <= 0 ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (ec != std::errc() || ptr != last) {
        return std::nullopt; // cannot happen for a text the scanner accepted
    }
    return s->negative ? -value : value;
}

} // namespace kovcore
