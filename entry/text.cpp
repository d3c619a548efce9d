// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "entry/text.hpp"

namespace kovcore {

namespace {

bool continuesCharacter(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

std::string shortened(std::string_view text, std::size_t longest)
{
    text = trimmed(text);
    std::size_t characters = 0;
    std::size_t cut = text.size(); // where the first longest - 1 characters end
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (continuesCharacter(text[i]))
            continue;
        if (characters + 1 == longest)
            cut = i;
        if (++characters > longest)
            return std::string(text.substr(0, cut)) + "…";
    }
    return std::string(text);
}

} // namespace kovcore
