// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "case/session.hpp"

#include "entry/fields.hpp"
#include "model/case_text.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using kovcase::BoxMark;
using kovcase::ResultState;
using kovcase::Session;
using kovcore::Field;

// One text for each field, in the order of allFields: body weight, stature, object weight, then
// the trunk, arm and forearm angles. All are kept as typed, and together they give 281.33 kg, a
// dangerous lift.
constexpr std::array<const char *, 6> typicalRun{"70", "1,75", "10", "30", "30", "90"};

// Commits a text to every field, so no value is left to be counted as 0 by the next calculation.
// Each text is looked up by the field's index; calculating is left to the caller.
void commitAll(Session &session, const std::array<const char *, 6> &texts)
{
    for (const Field field : kovcore::allFields)
        session.commit(field, texts[kovcore::indexOf(field)]);
}

// One step of a user at the form: a box left with a text in it, or the result box entered.
struct Step
{
    std::optional<Field> field; // nothing: calculate
    const char *typed = "";
};
// A step with no field, named so that a list of steps reads in the order the user took them.
const Step calculate{};

// A run of steps after the typical values, with the state, its name and the greying expected at
// the end.
struct StateCase
{
    const char *name;
    std::vector<Step> steps; // after the typical run was committed
    ResultState state;
    std::string_view stateName; // as the page asks for it
    bool greyed;
};

TEST(Session, the_result_is_current_until_a_value_it_used_changes)
{
    // The state follows from comparing values, not texts, and not from whether something was
    // committed. "70.0" is still 70. With an upper bound of 50, an object of 60 is calculated as
    // 50, and a later 80 is held to 50 too, so nothing changed. A trunk angle going from 30 to 20
    // and back to 30 makes the result current again without another calculation.
    const StateCase cases[] = {
        {"nothing calculated yet", {}, ResultState::NotYet, "none", false},
        {"calculated", {calculate}, ResultState::Current, "current", false},
        {"another text for the same value", {calculate, {Field::BodyWeight, "70.0"}},
         ResultState::Current, "current", false},
        {"a refused text brings back the value used", {calculate, {Field::ForearmAngle, "abc"}},
         ResultState::Current, "current", false},
        {"a value held to the bound it already had",
         {{Field::ObjectWeight, "60"}, calculate, {Field::ObjectWeight, "80"}},
         ResultState::Current, "current", false},
        {"a changed value", {calculate, {Field::TrunkAngle, "20"}}, ResultState::OutOfDate, "stale",
         true},
        {"changed and changed back",
         {calculate, {Field::TrunkAngle, "20"}, {Field::TrunkAngle, "30"}}, ResultState::Current,
         "current", false},
        {"changed and calculated again", {calculate, {Field::TrunkAngle, "20"}, calculate},
         ResultState::Current, "current", false},
    };
    for (const StateCase &c : cases) {
        // A new session for each case, so that no result or refused text carries over from the one
        // before.
        Session session;
        commitAll(session, typicalRun);
        for (const Step &step : c.steps) {
            if (step.field)
                session.commit(*step.field, step.typed);
            else
                session.calculate();
        }
        EXPECT_EQ(session.resultState(), c.state) << c.name;
        EXPECT_EQ(kovcase::nameOf(session.resultState()), c.stateName) << c.name;
        EXPECT_EQ(session.verdictGreyed(), c.greyed) << c.name;
        // All six boxes were committed before the first step, so no calculation here can have used
        // a 0 for a box not visited.
        EXPECT_FALSE(session.countedZero()) << c.name;
    }
}

