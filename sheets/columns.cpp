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
constexpr Accented accented[] = {
    {"á", 'a'}, {"à", 'a'}, {"â", 'a'}, {"ä", 'a'}, {"Á", 'a'}, {"À", 'a'}, {"Â", 'a'}, {"Ä", 'a'},
    {"é", 'e'}, {"è", 'e'}, {"ê", 'e'}, {"ë", 'e'}, {"É", 'e'}, {"È", 'e'}, {"Ê", 'e'}, {"Ë", 'e'},
    {"í", 'i'}, {"ì", 'i'}, {"î", 'i'}, {"ï", 'i'}, {"Í", 'i'}, {"Ì", 'i'}, {"Î", 'i'}, {"Ï", 'i'},
    {"ó", 'o'}, {"ò", 'o'}, {"ô", 'o'}, {"ö", 'o'}, {"Ó", 'o'}, {"Ò", 'o'}, {"Ô", 'o'}, {"Ö", 'o'},
    {"ú", 'u'}, {"ù", 'u'}, {"û", 'u'}, {"ü", 'u'}, {"Ú", 'u'}, {"Ù", 'u'}, {"Û", 'u'}, {"Ü", 'u'},
    {"ñ", 'n'}, {"Ñ", 'n'}, {"ç", 'c'}, {"Ç", 'c'},
};

constexpr std::string_view droppedWords[] = {"de", "del", "la", "el"};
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
    for (std::size_t i = 0; i < outputColumnCount; ++i)
        if (outputColumns[i].name == name)
            return i;
    return std::nullopt;
}

std::string headerKey(std::string_view text)
{
    std::vector<std::string> words(1);
    int brackets = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '(' || c == '[') {
            ++brackets;
            ++i;
            words.emplace_back();
            continue;
        }
        if ((c == ')' || c == ']') && brackets > 0) {
            --brackets;
            ++i;
            words.emplace_back();
            continue;
        }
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
            if (brackets == 0) {
                if (plain)
                    words.back() += plain;
                else
                    words.emplace_back();
            }
            continue;
        }
        ++i;
        if (brackets > 0)
            continue;
        if (c >= 'A' && c <= 'Z')
            words.back() += static_cast<char>(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            words.back() += c;
        else
            words.emplace_back();
    }

    std::vector<std::string_view> kept;
    for (const std::string &word : words)
        if (!word.empty() && !contains(droppedWords, word))
            kept.push_back(word);
    if (kept.size() > 1 && contains(unitWords, kept.back()))
        kept.pop_back();
    std::string key;
    for (const std::string_view word : kept)
        key += word;
    return key;
}

std::optional<kovcore::Field> inputFieldNamed(std::string_view headerCell)
{
    const std::string key = headerKey(headerCell);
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
}

std::optional<std::size_t> outputColumnNamed(std::string_view headerCell)
{
    const std::string key = headerKey(headerCell);
    if (key.empty())
        return std::nullopt;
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
    for (std::size_t i = 0; i < keypointColumnCount; ++i)
        if (key == headerKey(keypointColumns[i]))
            return i;
    if (key == facingColumnName)
        return facingColumnIndex;
    return std::nullopt;
}

} // namespace kovsheets
