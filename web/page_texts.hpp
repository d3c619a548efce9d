// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// What the page says around the boxes beyond what the core's field registry and case texts
// already say: the form's fixed labels, where each prompt picture is, and the two lines under
// the result.
#pragma once

#include "entry/fields.hpp"
#include "model/assessment.hpp"

#include <string>
#include <string_view>

namespace kovweb {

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

// Where the page finds a field's prompt, drawn for 1x or 2x screens, named after the sample
// picture of its fixed path: "c:\KOV\kov2.bmp" -> "img/kov2@2x.png".
std::string webPicture(kovcore::Field field, int scale);

// The sample picture's file name of the fixed path: "kov2.bmp".
std::string_view samplePicture(kovcore::Field field);

// "en kilogramos, de 40 a 150": what the page writes under the box's name.
std::string hintOf(kovcore::Field field);

// The force in newtons as the page shows it beside the result: "2759 N".
std::string newtonsText(const kovcore::Assessment &assessment);
// The heaviest safe object, in kovcalc's words: "Peso máximo seguro del objeto en esta
// postura: 7.90 kg", or that there is none.
std::string heaviestSafeLine(const kovcore::Assessment &assessment);

// What the result says once the boxes no longer match it.
std::string outOfDateNote();

} // namespace kovweb
