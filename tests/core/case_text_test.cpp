// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "model/case_text.hpp"

#include "entry/case_entries.hpp"
#include "entry/fields.hpp"
#include "model/assessment.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using kovcore::CaseEntries;
using kovcore::CommitOutcome;
using kovcore::Field;
using kovcore::InputValueSet;

// Pins the exact Spanish wording a user gets about a case: a typed text as quoted, the note for
// one box, the written report and its spoken form. Tables drive the checks on single texts. The
// report tests commit texts through commitEntry, which updates two stores together: an
// InputValueSet, from which assess computes, and a CaseEntries, which remembers what was typed and
// what came of it. Commits must come before assess, because a box not yet committed counts as 0 in
// the force and is named in the report as such.
struct QuotedCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores, as googletest requires.
    const char *name;
    // Literals are split after a hex escape when the next character is itself a hex digit: "\xA0"
    // "60" in one piece would be read as a single, too large escape.
    std::string_view typed;
    // Up to 24 units stay whole; beyond that at most 23 are kept and "…" takes the last place.
    // With 22 letters, "😀" and "x" the count is 25, and a cut at 23 would fall inside the emoji,
    // so only the 22 letters stay.
    std::string_view quoted;
};

// A box counts its text in UTF-16 code units: "é" is one, "😀" two.
const QuotedCase quotedCases[] = {
    {"plain", "60", "60"},
    {"blanks_around_go", " \t60\r\n", "60"},
    {"blanks_inside_stay", " 6 0 ", "6 0"},
    // Number reading takes them for no blank: they stay, shown, as the reason a text is refused.
    {"unicode_spaces_shown",
     "\xC2\xA0"
     "60\xE2\x80\xAF\xE3\x80\x80",
     "␣60␣␣"},
    {"line_separator_shown",
     "\xE2\x80\xA8"
     "60\xE2\x80\xA9",
     "␣60␣"},
    {"zero_width_space_shown",
     "\xE2\x80\x8B"
     "60",
     "¤60"},
    {"byte_order_mark_shown", "\xEF\xBB\xBF" "70", "¤70"},
    {"controls_shown", "7\f0\v", "7¤0¤"},
    {"only_blanks_empty", " \t\r\n", ""},
    {"a_no_break_space_alone_shown", " \xC2\xA0\t", "␣"},
    {"marks_count_as_their_characters", "\xC2\xA0" "bcdefghijklmnopqrstuvwxy", "␣bcdefghijklmnopqrstuvw…"},
    {"twenty_four_kept", "abcdefghijklmnopqrstuvwx", "abcdefghijklmnopqrstuvwx"},
    {"twenty_five_cut", "abcdefghijklmnopqrstuvwxy", "abcdefghijklmnopqrstuvw…"},
    {"accents_count_once", "ááááááááááááááááááááááááá", "ááááááááááááááááááááááá…"},
    {"twenty_four_accents_kept", "áááááááááááááááááááááááá", "áááááááááááááááááááááááá"},
    {"astral_counts_twice", "abcdefghijklmnopqrstuvw😀", "abcdefghijklmnopqrstuvw…"},
    {"astral_not_split", "abcdefghijklmnopqrstuv😀x", "abcdefghijklmnopqrstuv…"},
    {"cut_after_trimming", "   abcdefghijklmnopqrstuvwx   ", "abcdefghijklmnopqrstuvwx"},
    {"stray_bytes_kept", "\xFF\x80", "\xFF\x80"},
};

// What a mark stands for, each character once, in the order they come.
TEST(UnseenCharactersNote, names_each_mark_by_its_code_and_name)
{
    const struct
    {
        // The thin space comes twice in one row and is explained once, while U+FEFF and U+000C
        // share the mark ¤ and still get an explanation each: repeats are judged by character, not
        // by mark.
        std::string_view typed;
        std::string_view note;
    } cases[] = {
        {"70", ""},
        {" 70 \t", ""},
        {"70\xC2\xA0", " (␣ es U+00A0, espacio de no separación)"},
        {"7\xE2\x80\x89" "0\xE2\x80\x89",
         " (␣ es U+2009, espacio fino)"},
        {"\xEF\xBB\xBF" "70\f",
         " (¤ es U+FEFF, marca de orden de bytes o BOM; ¤ es U+000C, salto de página)"},
        {"70\v", " (¤ es U+000B, tabulación vertical)"},
        {"70\xE2\x80\xAF", " (␣ es U+202F, espacio estrecho de no separación)"},
        {"\xFF" "70", ""}, // a stray byte is no character
    };
    // EXPECT_EQ does not stop the loop, so one run reports each failing row, told apart by the
    // typed text printed after it.
    for (const auto &c : cases)
        EXPECT_EQ(kovcore::unseenCharactersNote(c.typed), c.note) << c.typed;
}

