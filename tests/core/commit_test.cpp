// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "entry/commit.hpp"

#include "entry/fields.hpp"
#include "typical_case.hpp"
#include "model/compression.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <variant>

namespace {

using kovcore::commit;
using kovcore::DecimalValue;
using kovcore::Field;
using kovcore::InputValueSet;

// Checks how a typed text is committed into an InputValueSet and which text goes back to the box.
// Two row tables cover the decimal fields and the whole-number forearm field, and the tests after
// them cover sequences in which one commit depends on the state the previous one left. The results
// of commit() are spelled out here, commitBox() is compared with commit(), and commitNumber() is
// compared with commitBox() by replaying the same tables. compressionForce() runs between some
// commits because it changes the set it reads, and the box text has to survive that. Each test
// builds its own sets, so tests share only the constant tables.
const DecimalValue &variableOf(const InputValueSet &inputs, Field field)
{
    return inputs.decimal(field);
}

struct DecimalCommit
{
    // Becomes part of the gtest test name, so it must be unique in the table and use only ASCII
    // letters, digits and underscores.
    const char *name;
    Field field;
    std::string typed;
    std::string shown;   // written back into the box
    // Variant equality compares the held alternative first, so std::string("150") and 150.0 are
    // different results even though the box shows 150 for both.
    DecimalValue stored; // text as typed, or the bound as a number
};

// A value is replaced only when it lies strictly outside the range: 150 stays as the text "150",
// while 151 is stored as the number 150.0. The comparison uses the numeric value, so "21e-1"
// equals the upper bound 2.1 and keeps its spelling. Overflow counts as too large and underflow as
// zero, so both are held to a bound and not treated as unreadable. The CommitNumber test replays
// these rows, so a new row is tested there too.
const DecimalCommit decimalCommits[] = {
    {"weight_upper_bound_kept", Field::BodyWeight, "150", "150", std::string("150")},
    {"weight_above_upper", Field::BodyWeight, "151", "150", 150.0},
    {"weight_below_lower", Field::BodyWeight, "39.9", "40", 40.0},
    {"weight_inside_as_typed", Field::BodyWeight, "75.5", "75.5", std::string("75.5")},
    {"weight_leading_zero_kept", Field::BodyWeight, "075", "075", std::string("075")},
    {"weight_trailing_zero_kept", Field::BodyWeight, "40.0", "40.0", std::string("40.0")},
    {"weight_comma_kept", Field::BodyWeight, "75,5", "75,5", std::string("75,5")},
    {"weight_overflow_held", Field::BodyWeight, "1e999", "150", 150.0},
    {"weight_negative_held", Field::BodyWeight, "-80", "40", 40.0},
    {"stature_lower_bound_as_typed", Field::Stature, "1.40", "1.40", std::string("1.40")},
    {"stature_above_upper", Field::Stature, "2.15", "2.1", 2.1},
    {"stature_below_lower", Field::Stature, "1.3", "1.4", 1.4},
    {"stature_inside", Field::Stature, "1.76", "1.76", std::string("1.76")},
    {"stature_leading_blank_kept", Field::Stature, " 1.75", " 1.75", std::string(" 1.75")},
    {"stature_upper_bound_with_exponent", Field::Stature, "21e-1", "21e-1", std::string("21e-1")},
    {"stature_just_above_upper", Field::Stature, "2.1000001", "2.1", 2.1},
    {"object_below_lower", Field::ObjectWeight, "0.5", "1", 1.0},
    {"object_above_upper", Field::ObjectWeight, "51", "50", 50.0},
    {"trunk_above_upper", Field::TrunkAngle, "60", "45", 45.0},
    {"trunk_zero", Field::TrunkAngle, "0", "1", 1.0},
    {"trunk_upper_bound_kept", Field::TrunkAngle, "45", "45", std::string("45")},
    {"arm_above_upper", Field::ArmAngle, "200", "180", 180.0},
    {"arm_below_lower", Field::ArmAngle, "0.5", "1", 1.0},
    {"arm_underflow_is_zero", Field::ArmAngle, "1e-999", "1", 1.0},
    // Not a number: the never-committed box gets its initial text back, committed as typed.
    {"weight_letters_restore_initial", Field::BodyWeight, "abc", "40", std::string("40")},
    {"stature_empty_restores_initial", Field::Stature, "", "1.40", std::string("1.40")},
    {"object_two_points_restore_initial", Field::ObjectWeight, "1.2.3", "1", std::string("1")},
    {"trunk_blanks_only_restore_initial", Field::TrunkAngle, "   ", "1", std::string("1")},
    {"arm_fullwidth_digits_restore_initial", Field::ArmAngle, "\xef\xbc\x91\xef\xbc\x92", "1",
     std::string("1")},
};

class DecimalCommitTable : public testing::TestWithParam<DecimalCommit>
{
};

TEST_P(DecimalCommitTable, holds_the_text_to_the_range_and_writes_it_back)
{
    const DecimalCommit &c = GetParam();
    InputValueSet inputs;
    EXPECT_EQ(commit(c.field, c.typed, inputs), c.shown);
    EXPECT_EQ(variableOf(inputs, c.field), c.stored);
    // The other variables stay as they were.
    for (const auto &rule : kovcore::fieldRules) {
        if (rule.field == c.field)
            continue;
        // Both accessors are called for every other field, whatever its kind. A field nobody
        // committed must give monostate from decimal() and 0 from whole().
        EXPECT_TRUE(std::holds_alternative<std::monostate>(inputs.decimal(rule.field)));
        EXPECT_EQ(inputs.whole(rule.field), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DecimalCommitTable, testing::ValuesIn(decimalCommits),
                         [](const auto &row) { return std::string(row.param.name); });

struct ForearmCommit
{
    const char *name;
    std::string typed;
    // Also the source of the expected box text, so the rows need no separate text column.
    std::int16_t stored;
};

// Ties go to the even neighbour: 10.5 gives 10 and 11.5 gives 12. 40000 does not fit in an int16,
// whose largest value is 32767, so it has to be held to 180 before it is narrowed.
const ForearmCommit forearmCommits[] = {
    {"below_lower", "9", 10},
    {"half_to_even_down", "10.5", 10},
    {"half_to_even_up", "11.5", 12},
    {"half_below_lower", "9.5", 10},
    {"rounded_up", "45.6", 46},
    {"rounded_down", "45.4", 45},
    {"above_upper", "181", 180},
    {"half_at_upper", "180.5", 180},
    {"blanks_dropped", "  45  ", 45},
    {"leading_zero_dropped", "090", 90},
    {"plus_sign_dropped", "+90", 90},
    {"exponent", "9E1", 90},
    {"comma", "90,5", 90},
    {"beyond_int16", "40000", 180},
    {"negative_beyond_int16", "-40000", 10},
    {"overflow", "1e999", 180},
    {"not_a_number_restores_initial", "noventa", 10},
    {"empty_restores_initial", "", 10},
};

class ForearmCommitTable : public testing::TestWithParam<ForearmCommit>
{
};

TEST_P(ForearmCommitTable, rounds_half_to_even_and_writes_the_integer_back)
{
    const ForearmCommit &c = GetParam();
    InputValueSet inputs;
    // Building the expected text from the integer means that "090" must come back as "90" and "
    // 45  " as "45"; this field does not keep the typed spelling.
    EXPECT_EQ(commit(Field::ForearmAngle, c.typed, inputs), std::to_string(c.stored));
    EXPECT_EQ(inputs.whole(kovcore::Field::ForearmAngle), c.stored);
}

INSTANTIATE_TEST_SUITE_P(Table, ForearmCommitTable, testing::ValuesIn(forearmCommits),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(CommitInitialTexts, leaving_a_box_unchanged_commits_its_initial_text)
{
    InputValueSet inputs;
    for (const auto &rule : kovcore::fieldRules)
        EXPECT_EQ(commit(rule.field, rule.initialText, inputs), rule.initialText);
    // These initial texts equal the lower bounds seen in the table above, yet they are stored as
    // text because a value on a bound is not replaced. The trailing zero of "1.40" therefore
    // survives.
    EXPECT_EQ(inputs.decimal(kovcore::Field::BodyWeight), DecimalValue(std::string("40")));
    EXPECT_EQ(inputs.decimal(kovcore::Field::Stature), DecimalValue(std::string("1.40")));
    EXPECT_EQ(inputs.decimal(kovcore::Field::ObjectWeight), DecimalValue(std::string("1")));
    EXPECT_EQ(inputs.decimal(kovcore::Field::TrunkAngle), DecimalValue(std::string("1")));
    EXPECT_EQ(inputs.decimal(kovcore::Field::ArmAngle), DecimalValue(std::string("1")));
    EXPECT_EQ(inputs.whole(kovcore::Field::ForearmAngle), 10);
}

TEST(CommitNotANumber, restores_the_last_good_text_of_each_state)
{
    // The steps share this set and their order matters: each non-number brings back what the step
    // just before it left behind.
    InputValueSet inputs;

    // Text-valued: the very text typed before, blanks and all.
    commit(Field::Stature, " 1.75", inputs);
    EXPECT_EQ(commit(Field::Stature, "x", inputs), " 1.75");
    EXPECT_EQ(inputs.decimal(kovcore::Field::Stature), DecimalValue(std::string(" 1.75")));

    // Held to a bound: the bound's text, committed as if typed (a text equal to a bound stays
    // text).
    commit(Field::Stature, "3", inputs);
    // The commit of "3" stored the number 2.1. The restored text then goes through the commit
    // itself, which turns the stored number into the string "2.1".
    EXPECT_EQ(commit(Field::Stature, "1..7", inputs), "2.1");
    EXPECT_EQ(inputs.decimal(kovcore::Field::Stature), DecimalValue(std::string("2.1")));

    // A number put into the set by other means than a commit, so that the box's last text no
    // longer reads as it: its shortest form, which reads back the same.
    inputs.decimal(kovcore::Field::Stature) = 1.76;
    // The last text of the box is "2.1" from the step above, which does not match the stored 1.76,
    // so the text is made from the number.
    EXPECT_EQ(commit(Field::Stature, "", inputs), "1.76");
    EXPECT_EQ(inputs.decimal(kovcore::Field::Stature), DecimalValue(std::string("1.76")));

    // Forearm: the integer it holds.
    commit(Field::ForearmAngle, "95", inputs);
    EXPECT_EQ(commit(Field::ForearmAngle, "?", inputs), "95");
    EXPECT_EQ(inputs.whole(kovcore::Field::ForearmAngle), 95);
}

TEST(CommitNotANumber, a_box_never_left_keeps_its_initial_text_after_a_calculation)
{
    // The result box clicked right after opening: only the body weight is committed, and the
    // calculation counts the other five as 0.
    InputValueSet inputs;
    commit(Field::BodyWeight, "40", inputs);
    kovcore::compressionForce(inputs);
    // Stature is the telling case here. Restoring the calculation's 0 would hold it to the range
    // and show "1.4", whereas the initial text is "1.40". For the arm and forearm both ways would
    // show the same text.
    EXPECT_EQ(commit(Field::Stature, "x", inputs), "1.40");
    EXPECT_EQ(inputs.decimal(kovcore::Field::Stature), DecimalValue(std::string("1.40")));
    EXPECT_EQ(commit(Field::ArmAngle, "", inputs), "1");
    EXPECT_EQ(commit(Field::ForearmAngle, "?", inputs), "10");
}

// What a non-number brings back, however many calculations came since the box's last commit.
struct RestoreCase
{
    const char *name;
    Field field;
    const char *typed; // nullptr: the box is never left before the non-number
    // Expected twice: from the first commit, when there is one, and again after the non-number.
    std::string restored;
};

// Texts such as "1.40", "75,5" and "1.00" would be lost if the restore went through the number,
// which would print as 1.4, 75.5 and 1.
const RestoreCase restoreCases[] = {
    {"stature_lower_bound_as_typed", Field::Stature, "1.40", "1.40"},
    {"stature_leading_blank", Field::Stature, " 1.75", " 1.75"},
    {"weight_decimal_comma", Field::BodyWeight, "75,5", "75,5"},
    {"object_trailing_zeros", Field::ObjectWeight, "1.00", "1.00"},
    {"stature_held_to_lower", Field::Stature, "1.3", "1.4"},
    {"weight_held_to_upper", Field::BodyWeight, "151", "150"},
    {"stature_never_committed", Field::Stature, nullptr, "1.40"},
    {"arm_never_committed", Field::ArmAngle, nullptr, "1"},
    {"forearm_rounded", Field::ForearmAngle, "45.6", "46"},
    {"forearm_never_committed", Field::ForearmAngle, nullptr, "10"},
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of RestoreCase.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const RestoreCase &c, std::ostream *out)
{
    *out << c.name;
}

// The int is how many calculations run between the last commit of the box and the non-number.
class RestoreAfterCalculations : public testing::TestWithParam<std::tuple<RestoreCase, int>>
{
};

TEST_P(RestoreAfterCalculations, a_non_number_brings_back_the_text_the_box_showed)
{
    const auto &[c, calculations] = GetParam();
    const kovcore::FieldRule &rule = kovcore::ruleFor(c.field);

    // The other boxes hold a typical run's values.
    InputValueSet inputs;
    for (const auto &other : kovcore::fieldRules)
        if (other.field != c.field)
            commit(other.field, kovtest::typicalText(other.field), inputs);
    if (c.typed) {
        // An assertion that stops the test, because the later checks mean nothing if the first
        // commit left another state.
        ASSERT_EQ(commit(c.field, c.typed, inputs), c.restored);
    }
    // Zero runs covers a restore straight after the commit. One run covers the first change of
    // texts to numbers, and two runs a calculation on values already changed.
    for (int i = 0; i < calculations; ++i)
        kovcore::compressionForce(inputs);

    // Copied before the restore because both commit() and compressionForce() modify their set. The
    // copy keeps what the box meant until then.
    InputValueSet before = inputs;
    EXPECT_EQ(commit(c.field, "x", inputs), c.restored);
    // Committed as if typed, and meaning what the box meant.
    if (!rule.whole) {
        // The restored value must be text even where the box held a number: "1.3" was stored as
        // 1.4, and after the restore the set holds the string "1.4".
        EXPECT_EQ(variableOf(inputs, c.field), DecimalValue(c.restored));
    }
    // Boxes never committed are left out: they counted as 0 before the restore and hold their
    // initial value after it, such as 1 for the arm, so equal forces are not expected.
    if (c.typed) {
        EXPECT_EQ(kovcore::compressionForce(inputs), kovcore::compressionForce(before));
    }

    // Again after that calculation.
    EXPECT_EQ(commit(c.field, "", inputs), c.restored);
}

INSTANTIATE_TEST_SUITE_P(Table, RestoreAfterCalculations,
                         testing::Combine(testing::ValuesIn(restoreCases),
                                          testing::Values(0, 1, 2)),
                         [](const auto &row) {
                             // The count keeps the three runs of a row apart, as in
                             // arm_never_committed_after_2_calculations.
                             return std::string(std::get<0>(row.param).name) + "_after_"
                                    + std::to_string(std::get<1>(row.param)) + "_calculations";
                         });

TEST(CommitOverwrites, a_new_commit_replaces_the_state_of_the_last)
{
    InputValueSet inputs;
    commit(Field::BodyWeight, "200", inputs);
    // The second commit must replace the number with text, not just change its value.
    EXPECT_EQ(inputs.decimal(kovcore::Field::BodyWeight), DecimalValue(150.0));
    commit(Field::BodyWeight, "80", inputs);
    EXPECT_EQ(inputs.decimal(kovcore::Field::BodyWeight), DecimalValue(std::string("80")));
}

TEST(CommitHugeText, a_very_long_digit_string_is_held_to_the_bound)
{
    InputValueSet inputs;
    // So many nines exceed the range of a double, and the result must still be the upper bound,
    // not a restore. The stature text below is the opposite end: it reads as zero and is held to
    // 1.4.
    EXPECT_EQ(commit(Field::BodyWeight, std::string(32767, '9'), inputs), "150");
    EXPECT_EQ(commit(Field::ForearmAngle, std::string(32767, '9'), inputs), "180");
    EXPECT_EQ(commit(Field::Stature, "0." + std::string(32765, '0'), inputs), "1.4");
}

TEST(CommitTellsWhatItRead, the_number_of_the_typed_text_or_nothing_and_the_same_commit)
{
    struct Typed
    {
        Field field;
        const char *text;
        // The number as read, before holding or rounding: "200" tells 200 though 150 is shown, and
        // "45.6" tells 45.6 though the forearm stores 46. Empty means the text was not a number,
        // while an overflow still tells infinity.
        std::optional<double> number;
    };
    const Typed typed[] = {
        {Field::BodyWeight, "75,5", 75.5},
        {Field::BodyWeight, "200", 200.0},
        {Field::Stature, " 1.40", 1.4},
        {Field::ForearmAngle, "45.6", 45.6},
        {Field::ObjectWeight, "diez", {}},
        {Field::ForearmAngle, "", {}},
        {Field::TrunkAngle, "1e999", std::numeric_limits<double>::infinity()},
    };
    for (const Typed &t : typed) {
        // Separate sets let both commits start from the same empty state.
        InputValueSet told;
        InputValueSet plain;
        const kovcore::CommitResult result = kovcore::commitBox(t.field, t.text, told);
        EXPECT_EQ(result.typed, t.number) << t.text;
        EXPECT_EQ(result.shown, commit(t.field, t.text, plain)) << t.text;
        for (const Field field : kovcore::allFields)
            EXPECT_EQ(kovcore::committedValue(told, field), kovcore::committedValue(plain, field));
        EXPECT_EQ(told.whole(kovcore::Field::ForearmAngle),
                  plain.whole(kovcore::Field::ForearmAngle));
    }
}

// What commit() and the model's reading of the set make of a text, against the commit without
// texts: the same number in every variable, a change exactly when the value is not the typed
// one, and then the same text for the box.
void expectSameAsCommit(Field field, const std::string &typed)
{
    InputValueSet committed;
    const kovcore::CommitResult result = kovcore::commitBox(field, typed, committed);
    const std::optional<double> number = result.typed;
    const std::string &written = result.shown;
    InputValueSet quick;
    // A marker that reveals any write to the text when commitNumber() should leave it alone.
    std::string shown = "untouched";
    const kovcore::NumberCommit kind = kovcore::commitNumber(field, typed, quick, shown);
    // Here the two functions part ways: commitBox() restores the initial text and commits it,
    // while commitNumber() leaves its set empty. The check is therefore against an empty set, not
    // against the committed one.
    if (!number) {
        EXPECT_EQ(kind, kovcore::NumberCommit::NotANumber) << typed;
        EXPECT_EQ(shown, "untouched");
        for (const auto &rule : kovcore::fieldRules) {
            EXPECT_TRUE(std::holds_alternative<std::monostate>(quick.decimal(rule.field)));
            EXPECT_EQ(quick.whole(rule.field), 0);
        }
        return;
    }
    const kovcore::FieldRule &rule = kovcore::ruleFor(field);
    // For a whole field the numbers are compared, not the spelling: "090" counts as typed, while
    // "45.6" against 46 is a change. For a decimal field, commitBox() stores a double only when it
    // held the value to a bound, so the alternative alone tells.
    const bool changed = rule.whole ? *number != static_cast<double>(committed.whole(field))
                                    : std::holds_alternative<double>(committed.decimal(field));
    EXPECT_EQ(kind, changed ? kovcore::NumberCommit::Changed : kovcore::NumberCommit::AsTyped)
        << typed;
    EXPECT_EQ(shown, changed ? written : "untouched") << typed;
    for (const auto &other : kovcore::fieldRules) {
        EXPECT_EQ(quick.whole(other.field), committed.whole(other.field)) << typed;
        if (other.whole)
            continue;
        // One set may hold the text "75.5" and the other the number 75.5, which would be unequal
        // as variants, so both are first reduced to numbers.
        EXPECT_EQ(kovcore::committedNumber(quick.decimal(other.field)),
                  kovcore::committedNumber(committed.decimal(other.field)))
            << typed;
        if (other.field == field) { // a number, never the text
            EXPECT_TRUE(std::holds_alternative<double>(quick.decimal(other.field))) << typed;
        }
    }
}

TEST(CommitNumber, stores_what_commit_and_the_model_would_and_tells_a_changed_value)
{
    for (const DecimalCommit &c : decimalCommits)
        expectSameAsCommit(c.field, c.typed);
    for (const ForearmCommit &c : forearmCommits)
        expectSameAsCommit(Field::ForearmAngle, c.typed);
    // The same text falls differently in each range: 10 is held up to 40 for the body weight, held
    // down to 2.1 for the stature, and kept for the object weight. No expected values are listed
    // because the helper takes them from commitBox().
    for (const char *typed : {"10", "180", " 90 ", "90.0", "9,5e1", "-0", "nan", "inf", "1e999"})
        for (const auto &rule : kovcore::fieldRules)
            expectSameAsCommit(rule.field, typed);
}

} // namespace
