// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "model/result.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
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
                         [](const auto &row) { return std::string(row.param.name); });

// An independent reference: the C library's "%.2f" is exact and breaks ties to even, so it is
// right wherever the double is no exact half, and the halves are the odd numbers of eighths.
std::string referenceText(double r)
{
    char printed[400];
    const double eighths = std::fabs(r) * 8;
    const bool tie = eighths == std::floor(eighths) && std::fmod(eighths, 2.0) == 1.0;
    std::snprintf(printed, sizeof printed, "%.2f",
                  tie ? r + std::copysign(0.001, r) : r); // past the tie, away from zero
    std::string text = printed;
    const std::size_t point = text.find('.');
    std::string integer = text.substr(0, point);
    std::string fraction = text.substr(point + 1);
    const bool negative = integer.front() == '-';
    if (negative)
        integer.erase(0, 1);
    integer.erase(0, integer.find_first_not_of('0'));
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    return (negative && (!integer.empty() || !fraction.empty()) ? "-" : "") + integer + "."
           + fraction;
}

TEST(ResultTextAgreement, matches_the_c_library_rounding_over_many_forces_and_every_half)
{
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> forces(0.0, 2000.0);
    for (int i = 0; i < 200000; ++i) {
        const double r = forces(random);
        ASSERT_EQ(resultText(r), referenceText(r)) << std::hexfloat << r;
    }
    // Every exact half and its neighbours up to 1000, and the hundredths' near misses.
    for (int k = 0; k <= 8000; ++k) {
        const double half = k / 8.0;
        for (const double r : {half, std::nextafter(half, 0.0), std::nextafter(half, 1e9)})
            ASSERT_EQ(resultText(r), referenceText(r)) << std::hexfloat << r;
    }
    for (int k = 0; k <= 100000; ++k) {
        const double decimal = k / 1000.0; // x.xx5 and its like, stored just off the half
        ASSERT_EQ(resultText(decimal), referenceText(decimal)) << std::hexfloat << decimal;
    }
}

TEST(ResultTextAgreement, matches_the_c_library_rounding_at_every_magnitude_and_sign)
{
    // Significands at random over binary exponents from the subnormals to 2^42, either sign:
    // the hundredths are rounded in integers below 2^40 and by decimal expansion above.
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> significands(1.0, 2.0);
    std::uniform_int_distribution<int> exponents(-1080, 42);
    for (int i = 0; i < 200000; ++i) {
        const double magnitude = std::ldexp(significands(random), exponents(random));
        for (const double r : {magnitude, -magnitude})
            ASSERT_EQ(resultText(r), referenceText(r)) << std::hexfloat << r;
    }
    for (const double edge : {0x1p40, 0x1p-8, 0x1p-7, 0.005, 0.015, 0x1p40 + 0.125}) {
        for (const double r : {edge, std::nextafter(edge, 0.0), std::nextafter(edge, 1e300)}) {
            ASSERT_EQ(resultText(r), referenceText(r)) << std::hexfloat << r;
            ASSERT_EQ(resultText(-r), referenceText(-r)) << std::hexfloat << -r;
        }
    }
}

// The quick route in integers must give what the exact decimal expansion gives, for every
// force the model can show within the boxes' ranges: each hundredth's rounding edge with its
// neighbours, and forces at random.
TEST(ResultTextRoutes, the_quick_route_agrees_with_the_decimal_expansion_up_to_1000_kg)
{
    for (int k = 0; k < 100000; ++k) {
        const double edge = (k + 0.5) / 100;
        double r = std::nextafter(std::nextafter(edge, 0.0), 0.0);
        for (int step = 0; step < 5; ++step, r = std::nextafter(r, 1e9))
            ASSERT_EQ(resultText(r), kovcore::resultTextByExpansion(r)) << std::hexfloat << r;
    }
    std::mt19937_64 random(1000);
    std::uniform_real_distribution<double> forces(0.0, 1000.0);
    for (int i = 0; i < 100000; ++i) {
        const double r = forces(random);
        ASSERT_EQ(resultText(r), kovcore::resultTextByExpansion(r)) << std::hexfloat << r;
    }
}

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