TEST(Session, an_out_of_date_result_keeps_the_last_calculation_until_the_next)
{
    Session session;
    commitAll(session, typicalRun);
    session.calculate();
    EXPECT_EQ(session.resultText(), "281.33");
    EXPECT_EQ(session.verdictText(), "El levantamiento es peligroso");
    EXPECT_EQ(session.verdictColour(), 0x800000u);
    EXPECT_EQ(session.assessment().newtons, 2759);
    // Kept as a copy taken while the result is current, to be compared below after a value has
    // changed.
    const std::string report = session.report();
    EXPECT_TRUE(report.starts_with("281.33 kg de fuerza de compresión (2759 N). ")) << report;
    EXPECT_TRUE(session.spokenReport().starts_with("El levantamiento es peligroso. 2759 newtons."))
        << session.spokenReport();

    // The trunk angle goes from 30 to 10. The result becomes out of date, but its text stays until
    // calculate() is called.
    session.commit(Field::TrunkAngle, "10");
    EXPECT_EQ(session.resultText(), "281.33");
    EXPECT_EQ(Session::outOfDateText(),
              "Este resultado ya no corresponde a los datos. Vuelva a este cuadro para recalcular.");
    // The description is the fixed warning followed by the report of the last calculation, which
    // must still be the one saved above and not one made from the new angle.
    EXPECT_EQ(session.outOfDateDescription(), Session::outOfDateText() + " Último cálculo: " + report);

    // Only now is the angle of 10 used, and the verdict turns from dangerous to safe, with its
    // colour.
    session.calculate();
    EXPECT_NE(session.resultText(), "281.33");
    EXPECT_EQ(session.verdictText(), "El levantamiento es seguro");
    EXPECT_EQ(session.verdictColour(), 0x000080u);
}

// What the conclusion, the reports and the heaviest-safe line say: the verdict and the heaviest
// safe object for a whole case; for one counted with zeros, that it is incomplete, first where a
// screen reader hears it, and no claim the zeros cannot support.
TEST(Session, a_case_counted_with_zeros_is_said_to_be_incomplete_and_claims_nothing_safe)
{
    struct Case
    {
        const char *name;
        std::vector<const char *> typed; // into the first boxes; the rest are never visited
        const char *conclusion;
        const char *heaviestLine;
        const char *report;
        const char *spoken;
    };
    // In the first case the object of 10 kg is above the heaviest safe one, 7.90 kg, so the lift
    // is dangerous. In the second even 1 kg is too much, so the line says there is none. The third
    // has five texts for six boxes: the forearm angle counts as 0, and the heaviest-safe line is
    // left empty.
    const Case cases[] = {
        {"whole, dangerous", {"70", "1,75", "10", "30", "30", "90"},
         "El levantamiento es peligroso",
         "Peso máximo seguro del objeto en esta postura: 7.90 kg",
         "281.33 kg de fuerza de compresión (2759 N). El levantamiento es peligroso. Objeto más "
         "pesado que se puede levantar con seguridad en esta postura: 7.90 kg.",
         "El levantamiento es peligroso. 2759 newtons. Objeto más pesado que se puede levantar "
         "con seguridad en esta postura: 7.90 kg."},
        {"whole, nothing is safe", {"150", "2.1", "50", "45", "180", "180"},
         "El levantamiento es peligroso",
         "Peso máximo seguro del objeto en esta postura: ninguno (con 1 kg ya es peligroso)",
         "717.83 kg de fuerza de compresión (7039 N). El levantamiento es peligroso. En esta "
         "postura ningún objeto es seguro, ni siquiera de 1 kg.",
         "El levantamiento es peligroso. 7039 newtons. En esta postura ningún objeto es seguro, "
         "ni siquiera de 1 kg."},
        {"the forearm never visited", {"70", "1.75", "10", "30", "1"}, "Caso incompleto", "",
         "158.5 kg de fuerza de compresión (1554 N). Caso incompleto: calculado con 0 en ángulo "
         "del antebrazo.",
         "Caso incompleto. Calculado con 0 en: ángulo del antebrazo. Pase por esos cuadros para "
         "usar sus valores. 1554 newtons."},
    };
    for (const Case &c : cases) {
        Session session;
        // The texts go into the boxes in the order of allFields, so a shorter list leaves the last
        // boxes unvisited.
        for (std::size_t i = 0; i < c.typed.size(); ++i)
            session.commit(kovcore::allFields[i], c.typed[i]);
        EXPECT_EQ(session.heaviestSafeLine(), "") << c.name; // nothing calculated yet
        session.calculate();
        EXPECT_EQ(session.conclusion(), c.conclusion) << c.name;
        EXPECT_EQ(session.heaviestSafeLine(), c.heaviestLine) << c.name;
        EXPECT_EQ(session.report(), c.report) << c.name;
        EXPECT_EQ(session.spokenReport(), c.spoken) << c.name;
        // Fewer texts than fields means at least one box was counted as 0: five of six in the last
        // case.
        EXPECT_EQ(session.countedZero(), c.typed.size() < kovcore::fieldCount) << c.name;
    }
}

