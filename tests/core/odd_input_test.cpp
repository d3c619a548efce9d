// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// Odd texts pasted into a box, through every field and from every state a field can be in:
// a number is held to the range, anything else brings back the field's last good text.
#include "entry/commit.hpp"
#include "entry/fields.hpp"
#include "typical_case.hpp"
#include "entry/inputs.hpp"
#include "entry/number.hpp"
#include "model/compression.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>

namespace {

using kovcore::commit;
using kovcore::DecimalValue;
using kovcore::Field;
using kovcore::FieldRule;
using kovcore::InputValueSet;

constexpr std::size_t longest = 32767; // what a classic single-line text box takes

// An ordinary value for each field, typed before the odd one.
std::string goodText(Field field)
{
    return kovtest::typicalText(field);
}

enum class Outcome { NotANumber, HeldToUpper, HeldToLower, KeptAsTyped };

struct OddText
{
    const char *name;
    std::string (*text)(Field field);
    Outcome outcome;
};

void PrintTo(const OddText &odd, std::ostream *out)
{
    *out << odd.name; // the texts themselves run to 32767 characters
}

std::string withNul(const char *before, const char *after)
{
    return std::string(before) + '\0' + after;
}

const OddText oddTexts[] = {
    // Long texts.
    {"nines_filling_the_box", [](Field) { return std::string(longest, '9'); },
     Outcome::HeldToUpper},
    {"zeros_before_the_upper_bound_filling_the_box",
     [](Field f) {
         const std::string_view upper = kovcore::ruleFor(f).upperText;
         return std::string(longest - upper.size(), '0') + std::string(upper);
     },
     Outcome::KeptAsTyped},
    {"zeros_after_the_point_filling_the_box",
     [](Field) { return "0." + std::string(longest - 2, '0'); }, Outcome::HeldToLower},
    {"blanks_filling_the_box_around_a_value",
     [](Field f) { return std::string(16000, ' ') + goodText(f) + std::string(16000, '\t'); },
     Outcome::KeptAsTyped},
    {"blanks_filling_the_box", [](Field) { return std::string(longest, ' '); },
     Outcome::NotANumber},
    {"nines_then_a_letter_filling_the_box",
     [](Field) { return std::string(longest - 1, '9') + 'x'; }, Outcome::NotANumber},

    // Blanks only.
    {"one_space", [](Field) { return std::string(" "); }, Outcome::NotANumber},
    {"tabs_and_spaces", [](Field) { return std::string("\t \t "); }, Outcome::NotANumber},

    // Digits of other scripts, and letters.
    {"arabic_indic_forty", [](Field) { return std::string("\xd9\xa4\xd9\xa0"); },
     Outcome::NotANumber},
    {"extended_arabic_indic_forty", [](Field) { return std::string("\xdb\xb4\xdb\xb0"); },
     Outcome::NotANumber},
    {"devanagari_forty", [](Field) { return std::string("\xe0\xa5\xaa\xe0\xa5\xa6"); },
     Outcome::NotANumber},
    {"fullwidth_twelve", [](Field) { return std::string("\xef\xbc\x91\xef\xbc\x92"); },
     Outcome::NotANumber},
    {"ascii_four_arabic_zero", [](Field) { return std::string("4\xd9\xa0"); }, Outcome::NotANumber},
    {"arabic_decimal_separator",
     [](Field) {
         return std::string("1\xd9\xab"
                            "75");
     },
     Outcome::NotANumber},
    {"word", [](Field) { return std::string("cuarenta"); }, Outcome::NotANumber},
    {"value_with_unit", [](Field f) { return goodText(f) + " kg"; }, Outcome::NotANumber},
    {"no_break_spaces_around", [](Field f) { return "\xc2\xa0" + goodText(f) + "\xc2\xa0"; },
     Outcome::NotANumber},
    {"latin1_byte", [](Field) { return std::string("\xf1"); }, Outcome::NotANumber},
    {"broken_utf8", [](Field) { return std::string("\xff\xfe\x80"); }, Outcome::NotANumber},

    // Control characters, as a paste brings them.
    {"nul_alone", [](Field) { return std::string(1, '\0'); }, Outcome::NotANumber},
    {"nul_after_value", [](Field f) { return withNul(goodText(f).c_str(), ""); },
     Outcome::NotANumber},
    {"nul_before_value", [](Field f) { return withNul("", goodText(f).c_str()); },
     Outcome::NotANumber},
    {"carriage_return_alone", [](Field) { return std::string("\r"); }, Outcome::NotANumber},
    // A spreadsheet cell copied brings its line break; it counts as a blank.
    {"windows_line_end_after_value", [](Field f) { return goodText(f) + "\r\n"; },
     Outcome::KeptAsTyped},
    {"line_feed_before_value", [](Field f) { return "\n" + goodText(f); }, Outcome::KeptAsTyped},
    {"line_feed_inside_value", [](Field) { return std::string("4\n5"); }, Outcome::NotANumber},
    {"delete_character", [](Field) { return std::string("\x7f"); }, Outcome::NotANumber},
    {"escape_alone", [](Field) { return std::string("\x1b"); }, Outcome::NotANumber},
    {"terminal_escape_before_value", [](Field f) { return "\x1b[2J" + goodText(f); },
     Outcome::NotANumber},
    {"backspace_inside", [](Field) { return std::string("7\b0"); }, Outcome::NotANumber},
    {"form_feed_and_vertical_tab", [](Field f) { return "\f" + goodText(f) + "\v"; },
     Outcome::NotANumber},
};

// What a field holds before the odd text is typed.
enum class Before { NeverCommitted, TypedInside, HeldToBound };

void prepare(Before before, Field field, InputValueSet &inputs)
{
    if (before == Before::TypedInside)
        commit(field, goodText(field), inputs);
    else if (before == Before::HeldToBound)
        commit(field, "1e999", inputs);
}

// The text a box shows after the state was prepared: its last good text.
std::string lastGood(Before before, const FieldRule &rule)
{
    switch (before) {
    case Before::NeverCommitted:
        return std::string(rule.initialText);
    case Before::TypedInside:
        return goodText(rule.field);
    case Before::HeldToBound:
        break;
    }
    return std::string(rule.upperText);
}

class OddInput : public testing::TestWithParam<OddText>
{
};

TEST_P(OddInput, commits_by_the_rules_in_every_field_from_every_state)
{
    const OddText &odd = GetParam();
    for (const FieldRule &rule : kovcore::fieldRules) {
        for (const Before before :
             {Before::NeverCommitted, Before::TypedInside, Before::HeldToBound}) {
            SCOPED_TRACE(testing::Message() << "field " << static_cast<int>(rule.field)
                                            << ", state " << static_cast<int>(before));
            InputValueSet inputs;
            prepare(before, rule.field, inputs);
            const std::string typed = odd.text(rule.field);

            // Zero is below every range but one that starts at zero, which keeps it.
            Outcome outcome = odd.outcome;
            if (outcome == Outcome::HeldToLower && rule.lower <= 0)
                outcome = Outcome::KeptAsTyped;

            std::string shown; // what the box must show afterwards
            DecimalValue stored;
            switch (outcome) {
            case Outcome::NotANumber:
                shown = lastGood(before, rule);
                stored = shown; // the restored text is committed as if typed
                break;
            case Outcome::HeldToUpper:
                shown = rule.upperText;
                stored = rule.upper;
                break;
            case Outcome::HeldToLower:
                shown = rule.lowerText;
                stored = rule.lower;
                break;
            case Outcome::KeptAsTyped:
                shown = typed;
                stored = typed;
                break;
            }

            const std::string written = commit(rule.field, typed, inputs);
            if (!rule.whole) {
                EXPECT_EQ(written.size(), shown.size());
                EXPECT_TRUE(written == shown);
                EXPECT_TRUE(inputs.decimal(rule.field) == stored);
            } else {
                // The forearm box always shows its integer.
                const std::optional<double> value = kovcore::readNumber(shown);
                ASSERT_TRUE(value.has_value());
                const auto angle = static_cast<std::int16_t>(std::lround(*value));
                EXPECT_EQ(written, std::to_string(angle));
                EXPECT_EQ(inputs.whole(rule.field), angle);
            }
            // What the box shows reads as a number inside the range.
            const std::optional<double> reread = kovcore::readNumber(written);
            ASSERT_TRUE(reread.has_value());
            EXPECT_GE(*reread, rule.lower);
            EXPECT_LE(*reread, rule.upper);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, OddInput, testing::ValuesIn(oddTexts),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(OddInputThenCalculation, texts_that_are_not_numbers_leave_the_result_as_it_was)
{
    // A typical run, then every non-number pasted into every box and committed: the boxes
    // come back as they were and the calculation gives the same force.
    InputValueSet inputs;
    for (const FieldRule &rule : kovcore::fieldRules)
        commit(rule.field, goodText(rule.field), inputs);
    const double typical = kovcore::compressionForce(inputs);
    ASSERT_GT(typical, 281.0);
    ASSERT_LT(typical, 282.0);

    for (const OddText &odd : oddTexts) {
        if (odd.outcome != Outcome::NotANumber)
            continue;
        SCOPED_TRACE(odd.name);
        for (const FieldRule &rule : kovcore::fieldRules)
            EXPECT_EQ(commit(rule.field, odd.text(rule.field), inputs), goodText(rule.field));
        EXPECT_EQ(kovcore::compressionForce(inputs), typical);
    }
}

} // namespace
