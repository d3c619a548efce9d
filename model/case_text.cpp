// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "model/case_text.hpp"

#include "entry/fields.hpp"
#include "entry/number.hpp"
#include "entry/text.hpp"
#include "model/criterion.hpp"
#include "model/result.hpp"
#include "model/safety.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovcore {

namespace {

// A character a text shows nothing of, or only a blank, which a message shows by a mark and
// names: a typed value with one is not a number, and the reason must be seen.
struct Unseen
{
    std::string_view mark;
    std::string_view name;
};

std::optional<Unseen> unseenCharacter(Utf8Character character)
{
    if (character.length == 1 && character.code >= 0x80)
        return std::nullopt; // a byte that is not UTF-8, kept as it is
    const char32_t c = character.code;
    constexpr std::string_view space = "␣";
    constexpr std::string_view format = "¤";
    switch (c) {
    case 0x00:
        return Unseen{format, "carácter nulo"};
    case 0x0B:
        return Unseen{format, "tabulación vertical"};
    case 0x0C:
        return Unseen{format, "salto de página"};
    case 0x85:
        return Unseen{space, "siguiente línea"};
    case 0xA0:
        return Unseen{space, "espacio de no separación"};
    case 0xAD:
        return Unseen{format, "guion blando"};
    case 0x1680:
        return Unseen{space, "espacio ogam"};
    case 0x2007:
        return Unseen{space, "espacio de cifra"};
    case 0x2008:
        return Unseen{space, "espacio de puntuación"};
    case 0x2009:
        return Unseen{space, "espacio fino"};
    case 0x200A:
        return Unseen{space, "espacio ultrafino"};
    case 0x200B:
        return Unseen{format, "espacio de anchura cero"};
    case 0x200C:
        return Unseen{format, "no unión de anchura cero"};
    case 0x200D:
        return Unseen{format, "unión de anchura cero"};
    case 0x200E:
        return Unseen{format, "marca de izquierda a derecha"};
    case 0x200F:
        return Unseen{format, "marca de derecha a izquierda"};
    case 0x2028:
        return Unseen{space, "separador de línea"};
    case 0x2029:
        return Unseen{space, "separador de párrafo"};
    case 0x202F:
        return Unseen{space, "espacio estrecho de no separación"};
    case 0x205F:
        return Unseen{space, "espacio matemático"};
    case 0x2060:
        return Unseen{format, "unión de palabras"};
    case 0x3000:
        return Unseen{space, "espacio ideográfico"};
    case 0xFEFF:
        return Unseen{format, "marca de orden de bytes o BOM"};
    default:
        break;
    }
    if (c >= 0x2000 && c <= 0x2006)
        return Unseen{space, "espacio tipográfico"};
    if ((c >= 0x202A && c <= 0x202E) || (c >= 0x2061 && c <= 0x206F))
        return Unseen{format, "carácter de formato"};
    if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || (c >= 0x7F && c < 0xA0))
        return Unseen{format, "carácter de control"};
    return std::nullopt;
}

// The field's short name as it stands inside a sentence, with a small first letter: ASCII, and
// the Latin-1 capitals Spanish uses ("Ángulo del tronco" -> "ángulo del tronco").
std::string shortName(Field field)
{
    std::string name(ruleFor(field).shortName);
    if (!name.empty() && name[0] >= 'A' && name[0] <= 'Z') {
        name[0] = static_cast<char>(name[0] - 'A' + 'a');
    } else if (name.size() > 1 && name[0] == '\xC3') {
        // À..Þ (but ×) are two bytes whose small letter is 0x20 further on
        const auto second = static_cast<unsigned char>(name[1]);
        if (second >= 0x80 && second <= 0x9E && second != 0x97)
            name[1] = static_cast<char>(second + 0x20);
    }
    return name;
}

// A number the program writes (a bound, "2.1"), with the decimal mark the user typed: a comma
// when the typed text has one and no period.
std::string inUsersMark(std::string number, std::string_view typed)
{
    if (typed.find(',') == std::string_view::npos || typed.find('.') != std::string_view::npos)
        return number;
    for (char &c : number)
        if (c == '.')
            c = ',';
    return number;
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


} // namespace

std::string usedText(const FieldEntry &entry)
{
    if (!entry.committed)
        return "0";
    return entry.outcome == CommitOutcome::NotANumber ? entry.shown
                                                      : inUsersMark(entry.shown, entry.typed);
}

