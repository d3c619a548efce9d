// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "model/result.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

using kovcore::resultText;
using kovcore::verdictFor;

struct Shown
{
    const char *name;
    double r;
    std::string text;
};

const Shown shown[] = {
    {"one_half_has_no_leading_zero", 0.5, ".5"},
    {"exact_250_has_no_fraction", 250.0, "250."},
    {"just_below_250_rounds_to_250", 249.996, "250."},
    {"one_fraction_digit", 7.5, "7.5"},
    {"two_fraction_digits", 7.25, "7.25"},
    {"typical_lift", 281.33343955153106, "281.33"},
    {"lower_bounds", 23.41616724858481, "23.42"},
    {"whole_number", 19.0, "19."},
    {"zero", 0.0, "."},
    {"below_half_a_hundredth", 0.004999, "."},
    {"exact_half_away_from_zero", 0.125, ".13"},
    {"exact_half_in_hundreds", 717.375, "717.38"},
    {"stored_below_the_half", 2.675,
     "2.67"}, // 2.67499999999999982236431605997495353221893310546875
    {"stored_below_the_half_drops_all_digits", 1.005, "1."}, // 1.00499999999999989...
    {"stored_below_the_half_no_carry", 9.995, "9.99"},       // 9.99499999999999921...
    {"carry_into_the_integer", 9.996, "10."},
    {"carry_through_nines", 999.999, "1000."},
    {"more_than_four_integer_digits", 123456.789, "123456.79"},
    {"trailing_zero_dropped", 12.10, "12.1"},
    {"hundredth", 0.01, ".01"},
    {"smallest_positive", 4.9406564584124654e-324, "."},
};

class ResultText : public testing::TestWithParam<Shown>
{
};

TEST_P(ResultText, follows_the_four_and_two_digit_pattern)
{
    EXPECT_EQ(resultText(GetParam().r), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, ResultText, testing::ValuesIn(shown),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Verdict, uses_the_unrounded_force_with_250_itself_dangerous)
{
    const double belowByAHair = std::nextafter(250.0, 0.0);
    EXPECT_EQ(resultText(belowByAHair), "250.");

    const auto safe = verdictFor(belowByAHair);
    EXPECT_EQ(safe.text, "El levantamiento es seguro");
    EXPECT_EQ((std::array{safe.red, safe.green, safe.blue}),
              (std::array<std::uint8_t, 3>{0, 0, 128}));

    for (double r : {250.0, 281.33, 717.83}) {
        const auto danger = verdictFor(r);
        EXPECT_EQ(danger.text, "El levantamiento es peligroso") << r;
        EXPECT_EQ((std::array{danger.red, danger.green, danger.blue}),
                  (std::array<std::uint8_t, 3>{128, 0, 0}));
    }
    EXPECT_EQ(verdictFor(0.0).text, "El levantamiento es seguro");
    EXPECT_EQ(verdictFor(23.42).text, "El levantamiento es seguro");
}

} // namespace