// The reports are of the calculation, even when first asked for after the boxes changed.
TEST(Session, the_reports_tell_the_last_calculation_whatever_was_committed_since)
{
    Session session;
    // Before any calculation there is nothing to report, and both reports are empty.
    EXPECT_EQ(session.report(), "");
    EXPECT_EQ(session.spokenReport(), "");
    // The object weight of 60 is over the bound and is calculated as 50; this is the one adjusted
    // value the first report must name.
    commitAll(session, {"70", "1.75", "60", "30", "30", "90"});
    session.calculate();
    session.commit(Field::ObjectWeight, "10"); // kept as typed: no adjusted value now
    session.commit(Field::TrunkAngle, "abc");
    const std::string adjusted = "Valores ajustados: peso del objeto: 60 → 50.";
    // Neither report has been asked for since the calculation, so this fails if they are put
    // together from the boxes as they are now: the object weight would be 10 and the trunk angle
    // would have a refused text.
    EXPECT_TRUE(session.report().ends_with(adjusted)) << session.report();
    EXPECT_TRUE(session.spokenReport().ends_with(adjusted)) << session.spokenReport();
    EXPECT_TRUE(session.outOfDateDescription().ends_with(" Último cálculo: " + session.report()));
    // The new calculation takes the boxes as they now stand. The 10 was kept as typed, so the old
    // adjustment goes; "abc" was refused and the earlier 30 used in its place, so that adjustment
    // appears.
    session.calculate();
    EXPECT_EQ(session.report().find("60 → 50"), std::string::npos) << session.report();
    EXPECT_NE(session.report().find("«abc» no es un número → 30"), std::string::npos)
        << session.report();
}

// A text typed into a fresh box, with what the box must then show, the note that explains it and
// its mark.
struct BoxCase
{
    const char *name;
    Field field;
    const char *typed;
    const char *shown;
    const char *note;
    BoxMark mark;
};

TEST(Session, a_box_shows_what_its_commit_gives_back_and_says_why)
{
    // The note and the mark go together: a text kept as typed has neither. Blanks around a number
    // do not reach the note, so " 0 " is quoted as 0. With no earlier good text to go back to, a
    // text that is not a number, or is empty, gives the box's initial value.
    const BoxCase cases[] = {
        {"kept as typed", Field::Stature, "1,75", "1,75", "", BoxMark::None},
        {"held to the upper bound", Field::ObjectWeight, "60", "50",
         "Se escribió 60; el máximo es 50, se usa 50", BoxMark::NotAsTyped},
        {"held to the lower bound", Field::TrunkAngle, " 0 ", "1",
         "Se escribió 0; el mínimo es 1, se usa 1", BoxMark::NotAsTyped},
        {"rounded", Field::ForearmAngle, "45.6", "46",
         "Se escribió 45.6; se usan grados enteros: 46", BoxMark::NotAsTyped},
        {"not a number, never committed", Field::ArmAngle, "abc", "1",
         "Se escribió «abc», que no es un número; se usa 1", BoxMark::NotAsTyped},
        {"empty", Field::BodyWeight, "", "40", "El cuadro quedó vacío; se usa 40",
         BoxMark::NotAsTyped},
    };
    for (const BoxCase &c : cases) {
        Session session;
        // Before its first commit a box shows its initial text without a mark, and its description
        // is the field's alone.
        EXPECT_EQ(session.shown(c.field), kovcore::ruleFor(c.field).initialText) << c.name;
        EXPECT_EQ(session.mark(c.field), BoxMark::None) << c.name;
        EXPECT_EQ(session.description(c.field), kovcore::fieldDescription(c.field)) << c.name;
        const Session::Committed committed = session.commit(c.field, c.typed);
        EXPECT_EQ(committed.entry.shown, c.shown) << c.name;
        // Compares addresses: commit() hands back the session's own box, not a copy of it.
        EXPECT_EQ(&committed.box, &session.box(c.field)) << c.name;
        EXPECT_EQ(session.shown(c.field), c.shown) << c.name;
        EXPECT_EQ(session.note(c.field), c.note) << c.name;
        EXPECT_EQ(session.mark(c.field), c.mark) << c.name;
        // A note is put before the field's description as a sentence of its own; without a note
        // nothing is added, not even the full stop.
        EXPECT_EQ(session.description(c.field),
                  (*c.note ? std::string(c.note) + ". " : std::string())
                      + kovcore::fieldDescription(c.field))
            << c.name;
        // Committed again as typed, the box loses its mark and note.
        session.commit(c.field, kovcore::ruleFor(c.field).upperText);
        // The upper bound itself is inside the range, so that text is kept as typed and clears
        // what the earlier commit left.
        EXPECT_EQ(session.mark(c.field), BoxMark::None) << c.name;
        EXPECT_EQ(session.note(c.field), "") << c.name;
    }
    // After a good text, a refused one brings that text back, as typed.
    Session session;
    session.commit(Field::Stature, "1,80");
    // Not a number, because of the second point. The box must go back to "1,80" with its comma,
    // not to its initial text.
    session.commit(Field::Stature, "1.2.3");
    EXPECT_EQ(session.shown(Field::Stature), "1,80");
}

