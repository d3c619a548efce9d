// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "entry/text.hpp"

#include "entry/number.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The one UTF-8 reading the notes and the sheets share: a well-formed character, or nothing.
TEST(DecodeUtf8, ReadsAWellFormedCharacterAndNothingElse)
{
    struct Case
    {
        const char *name;
        std::string_view bytes;
        // Bytes the first character takes; 0 means the text must be refused.
        std::size_t length;
        char32_t code;
    };
    // The x after the two-byte character shows that only the first character is counted: C3 A1
    // gives 3 * 64 + 33 = 0xE1, length 2. Decoded by plain bit arithmetic, both overlong forms
    // would give U+0000, ED A0 80 would give U+D800, and F4 90 80 80 would give U+110000, one past
    // the last code point.
    const Case cases[] = {
        {"ascii", "A1", 1, U'A'},
        {"two bytes", "\xC3\xA1x", 2, U'\u00E1'},
        {"three bytes", "\xE2\x82\xAC", 3, U'\u20AC'},
        {"four bytes", "\xF0\x9F\x98\x80", 4, U'\U0001F600'},
        {"the last code point", "\xF4\x8F\xBF\xBF", 4, U'\U0010FFFF'},
        {"empty", "", 0, 0},
        {"a stray continuation byte", "\x80", 0, 0},
        {"an overlong two-byte form", "\xC0\x80", 0, 0},
        {"an overlong three-byte form", "\xE0\x80\x80", 0, 0},
        {"a surrogate", "\xED\xA0\x80", 0, 0},
        {"beyond the last code point", "\xF4\x90\x80\x80", 0, 0},
        {"cut short", "\xE2\x82", 0, 0},
        {"a lead byte before ascii", "\xC3" "A", 0, 0},
    };
    for (const Case &c : cases) {
        char32_t code = 0;
        EXPECT_EQ(kovcore::decodeUtf8(c.bytes, code), c.length) << c.name;
        // On a refusal only the length is checked, so what is left in code is not pinned here.
        if (c.length > 0) {
            EXPECT_EQ(code, c.code) << c.name;
        }
    }
}

// Two sets of blanks on purpose: a number is read between ASCII blanks only, while a note trims
// every Unicode space from what it quotes.
TEST(Blanks, NumberReadingKeepsToAsciiBlanksWhereNotesTrimEveryUnicodeSpace)
{
    for (const char c : {' ', '\t', '\n', '\r'}) {
        EXPECT_TRUE(kovcore::isBlank(c)) << int(c);
        EXPECT_TRUE(kovcore::isWhiteSpace(static_cast<unsigned char>(c))) << int(c);
    }
    for (const char32_t c : {U'\v', U'\f', U'\u00A0', U'\u2007', U'\u2028', U'\u3000'}) {
        EXPECT_TRUE(kovcore::isWhiteSpace(c)) << std::uint32_t(c);
        // isBlank is asked about a single char, so only the vertical tab and form feed can be put
        // to it without the cast losing bits.
        if (c < 0x80) {
            EXPECT_FALSE(kovcore::isBlank(static_cast<char>(c))) << std::uint32_t(c);
        }
    }
    // The zero width space and the soft hyphen are invisible, yet Unicode does not class them as
    // white space.
    for (const char32_t c : {U'0', U'x', U'\u200B', U'\u00AD'})
        EXPECT_FALSE(kovcore::isWhiteSpace(c)) << std::uint32_t(c);
    EXPECT_EQ(kovcore::readNumber(" 5\t"), 5.0);
    // The literal is split because a hex escape would otherwise take the 5 as another digit.
    EXPECT_EQ(kovcore::readNumber("\xC2\xA0" "5"), std::nullopt);
    EXPECT_EQ(kovcore::readNumber("\v5"), std::nullopt);
}

TEST(ShortestText, ReadsBackAsTheSameNumber)
{
    // 0.1 + 0.2 is stored as 0.30000000000000004, so a text cut to 0.3 would read back as a
    // different double.
    for (const double value : {2.1, 250.0, 1.4, 0.1 + 0.2, 1e-7, 123456.789}) {
        const std::string text = kovcore::shortestText(value);
        EXPECT_EQ(kovcore::readNumber(text), value) << text;
        EXPECT_EQ(text.find(','), std::string::npos) << text;
    }
    // Reading back alone would also accept 2.1000000000000001, so the exact texts are pinned too.
    EXPECT_EQ(kovcore::shortestText(2.1), "2.1");
    EXPECT_EQ(kovcore::shortestText(250), "250");
}

} // namespace