class Quoted : public testing::TestWithParam<QuotedCase>
{
};

TEST_P(Quoted, TrimsAndCutsAsABoxCounts)
{
    EXPECT_EQ(kovcore::quoted(GetParam().typed), GetParam().quoted);
}

// The lambda turns the row's name into the test's, as in
// Texts/Quoted.TrimsAndCutsAsABoxCounts/plain, so a single row can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Texts, Quoted, testing::ValuesIn(quotedCases),
                         [](const auto &param) { return std::string(param.param.name); });

struct NoteCase
{
    const char *name;
    Field field;
    const char *typed;
    const char *note; // after committing `typed` into a fresh set
};

// Every row starts from an empty set, so a text that is no number falls back to the field's
// starting value, 1 for the trunk angle. Rounding 90.5 gives 90, not 91. The long digit row shows
// that only the quotation is cut: it is still read as a number and held to 150.
const NoteCase noteCases[] = {
    {"kept_has_none", Field::BodyWeight, "70", ""},
    {"held_up", Field::ObjectWeight, "60", "Se escribió 60; el máximo es 50, se usa 50"},
    // The bound in the decimal mark the user typed.
    {"held_down", Field::Stature, " 1,2 ", "Se escribió 1,2; el mínimo es 1,4, se usa 1,4"},
    {"held_up_with_a_period", Field::Stature, "2.5", "Se escribió 2.5; el máximo es 2.1, se usa 2.1"},
    {"rounded", Field::ForearmAngle, "90.5", "Se escribió 90.5; se usan grados enteros: 90"},
    {"not_a_number", Field::TrunkAngle, "diez",
     "Se escribió «diez», que no es un número; se usa 1"},
    {"not_a_number_for_a_character_that_shows_nothing", Field::TrunkAngle, "10\xE2\x80\x89",
     "Se escribió «10␣», que no es un número (␣ es U+2009, espacio fino); se usa 1"},
    {"not_a_number_with_a_tab_inside", Field::TrunkAngle, "di\tez",
     "Se escribió «di ez», que no es un número; se usa 1"},
    {"emptied", Field::ArmAngle, " \t", "El cuadro quedó vacío; se usa 1"},
    {"long_text_quoted_short", Field::BodyWeight, "1234567890123456789012345678",
     "Se escribió 12345678901234567890123…; el máximo es 150, se usa 150"},
};

class CommitNote : public testing::TestWithParam<NoteCase>
{
};

TEST_P(CommitNote, SaysWhatWasTypedAndWhatIsUsed)
{
    const NoteCase &c = GetParam();
    InputValueSet inputs;
    CaseEntries entries;
    const kovcore::FieldEntry &entry = kovcore::commitEntry(c.field, c.typed, inputs, entries);
    EXPECT_TRUE(entry.committed);
    // Compares addresses, not contents: the returned reference is the field's own slot in entries,
    // so it is valid only while entries lives and changes with the next commit of that field.
    EXPECT_EQ(&entry, &entries[kovcore::indexOf(c.field)]);
    // A second empty set gives plain commit the same starting state commitEntry had; reusing
    // inputs would commit on top of the value just stored.
    InputValueSet fresh;
    EXPECT_EQ(entry.shown, kovcore::commit(c.field, c.typed, fresh));
    EXPECT_EQ(kovcore::commitNote(entry), c.note);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, CommitNote, testing::ValuesIn(noteCases),
                         [](const auto &param) { return std::string(param.param.name); });

TEST(CommitEntry, AKeptTextForgetsTheEarlierTypedOne)
{
    InputValueSet inputs;
    CaseEntries entries;
    // 60 is above the maximum of 50, so this first commit leaves a typed text and an adjusted
    // outcome behind for the second one to clear.
    kovcore::commitEntry(Field::ObjectWeight, "60", inputs, entries);
    const kovcore::FieldEntry &entry
        = kovcore::commitEntry(Field::ObjectWeight, "12", inputs, entries);
    EXPECT_EQ(entry.outcome, CommitOutcome::Kept);
    EXPECT_EQ(entry.typed, "");
    EXPECT_EQ(entry.shown, "12");
    EXPECT_EQ(kovcore::commitNote(entry), "");
    // Also guards against a commit marking a neighbour: exactly one slot may be committed.
    for (const Field other : kovcore::allFields)
        EXPECT_EQ(entries[kovcore::indexOf(other)].committed, other == Field::ObjectWeight);
}

