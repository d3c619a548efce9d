// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "case/face.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace {

using kovcase::Colour;
using kovcase::Text;

// The page finds every text and colour by its row's name, and nothing by a name no row has.
TEST(Face, every_text_and_colour_is_found_by_its_own_name_only)
{
    // Texts and colours share one set of names, so a colour row named like a text row fails as
    // well as two rows of the same table.
    std::set<std::string_view> names;
    for (const kovcase::TextRow &row : kovcase::textRows) {
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        EXPECT_FALSE(row.words.empty()) << row.name;
        EXPECT_EQ(kovcase::textNamed(row.name), row.words) << row.name;
    }
    for (const kovcase::ColourRow &row : kovcase::colourRows) {
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        EXPECT_EQ(kovcase::colourNamed(row.name), row.rgb) << row.name;
    }
    // Names match whole and exactly: the empty name, a capital letter or a trailing space finds
    // nothing, and gives nullopt rather than a default.
    for (const std::string_view unknown : {"", "Title", "title ", "mark-fill", "stale-note"}) {
        EXPECT_EQ(kovcase::textNamed(unknown), std::nullopt) << unknown;
        EXPECT_EQ(kovcase::colourNamed(unknown), std::nullopt) << unknown;
    }
    EXPECT_EQ(kovcase::text(Text::ResultLabel),
              "Resultado de la fuerza de compresion de disco en Kg.");
    EXPECT_EQ(kovcase::colour(Colour::MarkFill), 0xFFF4CEu);
}

TEST(Face, signs_tell_the_two_marks_apart)
{
    EXPECT_EQ(kovcase::markSign(kovcase::BoxMark::None), "");
    EXPECT_EQ(kovcase::markSign(kovcase::BoxMark::NotAsTyped), "!");
    EXPECT_EQ(kovcase::markSign(kovcase::BoxMark::CountedAsZero), "0");
    // Red is the highest byte and blue the lowest: 0x12 * 65536 + 0x34 * 256 + 0x56 is 0x123456.
    EXPECT_EQ(kovcase::rgb(0x12, 0x34, 0x56), 0x123456u);
}

} // namespace
