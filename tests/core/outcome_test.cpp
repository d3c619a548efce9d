// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "entry/commit.hpp"
#include "entry/fields.hpp"
#include "entry/number.hpp"
#include "model/compression.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using kovcore::CommitOutcome;
using kovcore::Field;
using kovcore::InputValueSet;

// Runs single commits from a table and checks the outcome reported, the text written back and the
// value stored. Each row goes through commitBox on one input set and through commit on a copy
// taken beforehand, so the two entry points are held to the same behaviour. The CommittedValue
// tests then read values back through committedValue: zero for a field never committed, and the
// same number before and after compressionForce has worked on the set.
struct OutcomeCase
{
    const char *name;
    Field field;
    // Gives a NotANumber row an earlier good text to fall back on; with null, the field's initial
    // text comes back instead.
    const char *before; // committed first when not null
    const char *typed;
    CommitOutcome outcome;
    const char *shown; // what the commit writes back
};

// The forearm rows show the order of the steps: the range is checked on the number as typed, and
// rounding comes after. So "9.5" is HeldToLower, not Rounded, though both would show 10, and
// "99999" is held to 180 before it has to fit a 16-bit integer. Halves go to the even neighbour,
// so "10.5" gives 10. In the last row "500" is first held to 180, and that bound is the text the
// letters bring back.
const OutcomeCase outcomeCases[] = {
    {"weight_inside_kept", Field::BodyWeight, nullptr, "75.5", CommitOutcome::Kept, "75.5"},
    {"weight_at_upper_bound_kept", Field::BodyWeight, nullptr, "150", CommitOutcome::Kept, "150"},
    {"weight_above_held_up", Field::BodyWeight, nullptr, "151", CommitOutcome::HeldToUpper, "150"},
    {"weight_below_held_down", Field::BodyWeight, nullptr, "39.9", CommitOutcome::HeldToLower,
     "40"},
    {"weight_overflow_held_up", Field::BodyWeight, nullptr, "1e999", CommitOutcome::HeldToUpper,
     "150"},
    {"weight_decimal_comma_kept", Field::BodyWeight, nullptr, "75,5", CommitOutcome::Kept, "75,5"},
    {"stature_in_centimetres_held_up", Field::Stature, nullptr, "175", CommitOutcome::HeldToUpper,
     "2.1"},
    {"stature_just_above_held_up", Field::Stature, nullptr, "2.1000001", CommitOutcome::HeldToUpper,
     "2.1"},
    {"stature_trailing_zero_kept", Field::Stature, nullptr, "1.40", CommitOutcome::Kept, "1.40"},
    {"object_sixty_held_up", Field::ObjectWeight, nullptr, "60", CommitOutcome::HeldToUpper, "50"},
    {"object_half_held_down", Field::ObjectWeight, nullptr, "0.5", CommitOutcome::HeldToLower, "1"},
    {"trunk_sixty_held_up", Field::TrunkAngle, nullptr, "60", CommitOutcome::HeldToUpper, "45"},
    {"trunk_zero_held_down", Field::TrunkAngle, nullptr, "0", CommitOutcome::HeldToLower, "1"},
    {"arm_negative_held_down", Field::ArmAngle, nullptr, "-5", CommitOutcome::HeldToLower, "1"},
    {"forearm_half_rounded_to_even", Field::ForearmAngle, nullptr, "10.5", CommitOutcome::Rounded,
     "10"},
    {"forearm_fraction_rounded", Field::ForearmAngle, nullptr, "90,6", CommitOutcome::Rounded,
     "91"},
    {"forearm_whole_with_a_point_kept", Field::ForearmAngle, nullptr, "45.0", CommitOutcome::Kept,
     "45"},
    {"forearm_blanks_kept", Field::ForearmAngle, nullptr, " 45 ", CommitOutcome::Kept, "45"},
    {"forearm_above_held_up", Field::ForearmAngle, nullptr, "181", CommitOutcome::HeldToUpper,
     "180"},
    {"forearm_just_below_held_down", Field::ForearmAngle, nullptr, "9.5",
     CommitOutcome::HeldToLower, "10"},
    {"forearm_beyond_int16_held_up", Field::ForearmAngle, nullptr, "99999",
     CommitOutcome::HeldToUpper, "180"},
    {"weight_letters_not_a_number", Field::BodyWeight, nullptr, "abc", CommitOutcome::NotANumber,
     "40"},
    {"stature_empty_not_a_number", Field::Stature, nullptr, "", CommitOutcome::NotANumber, "1.40"},
    {"object_two_periods_after_a_good_one", Field::ObjectWeight, "12.5", "1.2.3",
     CommitOutcome::NotANumber, "12.5"},
    {"arm_letters_after_a_held_one", Field::ArmAngle, "500", "x", CommitOutcome::NotANumber, "180"},
};