// Does not clash with the fixture of the same name: its table runs as Outcomes/CommitNote, this
// test as plain CommitNote.
TEST(CommitNote, NoneForAFieldNeverCommitted)
{
    // Outcome and text are filled in as for a real adjustment, so the empty note can only come
    // from the committed flag.
    kovcore::FieldEntry entry;
    entry.outcome = CommitOutcome::HeldToUpper; // not committed, so not said
    entry.typed = "60";
    EXPECT_EQ(kovcore::commitNote(entry), "");
}

TEST(CountedAsZeroNote, QuotesWhatTheBoxShows)
{
    // The outer blanks go, but the final zero stays: the sentence quotes the text as the box has
    // it, not the number 1.4.
    EXPECT_EQ(kovcore::countedAsZeroNote(" 1.40 "),
              "Este cuadro no se ha confirmado: el cálculo usa 0, no 1.40. Pase por él para usar "
              "su valor.");
}

// Commits each typed text (nullptr: the box is never visited) and reports the assessment.
std::string reportFor(const std::array<const char *, kovcore::fieldCount> &typed)
{
    InputValueSet inputs;
    CaseEntries entries;
    // Commits run in the order of allFields, whatever order the test listed them in. A null
    // pointer skips the box, while "" is a real commit of an emptied box; the two lead to
    // different reports.
    for (const Field field : kovcore::allFields)
        if (const char *text = typed[kovcore::indexOf(field)])
            kovcore::commitEntry(field, text, inputs, entries);
    return kovcore::resultReportText(kovcore::assess(inputs), entries);
}

std::array<const char *, kovcore::fieldCount>
typedTexts(std::initializer_list<std::pair<Field, const char *>> texts)
{
    // The braces set every pointer to null, which reportFor reads as never visited; without them
    // the unlisted ones would be indeterminate.
    std::array<const char *, kovcore::fieldCount> typed{};
    for (const auto &[field, text] : texts)
        typed[kovcore::indexOf(field)] = text;
    return typed;
}

TEST(ResultReport, ListsEveryAdjustedValueAndSaysTheCaseIsIncomplete)
{
    // Held, restored and rounded values in kovcalc's words, in the boxes' order, each in the
    // decimal mark typed; the boxes never visited, "a, b y c", as an incomplete case.
    const std::string report = reportFor(typedTexts({{Field::BodyWeight, "200"},
                                                     {Field::Stature, "2,5"},
                                                     {Field::ObjectWeight, "diez"},
                                                     {Field::ForearmAngle, " 90,6 "}}));
    EXPECT_NE(report.find(" Valores ajustados: peso de la persona: 200 → 150; estatura: 2,5 → 2,1; "
                          "peso del objeto: «diez» no es un número → 1; ángulo del antebrazo: "
                          "90,6 → 91."),
              std::string::npos)
        << report;
    // The forearm was visited, though its value was rounded, so only the two untouched angles are
    // listed. This sentence closes the report, after the adjusted values.
    EXPECT_TRUE(report.ends_with(" Caso incompleto: calculado con 0 en ángulo del tronco y ángulo "
                                 "del brazo."))
        << report;
    // Emptying the box counts as visiting it: the weight becomes 40 and is reported as adjusted,
    // not as a zero.
    const std::string emptied = reportFor(typedTexts({{Field::BodyWeight, ""}}));
    EXPECT_NE(emptied.find(" Valores ajustados: peso de la persona: cuadro vacío → 40."),
              std::string::npos)
        << emptied;
}

TEST(ResultReport, AFullCaseKeptAsTypedNamesNoAdjustmentAndIsComplete)
{
    const std::string report = reportFor(typedTexts({{Field::BodyWeight, "70"},
                                                     {Field::Stature, "1,75"},
                                                     {Field::ObjectWeight, "10"},
                                                     {Field::TrunkAngle, "30"},
                                                     {Field::ArmAngle, "30"},
                                                     {Field::ForearmAngle, "90.0"}}));
    // "90.0" has a decimal but is already a whole number of degrees, so nothing was rounded and it
    // must not be listed.
    EXPECT_EQ(report.find("ajustados"), std::string::npos) << report;
    EXPECT_EQ(report.find("incompleto"), std::string::npos) << report;
}

