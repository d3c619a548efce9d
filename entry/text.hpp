// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string_view>

namespace kovcore {

// The blanks around a typed value: spaces, tabs and line breaks (a spreadsheet cell copied to
// the clipboard ends in one). Number reading, the form and kovcalc all go by this one rule.
constexpr bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Nothing but blanks, or nothing at all.
constexpr bool isBlankText(std::string_view text)
{
    for (const char c : text)
        if (!isBlank(c))
            return false;
    return true;
}

// The white space a note trims from a quoted text: the blanks above, the other ASCII controls
// that space (vertical tab, form feed), and the Unicode spaces and line and paragraph
// separators a pasted text may bring.
constexpr bool isWhiteSpace(char32_t c)
{
    return (c < 0x80 && isBlank(static_cast<char>(c))) || c == 0x0B || c == 0x0C || c == 0x85
           || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028
           || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The length of the well-formed UTF-8 character at the start of `bytes`, and its code point in
// `c`; 0 when there is none there (a stray or cut byte, an overlong form, a surrogate).
constexpr std::size_t decodeUtf8(std::string_view bytes, char32_t &c)
{
    if (bytes.empty())
        return 0;
    const auto byte = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char first = byte(0);
    std::size_t length = 0;
    char32_t least = 0;
    if (first < 0x80) {
        c = first;
        return 1;
    }
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
        c = first & 0x1F;
        least = 0x80;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        c = first & 0x0F;
        least = 0x800;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        c = first & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    if (bytes.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (byte(i) & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return length;
}

// One character of a UTF-8 text: its code point and its length in bytes. A byte that does not
// start a well-formed character counts as a character of its own.
struct Utf8Character
{
    char32_t code;
    std::size_t length;
};

constexpr Utf8Character characterAt(std::string_view text, std::size_t at)
{
    char32_t code = 0;
    const std::size_t length = decodeUtf8(text.substr(at), code);
    if (length == 0)
        return {static_cast<unsigned char>(text[at]), 1};
    return {code, length};
}

// The start of the character that ends at `end`.
constexpr std::size_t characterBefore(std::string_view text, std::size_t end)
{
    std::size_t start = end - 1;
    while (start > 0 && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        --start;
    return characterAt(text, start).length == end - start ? start : end - 1;
}

// The UTF-8 text without the white space (isWhiteSpace) at either end.
constexpr std::string_view withoutWhiteSpace(std::string_view text)
{
    std::size_t begin = 0;
    while (begin < text.size()) {
        const Utf8Character c = characterAt(text, begin);
        if (!isWhiteSpace(c.code))
            break;
        begin += c.length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        const std::size_t start = characterBefore(text, end);
        if (!isWhiteSpace(characterAt(text, start).code))
            break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

// The text without the blanks at either end.
constexpr std::string_view trimmed(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return {text.data() + begin, end - begin};
}

} // namespace kovcore
