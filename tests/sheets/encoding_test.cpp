// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "sheets/encoding.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks conversion between Windows-1252 and UTF-8 and the guesses made from raw bytes: UTF-8,
// UTF-16 or binary. The converters append to a string the test owns and the guesses just return a
// verdict, so no test relies on another. The UTF-8 verdicts come from a table run through one
// parameterised test.
TEST(Windows1252, every_byte_goes_to_utf8_and_back_the_same)
{
    std::string all;
    // Takes in the bytes Windows-1252 leaves undefined, such as 0x81, which must survive the round
    // trip too.
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    std::string utf8;
    kovsheets::appendWindows1252AsUtf8(all, utf8);
    EXPECT_TRUE(kovsheets::isUtf8(utf8));
    std::string back;
    kovsheets::appendUtf8AsWindows1252(utf8, back);
    EXPECT_EQ(back, all);
}

TEST(Windows1252, spanish_letters_and_the_euro_are_read_as_excel_writes_them)
{
    std::string utf8;
    // The literal is split because a hex escape swallows every hex digit after it, here the a.
    kovsheets::appendWindows1252AsUtf8("ca\xF1"
                                    "a \xE1\xE9\xED\xF3\xFA \xAB\x80\xBB",
                                    utf8);
    EXPECT_EQ(utf8, "caña áéíóú «€»");
}

TEST(Windows1252, what_it_lacks_becomes_a_look_alike_or_a_question_mark)
{
    std::string out;
    // A character with no look-alike gives one question mark, not one for each of its three UTF-8
    // bytes.
    kovsheets::appendUtf8AsWindows1252("estatura: 2,3 → 2,1; ≤ 日", out);
    EXPECT_EQ(out, "estatura: 2,3 -> 2,1; <= ?");
}

struct Utf8Case
{
    const char *name;
    std::string bytes;
    // False means more bytes may follow: then a character cut at the end passes, but a stray
    // continuation byte still fails.
    bool complete;
    bool utf8;
};

const Utf8Case utf8Cases[] = {
    {"ascii", "peso;estatura", true, true},
    {"spanish", "caña «→»", true, true},
    {"latin1_byte",
     "ca\xF1"
     "a",
     true, false},
    {"overlong_form", "\xC0\xAF", true, false},
    {"surrogate", "\xED\xA0\x80", true, false},
    {"character_cut_by_the_read", "ca\xC3", false, true},
    {"character_cut_at_the_end_of_the_file", "ca\xC3", true, false},
    {"lone_continuation_byte_at_the_cut", "ca\x80", false, false},
};

class Utf8Check : public testing::TestWithParam<Utf8Case>
{
};

TEST_P(Utf8Check, accepts_only_well_formed_sequences)
{
    EXPECT_EQ(kovsheets::isUtf8(GetParam().bytes, GetParam().complete), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(Table, Utf8Check, testing::ValuesIn(utf8Cases),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(OddFiles, utf16_is_recognised_with_or_without_its_mark)
{
    EXPECT_TRUE(kovsheets::looksLikeUtf16("\xFF\xFEp\0e\0"));
    // The explicit length keeps the NULs, at which a plain literal's conversion would stop.
    EXPECT_TRUE(kovsheets::looksLikeUtf16(std::string("p\0e\0s\0o\0,\0e\0", 12)));
    EXPECT_TRUE(kovsheets::looksLikeUtf16(std::string("\0p\0e\0s\0o\0,\0e", 12)));
    EXPECT_FALSE(kovsheets::looksLikeUtf16("peso,estatura\n"));
    // One NUL in 15 bytes does not make UTF-16.
    EXPECT_FALSE(kovsheets::looksLikeUtf16(std::string("peso\0,estatura\n", 15)));
}

TEST(OddFiles, control_bytes_are_binary_but_tabs_and_line_ends_are_text)
{
    EXPECT_TRUE(kovsheets::looksBinary(std::string("peso\0", 5)));
    EXPECT_TRUE(kovsheets::looksBinary("\x7F"
                                    "ELF\x02\x01"));
    EXPECT_FALSE(kovsheets::looksBinary("peso\testatura\r\n70\t1,75\n"));
}

} // namespace
