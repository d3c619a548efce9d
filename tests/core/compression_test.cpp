// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "model/compression.hpp"

#include "entry/commit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>

namespace {

using kovcore::compressionForce;
using kovcore::DecimalValue;
using kovcore::Field;
using kovcore::InputValueSet;

InputValueSet typed(const char *w, const char *s, const char *p, const char *t, const char *b,
                    const char *a)
{
    InputValueSet inputs;
    kovcore::commit(Field::BodyWeight, w, inputs);
    kovcore::commit(Field::Stature, s, inputs);
    kovcore::commit(Field::ObjectWeight, p, inputs);
    kovcore::commit(Field::TrunkAngle, t, inputs);
    kovcore::commit(Field::ArmAngle, b, inputs);
    kovcore::commit(Field::ForearmAngle, a, inputs);
    return inputs;
}

struct Case
{
    const char *name;
    const char *w, *s, *p, *t, *b, *a;
    double low, high; // the worked range
    double exact;     // the plain double evaluation of the written formula, bit for bit
};

// The exact values come from an independent evaluation of the same formula in IEEE double
// arithmetic, one operation at a time. A fused multiply-add, a reordered sum or the
// full-precision pi changes the last bits and fails the comparison.
const Case cases[] = {
    {"lower_bounds", "40", "1.40", "1", "1", "1", "10", 23.4, 23.42, 0x1.76a89efd2568bp+4},
    {"typical_lift", "70", "1.75", "10", "30", "30", "90", 281, 282, 0x1.19555c4b6104dp+8},
    {"trunk_20", "70", "1.75", "10", "20", "30", "90", 246, 247, 0x1.edc669d1601e8p+7},
    {"trunk_25", "70", "1.75", "10", "25", "30", "90", 264, 265, 0x1.08a200601d618p+8},
    {"upper_bounds", "150", "2.1", "50", "45", "180", "180", 717, 718, 0x1.66ea081570618p+9},
};

class CompressionModel : public testing::TestWithParam<Case>
{
};

TEST_P(CompressionModel, matches_the_worked_values_bit_for_bit)
{
    const Case &c = GetParam();
    InputValueSet inputs = typed(c.w, c.s, c.p, c.t, c.b, c.a);
    const double r = compressionForce(inputs);
    EXPECT_GT(r, c.low);
    EXPECT_LT(r, c.high);
    EXPECT_EQ(r, c.exact) << std::hexfloat << r << " vs " << c.exact;
}

INSTANTIATE_TEST_SUITE_P(Table, CompressionModel, testing::ValuesIn(cases),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(CompressionModelInputs, uncommitted_arm_and_forearm_count_as_zero)
{
    InputValueSet inputs;
    kovcore::commit(Field::BodyWeight, "70", inputs);
    kovcore::commit(Field::Stature, "1.75", inputs);
    kovcore::commit(Field::ObjectWeight, "10", inputs);
    kovcore::commit(Field::TrunkAngle, "30", inputs);
    const double r = compressionForce(inputs);
    EXPECT_GT(r, 156);
    EXPECT_LT(r, 157);
    EXPECT_EQ(r, 0x1.39a76e45abf72p+7);
}

TEST(CompressionModelInputs, normalises_the_values_to_numbers_and_repeats_itself)
{
    InputValueSet inputs = typed("70", " 1.75", "10", "30", "30", "90");
    const double first = compressionForce(inputs);
    EXPECT_EQ(inputs.decimal(kovcore::Field::BodyWeight), DecimalValue(70.0));
    EXPECT_EQ(inputs.decimal(kovcore::Field::Stature), DecimalValue(1.75));
    EXPECT_EQ(inputs.decimal(kovcore::Field::ObjectWeight), DecimalValue(10.0));
    EXPECT_EQ(inputs.decimal(kovcore::Field::TrunkAngle), DecimalValue(30.0));
    EXPECT_EQ(inputs.decimal(kovcore::Field::ArmAngle), DecimalValue(30.0));
    EXPECT_EQ(inputs.whole(kovcore::Field::ForearmAngle), 90);
    EXPECT_EQ(compressionForce(inputs), first);
}

TEST(CompressionModelInputs, bounds_and_typed_texts_give_the_same_force)
{
    InputValueSet held
        = typed("10", "1", "0", "0", "0", "0"); // every value held to its lower bound
    InputValueSet typedBounds = typed("40", "1.4", "1", "1", "1", "10");
    EXPECT_EQ(compressionForce(held), compressionForce(typedBounds));
}

TEST(CompressionModelInputs, comma_and_period_texts_give_the_same_force)
{
    InputValueSet comma = typed("70,5", "1,75", "10", "30", "30", "90");
    InputValueSet period = typed("70.5", "1.75", "10", "30", "30", "90");
    EXPECT_EQ(compressionForce(comma), compressionForce(period));
}

TEST(CompressionModelZeroTrunk, gives_the_vertical_component_instead_of_zero_over_zero)
{
    // Only the body weight committed, as when the result box is clicked right after opening.
    InputValueSet inputs;
    kovcore::commit(Field::BodyWeight, "40", inputs);
    const double r = compressionForce(inputs);
    EXPECT_EQ(r, 19.0); // 0.475 * 40
    EXPECT_TRUE(std::isfinite(compressionForce(inputs)));

    InputValueSet nothing;
    EXPECT_EQ(compressionForce(nothing), 0.0);
}

} // namespace