TEST(Session, boxes_never_visited_are_counted_as_0_marked_and_named)
{
    Session session;
    // The 40 is what the box already showed, but committing it makes it count. The other boxes
    // show initial values too, yet without a commit they enter the calculation as 0.
    session.commit(Field::BodyWeight, "40"); // the result box clicked straight after opening
    session.calculate();
    // A result text drops the zeros after its decimal point but keeps the point itself, hence
    // "19." here.
    EXPECT_EQ(session.resultText(), "19.");
    EXPECT_EQ(session.resultState(), ResultState::FromZeros);
    EXPECT_EQ(kovcase::nameOf(session.resultState()), "incomplete");
    EXPECT_TRUE(session.verdictGreyed());
    EXPECT_TRUE(session.countedZero());
    for (const kovcore::FieldRule &rule : kovcore::fieldRules) {
        // A field the model does not use gets no mark, though it was not committed either: no 0
        // was used for it.
        const bool zero = rule.field != Field::BodyWeight && rule.usedByModel;
        EXPECT_EQ(session.mark(rule.field), zero ? BoxMark::CountedAsZero : BoxMark::None)
            << rule.boxName;
    }
    // Names the value the box shows, 1.40, since the user sees that and not the 0 that was
    // calculated with.
    const std::string zeroNote = "Este cuadro no se ha confirmado: el cálculo usa 0, no 1.40. "
                                 "Pase por él para usar su valor.";
    EXPECT_EQ(session.note(Field::Stature), zeroNote);
    // A note that ends its sentence is not given a second full stop.
    EXPECT_EQ(session.description(Field::Stature),
              zeroNote + " " + kovcore::fieldDescription(Field::Stature));
    // All five boxes are named in the form's order, with "y" before the last.
    EXPECT_EQ(session.countedAsZeroNote(),
              "Calculado con 0 en: estatura, peso del objeto, ángulo del tronco, ángulo del "
              "brazo y ángulo del antebrazo. Pase por esos cuadros para usar sus valores.");
    EXPECT_NE(session.report().find("Caso incompleto: calculado con 0 en estatura, peso del "
                                    "objeto"),
              std::string::npos);

    // Visiting a box counted as 0 changes a value the result used.
    session.commit(Field::Stature, "1.40");
    // The text is the one already shown, but the value goes from 0 to 1.40. This box loses its
    // mark at once, while those still unvisited keep theirs.
    EXPECT_EQ(session.mark(Field::Stature), BoxMark::None);
    EXPECT_EQ(session.note(Field::Stature), "");
    EXPECT_EQ(session.mark(Field::ObjectWeight), BoxMark::CountedAsZero);
    // Being out of date takes precedence over having been counted with zeros, although
    // countedZero() still tells of the last calculation.
    EXPECT_EQ(session.resultState(), ResultState::OutOfDate);
    EXPECT_TRUE(session.countedZero()); // the last calculation's, until the next
    // With every box committed, the next calculation has no zeros left to count, and all marks and
    // notes about them must go.
    commitAll(session, {"40", "1.40", "1", "1", "1", "10"});
    session.calculate();
    EXPECT_EQ(session.resultState(), ResultState::Current);
    EXPECT_FALSE(session.countedZero());
    EXPECT_EQ(session.countedAsZeroNote(), "");
    EXPECT_EQ(session.verdictText(), "El levantamiento es seguro");
    for (const Field field : kovcore::allFields)
        EXPECT_EQ(session.mark(field), BoxMark::None) << kovcore::indexOf(field);
}