namespace {

// One character of a typed text as a note shows it: its bytes, its code point, whether it is
// white space, and the mark it is shown by when it shows nothing.
struct ShownCharacter
{
    std::string_view bytes;
    char32_t code;
    bool white;
    std::optional<Unseen> unseen;
};
using ShownText = std::vector<ShownCharacter>;

// A typed text read once for everything a note says of it: only the blanks that number
// reading passes over go, for any other character may be why a text is not a number, so it
// stays, shown.
ShownText shownCharacters(std::string_view typed)
{
    const std::string_view text = trimmed(typed);
    ShownText characters;
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Character c = characterAt(text, at);
        const bool white = isWhiteSpace(c.code);
        characters.push_back({text.substr(at, c.length), c.code, white, unseenCharacter(c)});
        at += c.length;
    }
    return characters;
}

// Nothing but white space, or nothing at all: a box left empty.
bool allWhite(const ShownText &text)
{
    return std::all_of(text.begin(), text.end(), [](const ShownCharacter &c) { return c.white; });
}

std::string quotedText(const ShownText &text, std::size_t longest)
{
    std::string shown;
    std::size_t units = 0;
    std::size_t cut = 0; // where the first longest - 1 units end in `shown`
    for (const ShownCharacter &c : text) {
        units += c.code >= 0x10000 ? 2 : 1;
        if (c.unseen)
            shown += c.unseen->mark;
        else
            shown += c.bytes;
        if (units <= longest - 1)
            cut = shown.size();
        if (units > longest)
            return shown.substr(0, cut) + "…";
    }
    return shown;
}

std::string guillemetedText(const ShownText &text, std::size_t longest)
{
    std::string out = "«" + quotedText(text, longest) + "»";
    for (char &c : out)
        if (c == '\n' || c == '\r' || c == '\t')
            c = ' ';
    return out;
}

std::string unseenNote(const ShownText &text)
{
    std::vector<char32_t> named;
    std::string note;
    for (const ShownCharacter &c : text) {
        if (!c.unseen || std::find(named.begin(), named.end(), c.code) != named.end())
            continue;
        named.push_back(c.code);
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c.code));
        note += (note.empty() ? " (" : "; ") + std::string(c.unseen->mark) + " es " + code + ", "
                + std::string(c.unseen->name);
    }
    return note.empty() ? note : note + ")";
}

} // namespace

std::string quoted(std::string_view typed, std::size_t longest)
{
    return quotedText(shownCharacters(typed), longest);
}

std::string unseenCharactersNote(std::string_view typed)
{
    return unseenNote(shownCharacters(typed));
}

std::string inGuillemets(std::string_view typed, std::size_t longest)
{
    return guillemetedText(shownCharacters(typed), longest);
}

std::string forceFigure(double r)
{
    std::string text = resultText(r);
    if (text.starts_with('.'))
        text.insert(text.begin(), '0');
    if (text.ends_with('.'))
        text.pop_back();
    return text;
}

std::string commitNote(const FieldEntry &entry)
{
    // Most commits keep what was typed, and have nothing to say.
    if (!entry.committed || entry.outcome == CommitOutcome::Kept)
        return {};
    const ShownText typed = shownCharacters(entry.typed);
    const std::string used = usedText(entry);
    constexpr std::size_t longest = boxTextLength;
    switch (entry.outcome) {
    case CommitOutcome::HeldToUpper:
        return "Se escribió " + quotedText(typed, longest) + "; el máximo es " + used
               + ", se usa " + used;
    case CommitOutcome::HeldToLower:
        return "Se escribió " + quotedText(typed, longest) + "; el mínimo es " + used
               + ", se usa " + used;
    case CommitOutcome::NotANumber:
        if (allWhite(typed))
            return "El cuadro quedó vacío; se usa " + used;
        return "Se escribió " + guillemetedText(typed, longest) + ", que no es un número"
               + unseenNote(typed) + "; se usa " + used;
    case CommitOutcome::Rounded:
        return "Se escribió " + quotedText(typed, longest) + "; se usan grados enteros: " + used;
    case CommitOutcome::Kept:
        break;
    }
    return {};
}

std::string countedAsZeroNote(std::string_view shown)
{
    return "Este cuadro no se ha confirmado: el cálculo usa 0, no " + quoted(shown)
           + ". Pase por él para usar su valor.";
}

