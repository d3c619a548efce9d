// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "web/session.hpp"

#include "entry/fields.hpp"
#include "model/case_text.hpp"
#include "web/page_texts.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using kovcore::Field;
using kovweb::PageSession;
using kovweb::ResultState;

// Checks a page session from typed text to result: texts are committed field by field, calculate
// works out the result, and the tests read back its state, texts and notes. The session tests
// build their own PageSession, so nothing passes from one test to another, but inside a test later
// expectations rest on earlier commits. The last test calls the text functions directly, with no
// session. The texts here stand in indexOf order, so "30", "30", "90" are the trunk, arm and
// forearm angles.
constexpr std::array<const char *, 6> typicalRun{"70", "1,75", "10", "30", "30", "90"};

void commitAll(PageSession &session, const std::array<const char *, 6> &texts)
{
    // Each text is looked up by indexOf, so the order in which allFields runs does not change
    // which field gets it.
    for (const Field field : kovcore::allFields)
        session.commit(field, texts[kovcore::indexOf(field)]);
}

TEST(PageSession, a_result_is_current_until_a_value_it_used_changes)
{
    PageSession session;
    EXPECT_EQ(session.resultState(), ResultState::NotYet);
    commitAll(session, typicalRun);
    // Committing never calculates by itself: six good values still leave NotYet.
    EXPECT_EQ(session.resultState(), ResultState::NotYet);
    session.calculate();
    EXPECT_EQ(session.resultState(), ResultState::Current);
    EXPECT_EQ(session.resultText(), "281.33");
    EXPECT_EQ(session.verdict().text, "El levantamiento es peligroso");
    EXPECT_FALSE(session.countedZero());

    session.commit(Field::BodyWeight, "70.0"); // another text for the same value
    EXPECT_EQ(session.resultState(), ResultState::Current);
    session.commit(Field::ForearmAngle, "abc"); // refused: the last good 90 is used again
    EXPECT_EQ(session.resultState(), ResultState::Current);
    session.commit(Field::TrunkAngle, "20");
    EXPECT_EQ(session.resultState(), ResultState::OutOfDate);
    EXPECT_EQ(session.resultText(), "281.33"); // the last calculation's, until the next
    // A flag merely set on each change would fail here: trunk 30, then 20, then 30 must give
    // Current again without another calculate.
    session.commit(Field::TrunkAngle, "30");   // back to what the result used
    EXPECT_EQ(session.resultState(), ResultState::Current);
    session.commit(Field::TrunkAngle, "20");
    session.calculate();
    EXPECT_EQ(session.resultState(), ResultState::Current);
    EXPECT_NE(session.resultText(), "281.33");
}

TEST(PageSession, boxes_never_visited_are_counted_as_0_marked_and_named)
{
    PageSession session;
    // The other five boxes stay uncommitted, so they enter the calculation as 0 even though they
    // show an initial text. Confirming 40, the initial value, is enough to clear this box's mark.
    session.commit(Field::BodyWeight, "40"); // the result box clicked straight after opening
    session.calculate();
    EXPECT_EQ(session.resultText(), "19.");
    EXPECT_TRUE(session.countedZero());
    EXPECT_EQ(session.note(Field::BodyWeight), "");
    EXPECT_EQ(session.note(Field::Stature), "Este cuadro no se ha confirmado: el cálculo usa 0, "
                                            "no 1.40. Pase por él para usar su valor.");
    EXPECT_EQ(session.countedZeroNote(),
              "Calculado con 0 en: estatura, peso del objeto, ángulo del tronco, ángulo del "
              "brazo y ángulo del antebrazo. Pase por esos cuadros para usar sus valores.");
    // Only the start of the sentence is searched for, so the rest of the report may change without
    // failing this.
    EXPECT_NE(session.report().find("Caso incompleto: calculado con 0 en estatura, peso del "
                                    "objeto"),
              std::string::npos);

    session.commit(Field::Stature, "1.40");
    EXPECT_EQ(session.note(Field::Stature), ""); // committed: the mark goes
    // Stature goes from the 0 that the result used to 1.40, so that result no longer holds.
    EXPECT_EQ(session.resultState(), ResultState::OutOfDate);
    // With all six committed no 0 is left to count, and both the flag and its note must clear at
    // the next calculate.
    commitAll(session, {"40", "1.40", "1", "1", "1", "10"});
    session.calculate();
    EXPECT_FALSE(session.countedZero());
    EXPECT_EQ(session.countedZeroNote(), "");
    EXPECT_EQ(session.verdict().text, "El levantamiento es seguro");
}