class CommitOutcomeTable : public testing::TestWithParam<OutcomeCase>
{
};

// One commit tells what it did, and writes back what commit() alone writes back.
TEST_P(CommitOutcomeTable, tells_what_the_commit_does_with_the_text)
{
    const OutcomeCase &c = GetParam();
    InputValueSet inputs;
    if (c.before)
        kovcore::commit(c.field, c.before, inputs);
    // Copied after the preparing commit and before the one under test, so both calls start from
    // the same state.
    InputValueSet plain = inputs;
    const kovcore::CommitResult result = kovcore::commitBox(c.field, c.typed, inputs);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.shown, c.shown);
    // Compares optionals: the number reported is the one typed, before any holding or rounding.
    // "151" reports 151 though 150 is stored, and "abc" must report nullopt.
    EXPECT_EQ(result.typed, kovcore::readNumber(c.typed));
    EXPECT_EQ(kovcore::commit(c.field, c.typed, plain), c.shown);
    EXPECT_EQ(kovcore::committedValue(plain, c.field), kovcore::committedValue(inputs, c.field));

    const kovcore::FieldRule &rule = kovcore::ruleFor(c.field);
    // The text "150" was checked above; this makes sure that the stored value equals the rule's
    // bound exactly as well.
    if (c.outcome == CommitOutcome::HeldToUpper) {
        EXPECT_EQ(kovcore::committedValue(inputs, c.field), rule.upper);
    }
    if (c.outcome == CommitOutcome::HeldToLower) {
        EXPECT_EQ(kovcore::committedValue(inputs, c.field), rule.lower);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CommitOutcomeTable, testing::ValuesIn(outcomeCases),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(CommittedValue, a_field_never_committed_counts_as_zero)
{
    // A fresh set with no commits at all. Zero lies below the range of several fields, weight for
    // one, so it is no value that a commit could have stored there.
    const InputValueSet inputs;
    for (const kovcore::FieldRule &rule : kovcore::fieldRules)
        EXPECT_EQ(kovcore::committedValue(inputs, rule.field), 0.0);
}

TEST(CommittedValue, reads_a_stored_text_a_held_bound_and_the_forearm_integer)
{
    InputValueSet inputs;
    kovcore::commit(Field::Stature, "1.40", inputs);
    kovcore::commit(Field::BodyWeight, "75,5", inputs);
    kovcore::commit(Field::ObjectWeight, "60", inputs);
    // The even neighbour of 11.5 is 12, so this half goes up, where 10.5 in the table goes down.
    kovcore::commit(Field::ForearmAngle, "11.5", inputs);
    EXPECT_EQ(kovcore::committedValue(inputs, Field::Stature), 1.4);
    EXPECT_EQ(kovcore::committedValue(inputs, Field::BodyWeight), 75.5);
    EXPECT_EQ(kovcore::committedValue(inputs, Field::ObjectWeight), 50.0);
    EXPECT_EQ(kovcore::committedValue(inputs, Field::ForearmAngle), 12.0);
    // TrunkAngle was not committed above, so it still counts as zero beside fields that hold
    // values.
    EXPECT_EQ(kovcore::committedValue(inputs, Field::TrunkAngle), 0.0);
}

TEST(CommittedValue, is_the_same_before_and_after_the_model_normalises_the_set)
{
    InputValueSet inputs;
    kovcore::commit(Field::BodyWeight, "70", inputs);
    // The leading blank is kept in the stored text, which gives the model something to normalise.
    // The 60 below is held to 45, so a bound is covered too.
    kovcore::commit(Field::Stature, " 1.75", inputs);
    kovcore::commit(Field::TrunkAngle, "60", inputs);
    // Taken for every field before the model runs, the uncommitted ones included; indexOf gives
    // each field its place.
    std::array<double, kovcore::fieldCount> before{};
    for (const Field field : kovcore::allFields)
        before[kovcore::indexOf(field)] = kovcore::committedValue(inputs, field);
    // Called for what it does to the set; the force itself is of no interest here.
    kovcore::compressionForce(inputs);
    for (const Field field : kovcore::allFields)
        EXPECT_EQ(kovcore::committedValue(inputs, field), before[kovcore::indexOf(field)]);
}

} // namespace
