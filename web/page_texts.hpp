// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// What the page says about each field and each result, in the form's own words: the boxes'
// names, units, questions and measuring rules, the notes of a value not kept as typed, and
// the report of a calculation. Texts only; the session decides when each is shown.
#pragma once

#include "entry/commit.hpp"
#include "entry/fields.hpp"
#include "model/assessment.hpp"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kovweb {

struct FieldTexts
{
    kovcore::Field field;
    std::string_view id;             // the form's control name
    std::string_view picture;        // the sample prompt's file name under assets/KOV/
    std::string_view accessibleName; // "Peso de la persona"
    std::string_view unit;           // "en kilogramos"
    std::string_view question;       // what the prompt picture asks
    std::string_view measuringRule;  // for an angle, how the picture says to measure it
};

inline constexpr std::array<FieldTexts, kovcore::fieldCount> fieldTexts{{
    {kovcore::Field::BodyWeight, "peso_txtbox", "KOV1.BMP", "Peso de la persona", "en kilogramos",
     "¿Cuál es el peso de la persona?", {}},
    {kovcore::Field::Stature, "estatura_txtbox", "kov2.bmp", "Estatura de la persona", "en metros",
     "¿Cuál es la estatura de la persona?", {}},
    {kovcore::Field::ObjectWeight, "pobjeto_txtbox", "KOV3.BMP", "Peso del objeto", "en kilogramos",
     "¿Cuál es el peso del objeto?", {}},
    {kovcore::Field::TrunkAngle, "angtronco_txtbox", "KOV4.BMP", "Ángulo del tronco", "en grados",
     "¿Cuál es el ángulo del tronco?", "Se mide desde la vertical: 0° es de pie"},
    {kovcore::Field::ArmAngle, "angbrazo_txtbox", "KOV5.BMP", "Ángulo del brazo", "en grados",
     "¿Cuál es el ángulo del brazo?",
     "Se mide desde la vertical: 0° hacia abajo, 90° al frente, 180° hacia arriba"},
    {kovcore::Field::ForearmAngle, "angantbrazo_txtbox", "KOV6.BMP", "Ángulo del antebrazo",
     "en grados enteros", "¿Cuál es el ángulo del antebrazo?",
     "Se mide desde la vertical, no desde el brazo: 0° hacia abajo, 90° al frente, "
     "180° hacia arriba"},
}};
static_assert(kovcore::coversEveryField(fieldTexts), "one row of texts per field, in order");

constexpr const FieldTexts &textsFor(kovcore::Field field)
{
    return fieldTexts[kovcore::indexOf(field)];
}

// The fixed texts of the form around the boxes.
inline constexpr std::string_view titleText = "FUERZA DE COMPRESION DE DISCO (L5/S1)";
inline constexpr std::string_view resultLabelText
    = "Resultado de la fuerza de compresion de disco en Kg.";
inline constexpr std::string_view conclusionLabelText = "Conclusión:";
inline constexpr std::string_view resultName = "Fuerza de compresión del disco";
inline constexpr std::string_view resultHint
    = "Resultado en kilogramos fuerza; se calcula cada vez que este cuadro recibe el foco";
inline constexpr std::string_view conclusionName = "Conclusión";
inline constexpr std::string_view recalculateHint = "Vuelva a este cuadro para recalcular";

// Where the page finds a field's prompt, drawn for 1x or 2x screens: "img/kov2@2x.png".
std::string webPicture(kovcore::Field field, int scale);

// "de 1.40 a 2.10", as the prompt picture writes it.
std::string rangeOf(kovcore::Field field);
// "Peso de la persona, en kilogramos, de 40 a 150", and the measuring rule of an angle.
std::string descriptionOf(kovcore::Field field);
// What the prompt picture asks, in words, for those who cannot see it.
std::string questionOf(kovcore::Field field);

// A typed text as a note quotes it: without its blanks, and cut short when very long.
std::string quoted(std::string_view typed);

// What a box says of a value it did not keep: what was typed and what is used. Empty for Kept.
std::string commitNote(kovcore::CommitOutcome outcome, std::string_view typed,
                       std::string_view used);
// What a box never committed says once a calculation has counted it as 0.
std::string countedAsZeroNote(std::string_view shown);

// The boxes a calculation counted as 0, named beside the result.
std::string countedAsZeroResultNote(const std::vector<kovcore::Field> &unvisited);

// A held value as the report lists it: "peso del objeto (se escribió 60, se usa 50)".
struct HeldValue
{
    kovcore::Field field;
    std::string typed;
    std::string used;
};

// What a calculation tells, in words: the force in kilograms and newtons, the verdict, the
// heaviest object that is safe in the posture, and the values it used that were not typed.
std::string reportText(const kovcore::Assessment &assessment, std::string_view shownForce,
                       std::string_view verdict, const std::vector<HeldValue> &held,
                       const std::vector<kovcore::Field> &unvisited);

// The force in newtons as the page shows it beside the result: "2759 N".
std::string newtonsText(const kovcore::Assessment &assessment);
// The heaviest safe object, in kovcalc's words: "Peso máximo seguro del objeto en esta
// postura: 7.90 kg", or that there is none.
std::string heaviestSafeLine(const kovcore::Assessment &assessment);

// What the result says once the boxes no longer match it.
std::string outOfDateNote();

} // namespace kovweb
