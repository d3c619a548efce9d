// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// What the page says about each field and around the result, in the form's own words, beyond
// what the core's field rules (names, ranges) and case texts (notes, report) already say.
// Texts only; the session decides when each is shown.
#pragma once

#include "entry/fields.hpp"
#include "model/assessment.hpp"

#include <array>
#include <string>
#include <string_view>

namespace kovweb {

struct FieldTexts
{
    kovcore::Field field;
    std::string_view id;             // the form's control name
    std::string_view picture;        // the sample prompt's file name under assets/KOV/
    std::string_view unit;           // "en kilogramos"
    std::string_view question;       // what the prompt picture asks
    std::string_view measuringRule;  // for an angle, how the picture says to measure it
};

// Taken from the field registry, which the form and kovcalc read too.
inline constexpr std::array<FieldTexts, kovcore::fieldCount> fieldTexts = [] {
    std::array<FieldTexts, kovcore::fieldCount> texts{};
    for (std::size_t i = 0; i < kovcore::fieldCount; ++i) {
        const kovcore::FieldRule &rule = kovcore::fieldRules[i];
        const std::string_view path = rule.pictureFile;
        texts[i] = {rule.field, rule.boxName,  path.substr(path.find_last_of('\\') + 1),
                    rule.unit,  rule.question, rule.measuringRule};
    }
    return texts;
}();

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

// The force in newtons as the page shows it beside the result: "2759 N".
std::string newtonsText(const kovcore::Assessment &assessment);
// The heaviest safe object, in kovcalc's words: "Peso máximo seguro del objeto en esta
// postura: 7.90 kg", or that there is none.
std::string heaviestSafeLine(const kovcore::Assessment &assessment);

// What the result says once the boxes no longer match it.
std::string outOfDateNote();

} // namespace kovweb
