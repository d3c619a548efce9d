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