// Everything a front-end can ask a session, as one text: two sessions that say the same to
// every question are the same case.
std::string everythingSaid(const Session &session)
{
    // The separators keep neighbouring texts apart, so that two sessions which divide the same
    // letters differently do not compare as equal.
    std::string said = std::string(kovcase::nameOf(session.resultState())) + '|'
                       + session.resultText() + '|' + session.conclusion() + '|'
                       + session.report() + '|' + session.spokenReport() + '|'
                       + session.countedAsZeroNote() + '|' + session.heaviestSafeLine() + '|'
                       + (session.countedZero() ? "0" : "-") + (session.verdictGreyed() ? "g" : "-");
    // The committed value is included besides the texts, because a box not yet visited shows its
    // initial text while its value is 0.
    for (const Field field : kovcore::allFields) {
        const kovcase::BoxView &box = session.box(field);
        said += '|' + std::string(session.shown(field)) + '#'
                + std::to_string(static_cast<int>(box.mark)) + '#' + box.note + '#'
                + box.description + '#'
                + std::to_string(kovcore::committedValue(session.inputs(), field));
    }
    return said;
}

// The page starts every case with reset(): whatever the case before it did, the next one
// starts as a new session does, and goes on as one would.
TEST(Session, a_reset_session_is_a_fresh_case_and_goes_on_as_one)
{
    // What may be left behind by the case before: nothing, zeros counted, adjusted and refused
    // texts, and a result that is out of date.
    const std::vector<std::vector<Step>> before{
        {},
        {{Field::BodyWeight, "70"}, calculate},                              // counted with zeros
        {{Field::ObjectWeight, "60"}, {Field::TrunkAngle, "doce"}, calculate}, // held, refused
        {{Field::BodyWeight, "70"}, {Field::Stature, "1,75"}, {Field::ObjectWeight, "10"},
         {Field::TrunkAngle, "30"}, {Field::ArmAngle, "30"}, {Field::ForearmAngle, "90,6"},
         calculate, {Field::ObjectWeight, "12"}},                              // out of date
    };
    // The angles are never committed here, so they must count as 0; an angle left over from the
    // case before would change the result. The object weight of 55 is held to 50, and the second
    // calculation replaces the first.
    const std::vector<Step> after{{Field::BodyWeight, "80"}, calculate, {Field::Stature, "1,8"},
                                  {Field::ObjectWeight, "55"}, calculate};
    const auto play = [](Session &session, const std::vector<Step> &steps) {
        for (const Step &step : steps) {
            if (step.field)
                session.commit(*step.field, step.typed);
            else
                session.calculate();
        }
    };
    for (std::size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(i);
        Session reused;
        play(reused, before[i]);
        // The same object is used on after the reset, so whatever it fails to clear shows in one
        // of the two comparisons: at once, or only after more steps.
        reused.reset();
        const Session fresh;
        EXPECT_EQ(everythingSaid(reused), everythingSaid(fresh));
        Session freshOn;
        // Both sessions take the same steps, so any difference can come only from what happened
        // before the reset.
        play(reused, after);
        play(freshOn, after);
        EXPECT_EQ(everythingSaid(reused), everythingSaid(freshOn));
    }
}

TEST(Session, a_fresh_session_is_a_fresh_case)
{
    Session session;
    commitAll(session, typicalRun);
    session.calculate();
    // Replaces the whole session by assignment instead of calling reset(); the result and the
    // committed texts must not survive it.
    session = Session();
    EXPECT_EQ(session.resultState(), ResultState::NotYet);
    EXPECT_EQ(session.resultText(), "");
    for (const Field field : kovcore::allFields) {
        EXPECT_EQ(session.shown(field), kovcore::ruleFor(field).initialText);
        // The boxes show their initial texts again, but these are not committed, and their values
        // count as 0 until they are.
        EXPECT_FALSE(session.entries()[kovcore::indexOf(field)].committed);
        EXPECT_EQ(kovcore::committedValue(session.inputs(), field), 0.0);
    }
}

} // namespace