// What a screen reader hears after the result box's figure, and the note under the result.
TEST(SpokenResultReport, LeavesOutTheFigureAndStartsWithTheIncompleteCase)
{
    InputValueSet inputs;
    CaseEntries entries;
    kovcore::commitEntry(Field::BodyWeight, "70", inputs, entries);
    kovcore::commitEntry(Field::ObjectWeight, "60", inputs, entries);
    const kovcore::Assessment assessment = kovcore::assess(inputs);
    const std::string spoken = kovcore::spokenResultReport(assessment, entries);
    const std::string note = kovcore::countedAsZeroResultNote(entries);
    EXPECT_EQ(note, "Calculado con 0 en: estatura, ángulo del tronco, ángulo del brazo y ángulo "
                    "del antebrazo. Pase por esos cuadros para usar sus valores.");
    // No verdict and no heaviest safe object from zeros: the case is incomplete, said first.
    EXPECT_EQ(spoken, "Caso incompleto. " + note + " " + std::to_string(assessment.newtons)
                          + " newtons. Valores ajustados: peso del objeto: 60 → 50.");
    EXPECT_TRUE(kovcore::countsZeros(entries));
    // The full report starts with its figure, and says the case is incomplete.
    const std::string report = kovcore::resultReportText(assessment, entries);
    EXPECT_TRUE(report.starts_with("83.25 kg de fuerza de compresión (")) << report;
    EXPECT_EQ(spoken.find("83.25"), std::string::npos); // 0.475 × 70 + 50, with no trunk angle
    // Recommits all boxes into the same entries, the two earlier ones included. An initial text
    // counts once committed, even if the user never changed it, so no zeros remain to report.
    for (const Field field : kovcore::allFields)
        kovcore::commitEntry(field, kovcore::ruleFor(field).initialText, inputs, entries);
    EXPECT_EQ(kovcore::countedAsZeroResultNote(entries), "");
    EXPECT_FALSE(kovcore::countsZeros(entries));
}

TEST(ResultReport, ForceNewtonsVerdictAndHeaviestSafeObject)
{
    // Compares the whole report, so an extra sentence about adjustments or an incomplete case
    // would fail. 281.33 is over the limit of 250 kg, hence the danger verdict and a heaviest safe
    // object, 7.90 kg, below the 10 kg typed.
    EXPECT_EQ(reportFor(typedTexts({{Field::BodyWeight, "70"},
                                    {Field::Stature, "1,75"},
                                    {Field::ObjectWeight, "10"},
                                    {Field::TrunkAngle, "30"},
                                    {Field::ArmAngle, "30"},
                                    {Field::ForearmAngle, "90"}})),
              "281.33 kg de fuerza de compresión (2759 N). El levantamiento es peligroso. Objeto "
              "más pesado que se puede levantar con seguridad en esta postura: 7.90 kg.");
}

TEST(ResultReport, NoSafeObjectAndAWholeForce)
{
    // Every box at its top: no object is safe. All boxes unvisited: the force is 0, which
    // the result box shows as "." and the report says as 0 kg, with no verdict and no heaviest
    // safe object worked out from the zeros.
    const std::string top = reportFor(typedTexts({{Field::BodyWeight, "150"},
                                                  {Field::Stature, "2.1"},
                                                  {Field::ObjectWeight, "50"},
                                                  {Field::TrunkAngle, "45"},
                                                  {Field::ArmAngle, "180"},
                                                  {Field::ForearmAngle, "180"}}));
    // The bounds themselves are allowed values, so the object's 50 is not what rules out a lift
    // here: the posture and body weight alone leave no room even for 1 kg.
    EXPECT_NE(top.find(" En esta postura ningún objeto es seguro, ni siquiera de 1 kg."),
              std::string::npos)
        << top;
    // Empty braces make an array of null pointers, so nothing is committed at all.
    const std::string none = reportFor({});
    EXPECT_TRUE(none.starts_with("0 kg de fuerza de compresión (0 N). Caso incompleto: calculado "
                                 "con 0 en peso de la persona, estatura,"))
        << none;
    // A force of 0 is under the limit, so a verdict given by mistake would say "seguro". The
    // heaviest object's sentence says "seguridad" instead, which this search would miss, so it has
    // its own check below.
    EXPECT_EQ(none.find("seguro"), std::string::npos) << none;
    EXPECT_EQ(none.find("Objeto más pesado"), std::string::npos) << none;
}

TEST(VerdictRule, NamesTheLimitInItsUnit)
{
    // The limit belongs to the dangerous side: 249.99 kg is still safe, exactly 250 kg is not.
    EXPECT_EQ(kovcore::verdictRuleText(),
              "El levantamiento es seguro con una fuerza de menos de 250 kg, y peligroso a "
              "partir de ella");
}

} // namespace
