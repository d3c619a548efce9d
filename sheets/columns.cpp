// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "sheets/columns.hpp"

#include <string>
#include <vector>

namespace kovsheets {

namespace {

// The Latin letters with accents a Spanish header has, in UTF-8, and their plain letter.
struct Accented
{
    std::string_view utf8;
    char plain;
};
// Capitals give the small letter here, because headerWords() lowers only the ASCII ones.
constexpr Accented accented[] = {
    {"á", 'a'}, {"à", 'a'}, {"â", 'a'}, {"ä", 'a'}, {"Á", 'a'}, {"À", 'a'}, {"Â", 'a'}, {"Ä", 'a'},
    {"é", 'e'}, {"è", 'e'}, {"ê", 'e'}, {"ë", 'e'}, {"É", 'e'}, {"È", 'e'}, {"Ê", 'e'}, {"Ë", 'e'},
    {"í", 'i'}, {"ì", 'i'}, {"î", 'i'}, {"ï", 'i'}, {"Í", 'i'}, {"Ì", 'i'}, {"Î", 'i'}, {"Ï", 'i'},
    {"ó", 'o'}, {"ò", 'o'}, {"ô", 'o'}, {"ö", 'o'}, {"Ó", 'o'}, {"Ò", 'o'}, {"Ô", 'o'}, {"Ö", 'o'},
    {"ú", 'u'}, {"ù", 'u'}, {"û", 'u'}, {"ü", 'u'}, {"Ú", 'u'}, {"Ù", 'u'}, {"Û", 'u'}, {"Ü", 'u'},
    {"ñ", 'n'}, {"Ñ", 'n'}, {"ç", 'c'}, {"Ç", 'c'},
};

// Compared with words already in small letters without accents, so "DEL" and "del" are both found
// by one entry.
constexpr std::string_view droppedWords[] = {"de", "del", "la", "el"};
// A shorter list than unitNames on purpose of the key: with "g" not in it, "peso_g" keeps its unit
// and gives "pesog", which tells it from "peso_kg".
constexpr std::string_view unitWords[] = {"kg", "m", "grados"};

template <typename List> bool contains(const List &list, std::string_view word)
{
    for (const std::string_view w : list)
        if (w == word)
            return true;
    return false;
}

} // namespace

std::string describe(const InputColumn &column)
{
    return std::string(column.what) + " (" + std::string(kovcore::ruleFor(column.field).rangeText)
           + ")";
}

std::optional<std::size_t> outputColumnIndex(std::string_view name)
{
    // The name must match exactly as written in outputColumns; outputColumnNamed() is the one that
    // forgives case, accents and blanks.
    for (std::size_t i = 0; i < outputColumnCount; ++i)
        if (outputColumns[i].name == name)
            return i;
    return std::nullopt;
}

namespace {

// A header cell's words, as headerKey() reads them: those outside brackets, in order, and
// those inside.
struct HeaderWords
{
    std::vector<std::string> outside;
    // Used to find a unit; headerKey() takes no notice of these.
    std::vector<std::string> bracketed;
};

HeaderWords headerWords(std::string_view text)
{
    // One pass over the bytes. The last string of each list is the word being built, and a
    // separator starts the next by adding an empty one, so both lists begin with one. "Ángulo del
    // tronco (grados)" gives "angulo", "del", "tronco" outside and "grados" in brackets.
    HeaderWords words;
    words.outside.emplace_back();
    words.bracketed.emplace_back();
    // A depth and not a flag, so in "a (b (c) d)" the "d" is still inside. With a bracket left
    // open, the rest of the text counts as bracketed.
    int brackets = 0;
    const auto current = [&]() -> std::string & {
        return brackets > 0 ? words.bracketed.back() : words.outside.back();
    };
    const auto breakWord = [&] { (brackets > 0 ? words.bracketed : words.outside).emplace_back(); };
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '(' || c == '[') {
            // The outside word is ended before the depth goes up, since breakWord() then works on
            // the bracketed list.
            words.outside.emplace_back();
            ++brackets;
            ++i;
            breakWord();
            continue;
        }
        // Breaks once on each side of the change of depth: "peso(kg)max" gives "peso" and "max"
        // outside, not "pesomax" as one word. A closing bracket with none open falls through and
        // is an ordinary separator.
        if ((c == ')' || c == ']') && brackets > 0) {
            breakWord();
            --brackets;
            ++i;
            breakWord();
            continue;
        }
        // The cast matters where char is signed: there these bytes are negative and would never
        // reach 0x80. An accent written as a character of its own after its letter splits the
        // word, but joined() closes the gap again, so the key comes out the same.
        if (static_cast<unsigned char>(c) >= 0x80) {
            char plain = 0;
            std::size_t length = 1;
            for (const Accented &a : accented)
                if (text.substr(i, a.utf8.size()) == a.utf8) {
                    plain = a.plain;
                    length = a.utf8.size();
                    break;
                }
            if (!plain) // a character of some other kind, or the rest of one: a separator
                while (i + length < text.size()
                       && (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80)
                    ++length;
            i += length;
            if (plain)
                current() += plain;
            else
                breakWord();
            continue;
        }
        ++i;
        // Plain ASCII ranges, so the program's locale has no say in what a header means.
        if (c >= 'A' && c <= 'Z')
            current() += static_cast<char>(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            current() += c;
        else
            breakWord();
    }
    // Separators in a row, as in "peso__kg" or "Peso (kg)", leave empty words. They must go,
    // because the callers count the words and look at the last one to find a unit.
    for (std::vector<std::string> *list : {&words.outside, &words.bracketed})
        std::erase_if(*list, [](const std::string &word) { return word.empty(); });
    return words;
}

// The units a header may give a column in, by the words people write them with, and the
// symbol the field registry gives a field's own unit ("kg", "m", "°").
struct UnitName
{
    // In the form headerWords() gives: small letters, no accents.
    std::string_view word;
    // Compared with the field's own symbol and shown in the message, so the words for one unit
    // must share one spelling of it.
    std::string_view symbol;
};
constexpr UnitName unitNames[] = {
    {"kg", "kg"},          {"kgs", "kg"},          {"kilo", "kg"},
    {"kilos", "kg"},       {"kilogramo", "kg"},    {"kilogramos", "kg"},
    {"g", "g"},            {"gr", "g"},            {"grs", "g"},
    {"gramo", "g"},        {"gramos", "g"},        {"mg", "mg"},
    {"lb", "lb"},          {"lbs", "lb"},          {"libra", "lb"},
    {"libras", "lb"},      {"oz", "oz"},           {"onzas", "oz"},
    {"n", "N"},            {"newton", "N"},        {"newtons", "N"},
    {"m", "m"},            {"metro", "m"},         {"metros", "m"},
    {"cm", "cm"},          {"centimetro", "cm"},   {"centimetros", "cm"},
    {"mm", "mm"},          {"milimetro", "mm"},    {"milimetros", "mm"},
    {"in", "pulgadas"},    {"pulgada", "pulgadas"}, {"pulgadas", "pulgadas"},
    {"ft", "pies"},        {"pies", "pies"},       {"grados", "°"},
    {"grado", "°"},        {"deg", "°"},           {"rad", "rad"},
    {"radian", "rad"},     {"radianes", "rad"},
};

const UnitName *unitNamed(std::string_view word)
{
    // The result points into the constant table, so it stays good after `word` is gone; null means
    // the word is no unit.
    for (const UnitName &unit : unitNames)
        if (unit.word == word)
            return &unit;
    return nullptr;
}

// The header's words outside brackets that name it, without the small words, a last word that
// is a unit, and "en" with the unit after it ("estatura en cm"); the unit's name, if any,
// goes to `unit`.
std::vector<std::string_view> nameWords(const HeaderWords &words, const UnitName **unit)
{
    // These are views into `words`, which must outlive the returned list.
    std::vector<std::string_view> kept;
    for (const std::string &word : words.outside)
        if (!contains(droppedWords, word))
            kept.push_back(word);
    const UnitName *found = nullptr;
    // More than two words are needed so that a name is left: "estatura en cm" keeps "estatura".
    // This is tried first, or the "en" would stay in the name.
    if (kept.size() > 2 && kept[kept.size() - 2] == "en" && unitNamed(kept.back())) {
        found = unitNamed(kept.back());
        // A header that is nothing but a unit, such as "m", keeps it as its name.
        kept.resize(kept.size() - 2);
    } else if (kept.size() > 1 && unitNamed(kept.back())) {
        found = unitNamed(kept.back());
        kept.pop_back();
    }
    // A unit in brackets wins over one outside, and the last over those before it: "peso_g (kg)"
    // is taken as kg.
    for (const std::string &word : words.bracketed)
        if (const UnitName *inBrackets = unitNamed(word))
            found = inBrackets;
    // Written even when nothing was found, so the caller gets null and not an old value.
    if (unit)
        *unit = found;
    return kept;
}

std::string joined(const std::vector<std::string_view> &words)
{
    // Joined with nothing between, so "angulo_tronco", "Ángulo tronco" and "angulotronco" are one
    // key.
    std::string key;
    for (const std::string_view word : words)
        key += word;
    return key;
}

} // namespace

std::string headerKey(std::string_view text)
{
    const HeaderWords words = headerWords(text);
    std::vector<std::string_view> kept;
    for (const std::string &word : words.outside)
        if (!contains(droppedWords, word))
            kept.push_back(word);
    // "kg" alone stays "kg" instead of becoming an empty key.
    if (kept.size() > 1 && contains(unitWords, kept.back()))
        kept.pop_back();
    return joined(kept);
}

std::optional<kovcore::Field> inputFieldNamed(std::string_view headerCell)
{
    const auto fieldOf = [](const std::string &key) -> std::optional<kovcore::Field> {
        // A header without a key, such as "(kg)", names no field.
        if (key.empty())
            return std::nullopt;
        for (const InputColumn &column : inputColumns) {
            if (key == column.name)
                return column.field;
            for (const std::string_view other : column.otherKeys)
                if (!other.empty() && key == other)
                    return column.field;
        }
        return std::nullopt;
    };
    // The stricter key goes first. "peso_kg" is found here as "peso"; "peso_g" gives "pesog",
    // which is no name, and is found below once nameWords() has taken off the "g".
    if (const std::optional<kovcore::Field> field = fieldOf(headerKey(headerCell)))
        return field;
    // Named with a unit headerKey() keeps ("peso_g", "estatura en cm"): still the field's
    // column, whose unit headerUnitProblem() then refuses.
    return fieldOf(joined(nameWords(headerWords(headerCell), nullptr)));
}

std::string headerUnitProblem(std::string_view headerCell, kovcore::Field field)
{
    const UnitName *unit = nullptr;
    // Called for the unit alone. The words it returns are dropped, and `unit` points into the
    // constant table, so it outlives the temporary they came from.
    nameWords(headerWords(headerCell), &unit);
    const kovcore::FieldRule &rule = kovcore::ruleFor(field);
    // "Estatura (m)" and a bare "Estatura" pass; "Estatura (cm)" goes on to the message, as cm is
    // not the field's m.
    if (unit == nullptr || unit->symbol == rule.unitSymbol)
        return {};
    std::string_view ownUnit = rule.unit; // "en metros"
    // The message needs both forms: "en metros" after the column's name, and "metros" after "pase
    // sus valores a".
    if (ownUnit.starts_with("en "))
        ownUnit.remove_prefix(3);
    return "la columna «" + std::string(headerCell) + "» está en " + std::string(unit->symbol)
           + ", y kovcalc lee " + std::string(rule.columnName) + " " + std::string(rule.unit)
           + " (" + std::string(rule.unitSymbol) + "); pase sus valores a "
           + std::string(ownUnit) + " y quite «" + std::string(unit->symbol)
           + "» de la cabecera";
}

std::optional<std::size_t> outputColumnNamed(std::string_view headerCell)
{
    const std::string key = headerKey(headerCell);
    if (key.empty())
        return std::nullopt;
    // The columns' own names go through headerKey() too, since it changes them:
    // "peso_max_seguro_kg" becomes "pesomaxseguro", which the name as written would never equal.
    for (std::size_t i = 0; i < outputColumnCount; ++i)
        if (key == headerKey(outputColumns[i].name))
            return i;
    return std::nullopt;
}

std::string inputColumnList(std::string_view separator, bool requiredOnly)
{
    std::string list;
    for (const InputColumn &column : inputColumns) {
        if (requiredOnly && !column.required)
            continue;
        // Asks whether the list has text yet, not the column's place, so leaving out optional
        // columns never leaves a stray separator.
        if (!list.empty())
            list += separator;
        list += column.name;
    }
    return list;
}

std::optional<std::size_t> keypointColumnNamed(std::string_view headerCell)
{
    const std::string key = headerKey(headerCell);
    if (key.empty())
        return std::nullopt;
    // The names are keyed as well: "cadera_x" is compared as "caderax".
    for (std::size_t i = 0; i < keypointColumnCount; ++i)
        if (key == headerKey(keypointColumns[i]))
            return i;
    // "orienta" is already in the form of a key, so it is compared as it stands. Its index, 12, is
    // the one after the last keypoint's and must not be used in keypointColumns.
    if (key == facingColumnName)
        return facingColumnIndex;
    return std::nullopt;
}

} // namespace kovsheets
