// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "model/safety.hpp"

#include "entry/commit.hpp"
#include "entry/fields.hpp"
#include "entry/number.hpp"
#include "model/assessment.hpp"
#include "model/compression.hpp"
#include "model/criterion.hpp"
#include "model/posture.hpp"
#include "model/result.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>

namespace {

using kovcore::compressionForce;
using kovcore::Field;
using kovcore::heaviestSafeObjectHundredths;
using kovcore::hundredthsText;
using kovcore::InputValueSet;

// nullptr leaves a box never left (uncommitted). The object box is never committed here: the
// search puts its own weights in.
struct Posture
{
    // Names the parameterised test and appears in the failure messages of the loops over postures.
    const char *name;
    // committed() puts these into BodyWeight, Stature, TrunkAngle, ArmAngle and ForearmAngle, in
    // that order. They are texts and not numbers, so that they pass through the same commit as
    // typed input, holding to the range included.
    const char *w, *s, *t, *b, *a;
};

InputValueSet committed(const Posture &p)
{
    // Each posture starts from a fresh set, so a null text leaves its field as it was built and
    // nothing carries over from another posture.
    InputValueSet inputs;
    const auto put = [&inputs](Field field, const char *text) {
        if (text)
            kovcore::commit(field, text, inputs);
    };
    put(Field::BodyWeight, p.w);
    put(Field::Stature, p.s);
    put(Field::TrunkAngle, p.t);
    put(Field::ArmAngle, p.b);
    put(Field::ForearmAngle, p.a);
    return inputs;
}

// The force the form shows when the object box is given k/100 as two-decimal text.
double forceWithObjectTyped(InputValueSet inputs, int hundredths)
{
    // The set is a by-value parameter, so the commit and any change made by the model stay in this
    // copy, and callers can try one weight after another on the same inputs. The check below is an
    // EXPECT because an ASSERT returns without a value and cannot be used in a function that
    // returns double.
    const std::string text = hundredthsText(hundredths);
    EXPECT_EQ(kovcore::commit(Field::ObjectWeight, text, inputs), text); // kept as typed
    return compressionForce(inputs);
}

// Every object weight from 1.00 to 50.00 through the form's own route, the largest safe one.
std::optional<int> heaviestSafeByTrying(const InputValueSet &inputs)
{
    // Goes through all 4901 weights and does not stop at the first unsafe one, so the result is
    // the largest safe weight without assuming that force grows with weight. It stays nullopt when
    // no weight is safe.
    std::optional<int> heaviest;
    for (int k = 100; k <= 5000; ++k)
        if (kovcore::verdictCriterion.isSafe(forceWithObjectTyped(inputs, k)))
            heaviest = k;
    return heaviest;
}

// Shared by the parameterised tests and by the loops further down. "held_to_bounds" has every text
// outside its range, so it is committed as 150, 1.40, 1, 180 and 10. "arm_stretched_out" has a
// decimal comma, and the last two rows leave fields uncommitted. The first test asserts that an
// answer exists, so a posture unsafe at 1.00 kg belongs in the edge tests and not here.
const Posture postures[] = {
    {"typical_lift", "70", "1.75", "30", "30", "90"},
    {"lower_bounds", "40", "1.40", "1", "1", "10"},
    {"tall_and_bent", "75", "1.80", "25", "60", "90"},
    {"heavy_upright", "120", "1.80", "5", "10", "20"},
    {"arm_stretched_out", "70", "1,75", "20", "90", "180"},
    {"held_to_bounds", "160", "1.2", "-5", "300", "7"},
    {"decimal_texts", "63.5", "1.68", "12.5", "45.25", "135"},
    {"arm_and_forearm_never_left", "80", "1.70", "30", nullptr, nullptr},
    {"trunk_never_left", "150", "2.1", nullptr, "90", "90"},
};

class HeaviestSafeObject : public testing::TestWithParam<Posture>
{
};

TEST_P(HeaviestSafeObject, is_safe_and_one_hundredth_more_is_not)
{
    const InputValueSet inputs = committed(GetParam());
    const std::optional<int> k = heaviestSafeObjectHundredths(inputs);
    // Needed before the dereferences below. A posture with no safe object would have none to read.
    ASSERT_TRUE(k.has_value());
    EXPECT_GE(*k, 100);
    EXPECT_LE(*k, 5000);
    EXPECT_TRUE(kovcore::verdictCriterion.isSafe(forceWithObjectTyped(inputs, *k)))
        << hundredthsText(*k);
    // At 5000 there is no next weight to try: 50.01 would be held to 50, and the helper's own
    // check that the text is kept would fail.
    if (*k < 5000) {
        EXPECT_FALSE(kovcore::verdictCriterion.isSafe(forceWithObjectTyped(inputs, *k + 1)))
            << hundredthsText(*k + 1);
    }
}

TEST_P(HeaviestSafeObject, is_what_trying_every_object_weight_gives)
{
    const InputValueSet inputs = committed(GetParam());
    // Compares the optionals whole, so a search that finds nothing agrees only with a trial that
    // finds nothing.
    EXPECT_EQ(heaviestSafeObjectHundredths(inputs), heaviestSafeByTrying(inputs));
}

INSTANTIATE_TEST_SUITE_P(Table, HeaviestSafeObject, testing::ValuesIn(postures),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(HeaviestSafeObjectEdges, is_none_when_one_kilogram_is_already_unsafe)
{
    const InputValueSet inputs = committed({"upper_bounds", "150", "2.1", "45", "180", "180"});
    // Makes sure of the premise first: if 1.00 kg were safe here, nullopt would be the wrong thing
    // to expect.
    ASSERT_FALSE(kovcore::verdictCriterion.isSafe(forceWithObjectTyped(inputs, 100)));
    EXPECT_EQ(heaviestSafeObjectHundredths(inputs), std::nullopt);
}

TEST(HeaviestSafeObjectEdges, is_fifty_kilograms_when_even_that_is_safe)
{
    const InputValueSet inputs = committed({"light_upright", "40", "1.40", "1", "1", "10"});
    // The same kind of premise at the other end. With 50.00 kg safe, the answer must be the top of
    // the range itself, not one step below it.
    ASSERT_TRUE(kovcore::verdictCriterion.isSafe(forceWithObjectTyped(inputs, 5000)));
    EXPECT_EQ(heaviestSafeObjectHundredths(inputs), 5000);
}

TEST(HeaviestSafeObjectEdges, leaves_the_committed_values_as_they_are)
{
    InputValueSet inputs = committed({"typical_lift", "70", "1.75", "30", "30", "90"});
    // The object weight is set here because the search tries weights of its own, and this is the
    // field where one of them could be left behind.
    kovcore::commit(Field::ObjectWeight, "10", inputs);
    const InputValueSet before = inputs;
    // The answer is dropped; only the state of inputs afterwards counts.
    heaviestSafeObjectHundredths(inputs);
    EXPECT_EQ(inputs.decimal(kovcore::Field::BodyWeight),
              before.decimal(kovcore::Field::BodyWeight));
    EXPECT_EQ(inputs.decimal(kovcore::Field::ObjectWeight),
              before.decimal(kovcore::Field::ObjectWeight));
    EXPECT_EQ(inputs.whole(kovcore::Field::ForearmAngle),
              before.whole(kovcore::Field::ForearmAngle));
}

TEST(HeaviestSafeObjectEdges, never_left_trunk_takes_the_vertical_route_and_still_answers)
{
    // Trunk 0: no horizontal component, R is the vertical component alone, which the object
    // weight raises one for one and through the load's moment.
    const InputValueSet inputs = committed({"trunk_never_left", "150", "2.1", nullptr, "90", "90"});
    const std::optional<int> k = heaviestSafeObjectHundredths(inputs);
    ASSERT_TRUE(k.has_value());
    // Strictly inside the range, so the limit is really crossed here and k + 1 is still a weight
    // the box keeps as typed.
    EXPECT_GT(*k, 100);
    EXPECT_LT(*k, 5000);
    EXPECT_TRUE(kovcore::verdictCriterion.isSafe(forceWithObjectTyped(inputs, *k)));
    EXPECT_FALSE(kovcore::verdictCriterion.isSafe(forceWithObjectTyped(inputs, *k + 1)));
}

TEST(HeaviestSafeObjectEdges, agrees_with_trying_every_weight_over_many_postures)
{
    // Postures spread over the whole ranges, with uneven decimals, from a fixed seed.
    std::mt19937 random(20261222);
    // Rounds to thousandths and returns text with six decimals, such as "1.750000", so the value
    // goes through the commit like typed input. The ranges for the angles reach a little past what
    // the boxes take, which brings in held values: a trunk of 45.6 is committed as 45 and one of
    // 0.4 as 1.
    const auto pick = [&random](double low, double high) {
        const double value = std::uniform_real_distribution<double>(low, high)(random);
        return std::to_string(std::round(value * 1000) / 1000);
    };
    int answered = 0;
    for (int i = 0; i < 300; ++i) {
        InputValueSet inputs;
        kovcore::commit(Field::BodyWeight, pick(40, 150), inputs);
        kovcore::commit(Field::Stature, pick(1.4, 2.1), inputs);
        kovcore::commit(Field::TrunkAngle, pick(0, 46), inputs);
        kovcore::commit(Field::ArmAngle, pick(0, 181), inputs);
        kovcore::commit(Field::ForearmAngle, pick(9, 181), inputs);
        const std::optional<int> k = heaviestSafeObjectHundredths(inputs);
        // An ASSERT, so the first posture that disagrees ends the test; its number i is enough to
        // find it again, as the seed is fixed.
        ASSERT_EQ(k, heaviestSafeByTrying(inputs)) << i;
        // Counts only answers strictly between the ends. Nullopt, 100 and 5000 could also come
        // from a search that merely returns an end of the range.
        if (k && *k > 100 && *k < 5000)
            ++answered;
    }
    EXPECT_GT(answered, 50); // enough of them have the limit inside the range
}

TEST(HeaviestSafeObjectEdges, is_found_from_any_start_however_far_off)
{
    for (const Posture &p : postures) {
        const InputValueSet inputs = committed(p);
        // heaviestSafeFrom works on the posture terms and not on an input set, so they are built
        // here from the committed values. The arm and trunk must come from the set and not from
        // the table's texts, which may be null or out of range.
        const kovcore::PostureTerms posture = kovcore::postureTerms(
            kovcore::committedNumber(inputs.decimal(kovcore::Field::BodyWeight)),
            kovcore::committedNumber(inputs.decimal(kovcore::Field::Stature)),
            kovcore::committedNumber(inputs.decimal(kovcore::Field::TrunkAngle)),
            kovcore::committedNumber(inputs.decimal(kovcore::Field::ArmAngle)),
            inputs.whole(kovcore::Field::ForearmAngle));
        const std::optional<int> expected = heaviestSafeObjectHundredths(inputs);
        // Both ends of the range, a neighbour of each, and two starts in between. The start may
        // change how long the search takes but never what it finds.
        for (const int start : {100, 101, 777, 2500, 4999, 5000})
            EXPECT_EQ(kovcore::heaviestSafeFrom(posture, start), expected)
                << p.name << " " << start;
        // Starts just above and just below the answer, where a search that steps the wrong way or
        // stops one short would show. Starts outside 100 to 5000 are left out.
        if (expected)
            for (const int off : {-3, -1, 1, 3})
                if (*expected + off >= 100 && *expected + off <= 5000) {
                    EXPECT_EQ(kovcore::heaviestSafeFrom(posture, *expected + off), expected)
                        << p.name << " " << off;
                }
    }
    const InputValueSet unsafe = committed({"upper_bounds", "150", "2.1", "45", "180", "180"});
    const kovcore::PostureTerms posture
        = kovcore::postureTerms(150, 2.1, 45, 180, unsafe.whole(kovcore::Field::ForearmAngle));
    // With no safe weight to find, the search must end with nullopt from the bottom, the middle
    // and the top alike.
    for (const int start : {100, 2500, 5000})
        EXPECT_EQ(kovcore::heaviestSafeFrom(posture, start), std::nullopt) << start;
}

// The length of the force's two components, worked out here on its own: the quick answer the
// safety check tries before the arctangent route.
double componentLength(const kovcore::PostureTerms &p, double objectWeight)
{
    // The object acts in two ways: through its lever inside F, and once more as plain weight in
    // the vertical part below. With a trunk of 0 the sine is 0, so only the vertical part is left.
    const double F = 20 * (p.bodyMoment + objectWeight * p.handLever);
    const double horizontal = F * p.sinTrunk;
    // The parentheses fix the order of the additions. In floating point another order can change
    // the last bits, and the test that uses this function looks at forces only a few ulps from the
    // limit.
    const double vertical = ((F * p.cosTrunk) + p.bodyCarried) + objectWeight;
    return std::sqrt(horizontal * horizontal + vertical * vertical);
}

std::optional<int> heaviestSafeByExactForce(const kovcore::PostureTerms &p)
{
    // Like heaviestSafeByTrying, but on the posture terms directly, so body weights that no box
    // would accept can be used and no text conversion comes between.
    std::optional<int> heaviest;
    for (int k = 100; k <= 5000; ++k)
        if (kovcore::verdictCriterion.isSafe(kovcore::forceWithObject(p, k / 100.0)))
            heaviest = k;
    return heaviest;
}

TEST(SafeWithObject, decides_forces_a_hair_from_the_limit_as_the_exact_force_does)
{
    // For one object weight, bisection on the body weight gives two neighbouring doubles whose
    // forces lie on either side of 250, a few ulps away. There the length of the components
    // can fall on the other side of the limit than the force itself, and only the exact route
    // may decide; such cases must turn up, or the test proves nothing.
    std::mt19937 random(250);
    const auto uniform = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    int pairs = 0;
    int lengthMisleads = 0;
    for (int i = 0; i < 200; ++i) {
        const double stature = uniform(1.4, 2.1);
        const double trunk = uniform(1, 45);
        const double arm = uniform(0, 180);
        // Rounded because the forearm box stores a whole number; the other angles keep their
        // fractions.
        const double forearm = std::round(uniform(10, 180));
        const int k = std::uniform_int_distribution<int>(100, 5000)(random);
        const double object = k / 100.0;
        // All but the body weight is fixed for this round, so the bisection moves along one
        // variable.
        const auto posture = [&](double bodyWeight) {
            return kovcore::postureTerms(bodyWeight, stature, trunk, arm, forearm);
        };
        const auto safe = [&](double bodyWeight) {
            return kovcore::verdictCriterion.isSafe(
                kovcore::forceWithObject(posture(bodyWeight), object));
        };
        // The starting bracket is meant to be wider than any real body weight: 0 should be safe
        // and 10000 unsafe.
        double safeWeight = 0;
        double unsafeWeight = 10000;
        // Without a safe and an unsafe end there is no limit to close in on. An object that is
        // already too heavy at body weight 0 is one such case, and the round is skipped without
        // counting as a pair.
        if (!safe(safeWeight) || safe(unsafeWeight))
            continue;
        // At every step safeWeight is safe and unsafeWeight is not, since the middle replaces the
        // end whose verdict it shares. The loop ends when the middle rounds to one of the ends,
        // which means that no double lies between them.
        for (;;) {
            const double middle = safeWeight + (unsafeWeight - safeWeight) / 2;
            if (middle == safeWeight || middle == unsafeWeight)
                break;
            (safe(middle) ? safeWeight : unsafeWeight) = middle;
        }
        ++pairs;
        // Both neighbours are tried, so each pair gives one case just on the safe side and one
        // just on the unsafe side.
        for (const double bodyWeight : {safeWeight, unsafeWeight}) {
            const kovcore::PostureTerms p = posture(bodyWeight);
            const bool exactlySafe
                = kovcore::verdictCriterion.isSafe(kovcore::forceWithObject(p, object));
            // Counts the cases where the component length alone would give the wrong verdict. They
            // are no failure; they are the cases this test is looking for.
            if (kovcore::verdictCriterion.isSafe(componentLength(p, object)) != exactlySafe)
                ++lengthMisleads;
            // safeWithObject must follow the exact force even where the length misleads.
            ASSERT_EQ(kovcore::safeWithObject(p, object), exactlySafe)
                << std::hexfloat << bodyWeight << " " << object;
            const std::optional<int> expected = heaviestSafeByExactForce(p);
            // The neighbouring weights lie clear of the limit, so the answer turns on k alone.
            const std::optional<int> turnsOnK
                = exactlySafe ? std::optional<int>(k)
                              : (k > 100 ? std::optional<int>(k - 1) : std::nullopt);
            // If k is safe by a hair, k + 1 is not, so the answer is k; if it is unsafe by a hair,
            // k - 1 is safe. For k = 1234 that gives 1234 or 1233, and for an unsafe k = 100
            // nothing is left. Checking this first confirms that the answer really hangs on the
            // close decision at k.
            ASSERT_EQ(expected, turnsOnK);
            // Starting on k or beside it makes the search decide the close case itself, from
            // below, from above and on the spot.
            for (const int start : {k - 1, k, k + 1})
                if (start >= 100 && start <= 5000) {
                    ASSERT_EQ(kovcore::heaviestSafeFrom(p, start), expected)
                        << std::hexfloat << bodyWeight << " " << k << " " << start;
                }
        }
    }
    // Guards against a test that passes because nearly every round was skipped.
    EXPECT_GT(pairs, 50);
    EXPECT_GT(lengthMisleads, 0) << pairs;
}

TEST(SafeWithObject, answers_as_the_exact_force_for_every_object_over_the_whole_range)
{
    // Postures at random over every box's range and a little beyond it (a trunk of 0, as a
    // box never left gives), each with every object the heaviest safe one can be.
    std::mt19937 random(2026);
    const auto uniform = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    for (int i = 0; i < 300; ++i) {
        // Every tenth posture has a trunk of 0, 30 of the 300. The terms are built from numbers
        // directly, since a commit would hold low values such as a body weight of 5 to the range.
        const kovcore::PostureTerms p = kovcore::postureTerms(
            uniform(0, 150), uniform(0, 2.1), i % 10 == 0 ? 0 : uniform(1, 45), uniform(0, 180),
            std::round(uniform(0, 180)));
        for (int k = 100; k <= 5000; ++k) {
            const double object = k / 100.0;
            // Compares two verdicts, not two forces: the quick route may work out its force
            // differently as long as it answers the same.
            ASSERT_EQ(kovcore::safeWithObject(p, object),
                      kovcore::verdictCriterion.isSafe(kovcore::forceWithObject(p, object)))
                << i << " " << object;
        }
    }
}

TEST(Assessment, gives_the_model_force_bit_for_bit_and_the_same_heaviest_safe_object)
{
    for (const Posture &p : postures) {
        // The lower bound, a decimal comma, two decimals, and "60", which is held to 50.
        for (const char *object : {"1", "7,5", "12.34", "60"}) {
            InputValueSet inputs = committed(p);
            kovcore::commit(Field::ObjectWeight, object, inputs);
            const InputValueSet before = inputs;
            const kovcore::Assessment assessment = kovcore::assess(inputs);
            // compressionForce may rewrite the set it is given, so it gets a copy. inputs then
            // shows only what assess itself did to it.
            InputValueSet copy = inputs;
            const double r = compressionForce(copy);
            // EXPECT_EQ on doubles allows no tolerance, so assess has to give the very same force
            // as the model.
            EXPECT_EQ(assessment.force, r) << p.name << " " << object;
            EXPECT_EQ(assessment.newtons, kovcore::forceNewtons(r));
            // The search runs on the copy that the model has already worked on, so the answer must
            // not depend on whether the set was normalised.
            EXPECT_EQ(assessment.heaviestSafeHundredths, heaviestSafeObjectHundredths(copy));
            for (const Field field : kovcore::allFields) { // read, not normalised
                EXPECT_EQ(inputs.decimal(field), before.decimal(field));
                EXPECT_EQ(inputs.whole(field), before.whole(field));
            }
        }
    }
}

TEST(HundredthsText, writes_two_decimals_with_a_period_that_read_back_as_the_weight)
{
    EXPECT_EQ(hundredthsText(100), "1.00");
    EXPECT_EQ(hundredthsText(1234), "12.34");
    // The hundredths need their leading zero: without it, 905 would read "9.5", which is 9.50 kg.
    EXPECT_EQ(hundredthsText(905), "9.05");
    EXPECT_EQ(hundredthsText(5000), "50.00");
    // Exact equality is fair here: k and 100 are exact doubles, so the division gives the double
    // nearest to the decimal, which is also what a correctly rounding reader returns.
    for (int k = 100; k <= 5000; ++k)
        ASSERT_EQ(kovcore::readNumber(hundredthsText(k)), static_cast<double>(k) / 100) << k;
}

struct Newtons
{
    // More than a label: a name containing "half" makes the test check that the product is an
    // exact half.
    const char *name;
    double r;
    long long newtons;
};

// The halves are doubles whose product with 9.80665 is exactly n + 0.5 (checked below).
const Newtons newtons[] = {
    {"zero", 0.0, 0},
    {"one_kilogram_force", 1.0, 10},                        // 9.80665
    {"typical_lift", 281.33343955153106, 2759},             // 2758.94...
    {"limit", 250.0, 2452},                                 // 2451.6625
    {"half_goes_up", 0x1.f1ed6bd7b3132p+7, 2442},           // 2441.5
    {"small_half_goes_up", 0x1.a1acfea981812p-5, 1},        // 0.5
    {"negative_half_goes_down", -0x1.050c1f29f0f0bp-2, -3}, // -2.5
};

class ForceNewtons : public testing::TestWithParam<Newtons>
{
};

TEST_P(ForceNewtons, is_the_force_times_standard_gravity_rounded_halves_away_from_zero)
{
    const Newtons &c = GetParam();
    const double product = c.r * kovcore::standardGravity;
    // If a product missed its half by even one bit, the row would pass under another tie rule too.
    // For -2.5 the truncated part is -2, which leaves -0.5, so the expected half takes the sign of
    // the product.
    if (std::string(c.name).find("half") != std::string::npos) {
        ASSERT_EQ(product - std::trunc(product), std::copysign(0.5, product)) << product;
    }
    EXPECT_EQ(kovcore::forceNewtons(c.r), c.newtons);
}

INSTANTIATE_TEST_SUITE_P(Table, ForceNewtons, testing::ValuesIn(newtons),
                         [](const auto &row) { return std::string(row.param.name); });

} // namespace