namespace {

std::string heaviestSafeSentence(const Assessment &assessment)
{
    if (!assessment.heaviestSafeHundredths)
        return " En esta postura ningún objeto es seguro, ni siquiera de 1 kg.";
    const int heaviest = *assessment.heaviestSafeHundredths;
    return " Objeto más pesado que se puede levantar con seguridad en esta postura: "
           + hundredthsText(heaviest) + " kg"
           + (heaviest == heaviestObjectHundredths ? ", el máximo que admite el cuadro" : "") + ".";
}

// Every value used that is not the one typed, as kovcalc's avisos write them: held to a bound
// or rounded ("peso del objeto: 60 → 50"), restored after a text that is not a number.
std::string adjustedSentence(const CaseEntries &entries)
{
    std::string adjusted;
    for (const Field field : allFields) {
        const FieldEntry &entry = entries[indexOf(field)];
        if (!entry.committed || entry.outcome == CommitOutcome::Kept)
            continue;
        adjusted += adjusted.empty() ? " Valores ajustados: " : "; ";
        adjusted += shortName(field) + ": ";
        if (entry.outcome != CommitOutcome::NotANumber)
            adjusted += quoted(entry.typed);
        else if (withoutWhiteSpace(entry.typed).empty())
            adjusted += "cuadro vacío";
        else
            adjusted += inGuillemets(entry.typed) + " no es un número"
                        + unseenCharactersNote(entry.typed);
        adjusted += " → " + usedText(entry);
    }
    return adjusted.empty() ? adjusted : adjusted + ".";
}

// The fields a calculation counts as 0, by name.
std::vector<std::string> neverCommitted(const CaseEntries &entries)
{
    std::vector<std::string> names;
    for (const Field field : allFields)
        if (countedAsZero(entries, field))
            names.push_back(shortName(field));
    return names;
}

} // namespace

std::string resultReportText(const Assessment &assessment, const CaseEntries &entries)
{
    std::string report = forceFigure(assessment.force) + " "
                         + std::string(unitSymbol(ForceUnit::KilogramForce))
                         + " de fuerza de compresión (" + std::to_string(assessment.newtons) + " "
                         + std::string(unitSymbol(ForceUnit::Newton)) + ").";
    const std::vector<std::string> zeroed = neverCommitted(entries);
    // A force worked out with zeros for values never given supports no verdict and no heaviest
    // safe object: the report says what is missing instead.
    if (zeroed.empty())
        report += " " + std::string(verdictFor(assessment.force).text) + "."
                  + heaviestSafeSentence(assessment);
    report += adjustedSentence(entries);
    if (!zeroed.empty())
        report += " " + incompleteCaseNote(entries);
    return report;
}

std::string spokenResultReport(const Assessment &assessment, const CaseEntries &entries)
{
    const std::string newtons = std::to_string(assessment.newtons) + " newtons.";
    const std::string zeroNote = countedAsZeroResultNote(entries);
    if (!zeroNote.empty())
        return std::string(incompleteCase) + ". " + zeroNote + " " + newtons
               + adjustedSentence(entries);
    return std::string(verdictFor(assessment.force).text) + ". " + newtons
           + heaviestSafeSentence(assessment) + adjustedSentence(entries);
}

bool countedAsZero(const CaseEntries &entries, Field field)
{
    // Only what the force reads counts as 0; a box it does not read is kept as it stands.
    return ruleFor(field).usedByModel && !entries[indexOf(field)].committed;
}

std::string incompleteCaseNote(const CaseEntries &entries)
{
    const std::vector<std::string> zeroed = neverCommitted(entries);
    if (zeroed.empty())
        return {};
    return std::string(incompleteCase) + ": calculado con 0 en " + spokenList(zeroed) + ".";
}

bool countsZeros(const CaseEntries &entries)
{
    for (const Field field : allFields)
        if (countedAsZero(entries, field))
            return true;
    return false;
}

std::string heaviestSafeLine(const std::optional<int> &hundredths)
{
    if (!hundredths)
        return "Peso máximo seguro del objeto en esta postura: ninguno (con 1 kg ya es peligroso)";
    return "Peso máximo seguro del objeto en esta postura: " + hundredthsText(*hundredths) + " kg";
}

std::string countedAsZeroResultNote(const CaseEntries &entries)
{
    const std::vector<std::string> zeroed = neverCommitted(entries);
    if (zeroed.empty())
        return {};
    return "Calculado con 0 en: " + spokenList(zeroed)
           + ". Pase por esos cuadros para usar sus valores.";
}

std::string verdictRuleText()
{
    return "El levantamiento es seguro con una fuerza de menos de "
           + shortestText(verdictCriterion.limit) + " "
           + std::string(unitSymbol(verdictCriterion.unit)) + ", y peligroso a partir de ella";
}

std::string unitAndRange(Field field)
{
    const FieldRule &rule = ruleFor(field);
    return std::string(rule.unit) + ", de " + std::string(rule.rangeText);
}

std::string fieldDescription(Field field)
{
    const FieldRule &rule = ruleFor(field);
    std::string description = std::string(rule.accessibleName) + ", " + unitAndRange(field);
    if (!rule.measuringRule.empty())
        description += ". " + std::string(rule.measuringRule);
    return description;
}

std::string promptQuestion(Field field)
{
    const FieldRule &rule = ruleFor(field);
    std::string question = std::string(rule.question) + " Responda " + unitAndRange(field) + ".";
    if (!rule.measuringRule.empty())
        question += " " + std::string(rule.measuringRule) + ".";
    return question;
}

} // namespace kovcore