TEST(PageSession, a_box_shows_what_its_commit_gives_back_and_says_why)
{
    struct Case
    {
        const char *name;
        Field field;
        const char *typed;
        const char *shown;
        const char *note;
    };
    const Case cases[] = {
        {"kept as typed", Field::Stature, "1,75", "1,75", ""},
        {"held to the upper bound", Field::ObjectWeight, "60", "50",
         "Se escribió 60; el máximo es 50, se usa 50"},
        {"held to the lower bound", Field::TrunkAngle, " 0 ", "1",
         "Se escribió 0; el mínimo es 1, se usa 1"},
        {"rounded", Field::ForearmAngle, "45.6", "46",
         "Se escribió 45.6; se usan grados enteros: 46"},
        {"not a number, never committed", Field::ArmAngle, "abc", "1",
         "Se escribió «abc», que no es un número; se usa 1"},
        {"empty", Field::BodyWeight, "", "40", "El cuadro quedó vacío; se usa 40"},
    };
    for (const Case &c : cases) {
        // A fresh session for each row makes the fallback the field's initial text: "abc" in the
        // arm angle gives 1, not a value left by an earlier row.
        PageSession session;
        EXPECT_EQ(session.shown(c.field), kovcore::ruleFor(c.field).initialText) << c.name;
        session.commit(c.field, c.typed);
        EXPECT_EQ(session.shown(c.field), c.shown) << c.name;
        EXPECT_EQ(session.note(c.field), c.note) << c.name;
        const std::string description = session.description(c.field);
        // A note comes before the field's description, joined by ". ", as in "…se usa 50. Peso del
        // objeto, en kilogramos, de 1 a 50". Without a note the description stands alone, with no
        // separator.
        EXPECT_EQ(description, (*c.note ? std::string(c.note) + ". " : std::string())
                                   + kovcore::fieldDescription(c.field))
            << c.name;
    }
    // After a good text, a refused one brings that text back, as typed.
    PageSession session;
    session.commit(Field::Stature, "1,80");
    session.commit(Field::Stature, "1.2.3");
    EXPECT_EQ(session.shown(Field::Stature), "1,80");
}

TEST(PageTexts, each_field_names_its_picture_and_says_its_unit_and_range)
{
    // The second argument picks the picture's scale: 1 gives the plain name, 2 adds "@2x".
    EXPECT_EQ(kovweb::webPicture(Field::BodyWeight, 1), "img/kov1.png");
    EXPECT_EQ(kovweb::webPicture(Field::Stature, 2), "img/kov2@2x.png");
    EXPECT_EQ(kovweb::samplePicture(Field::Stature), "kov2.bmp");
    EXPECT_EQ(kovweb::hintOf(Field::Stature), "en metros, de 1.40 a 2.10");
    EXPECT_EQ(kovcore::fieldDescription(Field::ObjectWeight),
              "Peso del objeto, en kilogramos, de 1 a 50");
    EXPECT_EQ(kovcore::promptQuestion(Field::TrunkAngle),
              "¿Cuál es el ángulo del tronco? Responda en grados, de 1 a 45. Se mide desde la "
              "vertical: 0° es de pie.");
    // An empty third value means that no weight is safe, and the line must say so instead of
    // printing a number.
    kovcore::Assessment none{300, 2942, std::nullopt};
    EXPECT_EQ(kovweb::heaviestSafeLine(none), "Peso máximo seguro del objeto en esta postura: "
                                              "ninguno (con 1 kg ya es peligroso)");
    // The third value is in hundredths of a kilogram: 790 is printed as 7.90 kg, keeping the final
    // zero. The second is the force in newtons, printed as it stands.
    kovcore::Assessment some{200, 1961, 790};
    EXPECT_EQ(kovweb::heaviestSafeLine(some),
              "Peso máximo seguro del objeto en esta postura: 7.90 kg");
    EXPECT_EQ(kovweb::newtonsText(some), "1961 N");
}

} // namespace
