// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "web/page_texts.hpp"

#include "model/safety.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace kovweb {

namespace {

// One substitution of "%1", "%2"... each given in order; a marker may appear more than once.
std::string filled(std::string_view pattern, std::initializer_list<std::string_view> values)
{
    std::string text;
    text.reserve(pattern.size() + 32);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1'
            && pattern[i + 1] <= '9') {
            const auto which = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (which < values.size())
                text += values.begin()[which];
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

} // namespace

std::string webPicture(kovcore::Field field, int scale)
{
    std::string_view name = textsFor(field).picture;
    name = name.substr(0, name.rfind('.'));
    std::string path = "img/";
    for (const char c : name)
        path += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return path + (scale > 1 ? "@2x.png" : ".png");
}

std::string rangeOf(kovcore::Field field)
{
    return "de " + std::string(kovcore::ruleFor(field).rangeText);
}

std::string descriptionOf(kovcore::Field field)
{
    const FieldTexts &texts = textsFor(field);
    std::string description
        = filled("%1, %2, %3", {kovcore::ruleFor(field).accessibleName, texts.unit, rangeOf(field)});
    if (!texts.measuringRule.empty())
        description += ". " + std::string(texts.measuringRule);
    return description;
}

std::string questionOf(kovcore::Field field)
{
    const FieldTexts &texts = textsFor(field);
    std::string question
        = filled("%1 Responda %2, %3.", {texts.question, texts.unit, rangeOf(field)});
    if (!texts.measuringRule.empty())
        question += " " + std::string(texts.measuringRule) + ".";
    return question;
}

std::string newtonsText(const kovcore::Assessment &assessment)
{
    return std::to_string(assessment.newtons) + " N";
}

std::string heaviestSafeLine(const kovcore::Assessment &assessment)
{
    if (!assessment.heaviestSafeHundredths)
        return "Peso máximo seguro del objeto en esta postura: ninguno (con 1 kg ya es peligroso)";
    return "Peso máximo seguro del objeto en esta postura: "
           + kovcore::hundredthsText(*assessment.heaviestSafeHundredths) + " kg";
}

std::string outOfDateNote()
{
    return filled("Este resultado ya no corresponde a los datos. %1.", {recalculateHint});
}

} // namespace kovweb
