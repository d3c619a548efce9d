// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "case/face.hpp"

#include <cstddef>
#include <iterator>

namespace kovcase {

namespace {

// Each row stands at its enumerator's place, so that text() and colour() are a plain index.
template <typename Row, std::size_t count, typename Key>
constexpr bool inOrder(const Row (&rows)[count], Key Row::*key)
{
    for (std::size_t i = 0; i < count; ++i)
        if (static_cast<std::size_t>(rows[i].*key) != i)
            return false;
    return true;
}

static_assert(inOrder(textRows, &TextRow::text));
static_assert(std::size(textRows) == static_cast<std::size_t>(Text::LastCalculation) + 1);
static_assert(inOrder(colourRows, &ColourRow::colour));
static_assert(std::size(colourRows) == static_cast<std::size_t>(Colour::GreyedVerdict) + 1);

} // namespace

std::optional<std::string_view> textNamed(std::string_view name)
{
    for (const TextRow &row : textRows)
        if (row.name == name)
            return row.words;
    return std::nullopt;
}

std::optional<std::uint32_t> colourNamed(std::string_view name)
{
    for (const ColourRow &row : colourRows)
        if (row.name == name)
            return row.rgb;
    return std::nullopt;
}

} // namespace kovcase
