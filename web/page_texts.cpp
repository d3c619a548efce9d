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

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The first letter in lower case, for a name in the middle of a sentence: ASCII, and the
// capitals of Latin-1 that Spanish uses ("Ángulo" -> "ángulo").
std::string lowerFirst(std::string_view text)
{
    std::string lowered(text);
    if (lowered.empty())
        return lowered;
    const auto first = static_cast<unsigned char>(lowered[0]);
    if (first >= 'A' && first <= 'Z') {
        lowered[0] = static_cast<char>(first - 'A' + 'a');
    } else if (first == 0xC3 && lowered.size() > 1) {
        const auto second = static_cast<unsigned char>(lowered[1]);
        if (second >= 0x80 && second <= 0x9E && second != 0x97)
            lowered[1] = static_cast<char>(second + 0x20);
    }
    return lowered;
}

// "a", "a y b", "a, b y c".
std::string spokenList(const std::vector<std::string> &items)
{
    std::string list;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            list += i + 1 == items.size() ? " y " : ", ";
        list += items[i];
    }
    return list;
}

std::string nameInSentence(kovcore::Field field)
{
    return lowerFirst(textsFor(field).accessibleName);
}

std::vector<std::string> namesOf(const std::vector<kovcore::Field> &fields)
{
    std::vector<std::string> names;
    for (const kovcore::Field field : fields)
        names.push_back(nameInSentence(field));
    return names;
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
    std::string description = filled("%1, %2, %3", {texts.accessibleName, texts.unit, rangeOf(field)});
    if (!texts.measuringRule.empty())
        description += ". " + std::string(texts.measuringRule);
    return description;
}

std::string questionOf(kovcore::Field field)
{
    const FieldTexts &texts = textsFor(field);
    std::string question = filled("%1 Responda %2, %3.", {texts.question, texts.unit, rangeOf(field)});
    if (!texts.measuringRule.empty())
        question += " " + std::string(texts.measuringRule) + ".";
    return question;
}

std::string quoted(std::string_view typed)
{
    constexpr std::size_t longest = 24; // characters
    const std::string_view text = trimmed(typed);
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue; // inside a character
        if (++characters == longest)
            return std::string(text.substr(0, i)) + "…";
    }
    return std::string(text);
}

std::string commitNote(kovcore::CommitOutcome outcome, std::string_view typed,
                       std::string_view used)
{
    using kovcore::CommitOutcome;
    switch (outcome) {
    case CommitOutcome::HeldToUpper:
        return filled("Se escribió %1; el máximo es %2, se usa %2", {quoted(typed), used});
    case CommitOutcome::HeldToLower:
        return filled("Se escribió %1; el mínimo es %2, se usa %2", {quoted(typed), used});
    case CommitOutcome::NotANumber:
        if (trimmed(typed).empty())
            return filled("El cuadro quedó vacío; se usa %1", {used});
        return filled("Se escribió «%1», que no es un número; se usa %2", {quoted(typed), used});
    case CommitOutcome::Rounded:
        return filled("Se escribió %1; se usan grados enteros: %2", {quoted(typed), used});
    case CommitOutcome::Kept:
        break;
    }
    return {};
}

std::string countedAsZeroNote(std::string_view shown)
{
    return filled("Este cuadro no se ha confirmado: el cálculo usa 0, no %1. Pase por él para "
                  "usar su valor.",
                  {quoted(shown)});
}

std::string countedAsZeroResultNote(const std::vector<kovcore::Field> &unvisited)
{
    if (unvisited.empty())
        return {};
    return filled("Calculado con 0 en: %1. Pase por esos cuadros para usar sus valores.",
                  {spokenList(namesOf(unvisited))});
}

std::string reportText(const kovcore::Assessment &assessment, std::string_view shownForce,
                       std::string_view verdict, const std::vector<HeldValue> &held,
                       const std::vector<kovcore::Field> &unvisited)
{
    std::string force(shownForce);
    if (!force.empty() && force.back() == '.')
        force.pop_back(); // "19." reads as 19 kg
    if (!force.empty() && force.front() == '.')
        force.insert(force.begin(), '0');
    std::string report = filled("%1 kg de fuerza de compresión (%2 N). %3.",
                                {force, std::to_string(assessment.newtons), verdict});

    if (!assessment.heaviestSafeHundredths) {
        report += " En esta postura ningún objeto es seguro, ni siquiera de 1 kg.";
    } else {
        const int heaviest = *assessment.heaviestSafeHundredths;
        report += filled(" Objeto más pesado que se puede levantar con seguridad en esta "
                         "postura: %1 kg%2.",
                         {kovcore::hundredthsText(heaviest),
                          heaviest == kovcore::heaviestObjectHundredths
                              ? ", el máximo que admite el cuadro"
                              : ""});
    }
    if (!held.empty()) {
        std::vector<std::string> items;
        for (const HeldValue &value : held)
            items.push_back(filled("%1 (se escribió %2, se usa %3)",
                                   {nameInSentence(value.field), quoted(value.typed), value.used}));
        report += filled(" Valores llevados a un límite: %1.", {spokenList(items)});
    }
    if (!unvisited.empty())
        report += filled(" Cuadros sin visitar, contados como 0: %1.",
                         {spokenList(namesOf(unvisited))});
    return report;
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
