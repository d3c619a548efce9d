// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "entry/number.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>

namespace {

using kovcore::readNumber;

// Checks readNumber against a table of texts with expected values, then against the compiler's own
// literals and std::from_chars. The table settles which texts count as numbers and what the
// extremes give: overflow reads as infinity and underflow as zero, while a malformed text gives
// nullopt. The remaining tests settle rounding, since comparisons are exact and a result one bit
// off fails. Random decimals come from a fixed seed, so a failing text turns up again on the next
// run.
struct Reading
{
    const char *name;
    // A std::string and not a C string, because the embedded_nul row needs its length to run past
    // the NUL.
    std::string text;
    std::optional<double> expected; // nullopt: not a number
};

const double inf = std::numeric_limits<double>::infinity();

// Names become test names, so they must be unique and hold only letters, digits and underscores.
// In the last row the literal is split so that the escape ends before the second 0; joined, "\00"
// would be one octal escape. The length 3 then keeps '4', NUL and '0', which a reader stopping at
// the NUL would wrongly take for 4.
const Reading readings[] = {
    {"integer", "40", 40.0},
    {"leading_zero_kept_value", "075", 75.0},
    {"decimal", "1.75", 1.75},
    {"trailing_zero", "1.40", 1.4},
    {"point_first", ".5", 0.5},
    {"point_last", "5.", 5.0},
    {"plus_sign", "+12", 12.0},
    {"minus_sign", "-3.5", -3.5},
    {"blanks_around", "  45\t ", 45.0},
    {"tab_before", "\t1.75", 1.75},
    {"pasted_cell_line_feed", "1,75\n", 1.75},
    {"pasted_cell_crlf", "1,75\r\n", 1.75},
    {"pasted_cell_tab", "70\t", 70.0},
    {"line_breaks_before", "\r\n\n 45", 45.0},
    {"exponent", "1.5E2", 150.0},
    {"lower_case_exponent", "2e-1", 0.2},
    {"exponent_plus", "3E+1", 30.0},
    {"comma_as_point", "1,75", 1.75},
    {"comma_after_digits", "75,5", 75.5},
    {"comma_with_exponent", "1,5e1", 15.0},
    {"overflow_is_infinity", "1e999", inf},
    {"negative_overflow", "-1e999", -inf},
    {"huge_exponent", "1e99999999999999999999", inf},
    {"many_digits_overflow", std::string(400, '9'), inf},
    {"underflow_is_zero", "1e-999", 0.0},
    {"tiny_with_leading_zeros", "0.0000001e-400", 0.0},
    {"zero_with_huge_exponent", "0e99999", 0.0},
    {"long_fraction", "1." + std::string(500, '0') + "1", 1.0},

    {"empty", "", std::nullopt},
    {"blanks_only", "   ", std::nullopt},
    {"letters", "abc", std::nullopt},
    {"trailing_letter", "12a", std::nullopt},
    {"two_periods", "1.2.3", std::nullopt},
    {"two_commas", "1,2,3", std::nullopt},
    {"period_and_comma", "1.234,5", std::nullopt},
    {"comma_and_period", "1,234.5", std::nullopt},
    {"point_alone", ".", std::nullopt},
    {"sign_alone", "-", std::nullopt},
    {"two_signs", "+-1", std::nullopt},
    {"blank_after_sign", "- 1", std::nullopt},
    {"blank_inside", "1 5", std::nullopt},
    {"exponent_without_digits", "1e", std::nullopt},
    {"exponent_sign_only", "1e+", std::nullopt},
    {"exponent_alone", "e5", std::nullopt},
    {"fraction_in_exponent", "1e2.5", std::nullopt},
    {"hexadecimal", "0x10", std::nullopt},
    {"infinity_word", "inf", std::nullopt},
    {"nan_word", "nan", std::nullopt},
    {"line_break_inside", "1\n5", std::nullopt},
    {"line_break_after_sign", "-\n1", std::nullopt},
    {"line_breaks_only", "\r\n", std::nullopt},
    {"vertical_tab", "12\v", std::nullopt},
    {"arabic_indic_digits", "\xd9\xa4\xd9\xa0", std::nullopt},
    {"fullwidth_digits", "\xef\xbc\x91\xef\xbc\x92", std::nullopt},
    {"embedded_nul",
     std::string("4\0"
                 "0",
                 3),
     std::nullopt},
};

class NumberReading : public testing::TestWithParam<Reading>
{
};

TEST_P(NumberReading, reads_exactly_the_grammar)
{
    const Reading &r = GetParam();
    const std::optional<double> got = readNumber(r.text);
    // This has to stop the test when it fails: the lines below dereference got whenever a value is
    // expected.
    ASSERT_EQ(got.has_value(), r.expected.has_value()) << '"' << r.text << '"';
    if (r.expected) {
        EXPECT_EQ(*got, *r.expected);
        // EXPECT_EQ takes -0.0 and 0.0 as equal, so the sign is compared apart. It matters for the
        // rows that expect zero, such as "1e-999".
        EXPECT_EQ(std::signbit(*got), std::signbit(*r.expected));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, NumberReading, testing::ValuesIn(readings),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(NumberReadingRounding, converts_to_the_nearest_double)
{
    // Correct rounding matters: the bounds compare against exactly these doubles.
    EXPECT_EQ(readNumber("2.1"), 2.1);
    EXPECT_EQ(readNumber("0.1"), 0.1);
    // Twenty digits, more than a double can tell apart: the excess of 1e-19 is far below half the
    // spacing of doubles near 2.1, about 2.2e-16.
    EXPECT_EQ(readNumber("2.1000000000000000001"), 2.1);
    EXPECT_EQ(readNumber("1.3999999999999999"), 1.4); // the nearest double is the bound itself
    // Here the gap to 1.4 is 1e-15, several doubles wide, so the text must stay below the bound
    // and not be rounded up to it.
    EXPECT_LT(*readNumber("1.399999999999999"), 1.4);
}

TEST(NumberReadingRounding, agrees_with_from_chars_on_many_random_decimals)
{
    // Short decimals take a route of their own; it must give the very same double.
    std::mt19937_64 random(20261222);
    std::uniform_int_distribution<int> digitCount(1, 19);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> exponent(-30, 30);
    for (int n = 0; n < 200000; ++n) {
        std::string text;
        const int digits = digitCount(random);
        // The point goes before digit number point. With three digits, 0 gives ".ddd" and 2 gives
        // "dd.d"; 3 is never reached by the loop, so the text stays a whole number.
        const int point = std::uniform_int_distribution<int>(0, digits)(random);
        for (int i = 0; i < digits; ++i) {
            if (i == point)
                text += '.';
            text += static_cast<char>('0' + digit(random));
        }
        // With at most 19 digits and exponents within 30 either way, no value comes near overflow
        // or underflow. That keeps the reference usable, as from_chars leaves its output untouched
        // when the value is out of range.
        if (n % 3 == 0)
            text += "e" + std::to_string(exponent(random));
        double expected = 0;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        const std::optional<double> got = readNumber(text);
        ASSERT_TRUE(got.has_value()) << text;
        ASSERT_EQ(*got, expected) << text;
        ASSERT_EQ(readNumber("-" + text), -expected) << text;
    }
}

TEST(NumberReadingRounding, the_short_decimal_route_agrees_with_from_chars_on_every_short_text)
{
    // Every plain decimal of up to five digits, the point anywhere, as a period and as a comma:
    // all a box of any field holds to the thousandth, and the cells of a typical sheet.
    for (int n = 0; n < 100000; ++n) {
        const std::string digits = std::to_string(n);
        // For n = 75 this tries ".75", "7.5" and, at point == size, plain "75" with no point put
        // in.
        for (std::size_t point = 0; point <= digits.size(); ++point) {
            std::string text = digits;
            if (point < digits.size())
                text.insert(point, ".");
            double expected = 0;
            // The reference is taken while the text still has its period, because from_chars would
            // stop at a comma: "7,5" would give 7.
            std::from_chars(text.data(), text.data() + text.size(), expected);
            ASSERT_EQ(readNumber(text), expected) << text;
            if (point < digits.size())
                text[point] = ',';
            ASSERT_EQ(readNumber(text), expected) << text;
        }
    }
}

} // namespace
