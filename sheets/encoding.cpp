// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "sheets/encoding.hpp"

#include "entry/text.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace kovsheets {

namespace {

using kovcore::decodeUtf8;

// Windows-1252's bytes 0x80..0x9F; the rest of the high half is Latin-1, the same code points.
constexpr std::array<char16_t, 32> highControls{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Writes one, two or three bytes and has no four-byte form, so `c` must be below 0x10000. The
// callers stay within that: they pass a single byte or an entry of highControls. U+20AC takes the
// last branch: 0xE0|2, 0x80|2 and 0x80|0x2C give E2 82 AC.
void appendUtf8(char32_t c, std::string &out)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The start of a UTF-8 sequence that a read cut before its end.
bool isCutShort(std::string_view tail)
{
    // `tail` must not be empty; the callers ask only while bytes remain.
    const auto first = static_cast<unsigned char>(tail[0]);
    const std::size_t needed = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : 2;
    // C0 and C1 could only begin overlong forms, and bytes above F4 would pass U+10FFFF, so
    // neither can begin a character. With E2 82, three bytes are needed and two are there: cut
    // short. With E2 41 the loop below says no.
    if (first < 0xC2 || first > 0xF4 || tail.size() >= needed)
        return false;
    for (std::size_t i = 1; i < tail.size(); ++i)
        if ((static_cast<unsigned char>(tail[i]) & 0xC0) != 0x80)
            return false;
    return true;
}

} // namespace

Utf8Evidence utf8Evidence(std::string_view bytes, bool complete)
{
    // ASCII bytes count for neither side, so a pure ASCII text gives zero and zero. C3 A9 E9 20
    // gives one character and one stray byte: E9 asks for a continuation and finds a space.
    Utf8Evidence evidence;
    for (std::size_t i = 0; i < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t c = 0;
        if (const std::size_t length = decodeUtf8(bytes.substr(i), c); length > 0) {
            ++evidence.characters;
            i += length;
            continue;
        }
        // Only the end of a partial read is excused. In a complete text the same bytes fall
        // through and are counted as stray.
        if (!complete && isCutShort(bytes.substr(i)))
            break;
        ++evidence.strayBytes;
        // One byte only, so that a good character right after a stray byte is still found.
        ++i;
    }
    return evidence;
}

bool hasHighBytes(std::string_view bytes)
{
    for (const char b : bytes)
        if (static_cast<unsigned char>(b) >= 0x80)
            return true;
    return false;
}

bool isUtf8(std::string_view bytes, bool complete)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t c = 0;
        const std::size_t length = decodeUtf8(bytes.substr(i), c);
        // The first sequence that fails settles the answer, unlike in utf8Evidence, which goes on
        // counting.
        if (length == 0)
            return !complete && isCutShort(bytes.substr(i));
        i += length;
    }
    return true;
}

void appendWindows1252AsUtf8(std::string_view text, std::string &out)
{
    for (const char b : text) {
        const auto byte = static_cast<unsigned char>(b);
        if (byte < 0x80)
            out += b;
        else if (byte < 0xA0)
            appendUtf8(highControls[byte - 0x80], out);
        else
            appendUtf8(byte, out);
    }
}

void appendUtf8AsWindows1252(std::string_view text, std::string &out)
{
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t c = 0;
        const std::size_t length = decodeUtf8(text.substr(i), c);
        if (length == 0) {
            // The byte is copied as it stands and the scan moves on by one, so the text after it
            // is still decoded.
            out += text[i++];
            continue;
        }
        i += length;
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out += static_cast<char>(c);
            continue;
        }
        bool found = false;
        // The byte is 0x80 plus the position in the table: U+2013 is entry 22, hence 0x96. The
        // undefined bytes stand in the table as themselves, which is what brings them back
        // unchanged.
        for (std::size_t k = 0; k < highControls.size() && !found; ++k)
            if (highControls[k] == c) {
                out += static_cast<char>(0x80 + k);
                found = true;
            }
        if (found)
            continue;
        switch (c) {
        case U'→':
            out += "->";
            break;
        case U'←':
            out += "<-";
            break;
        case U'≤':
            out += "<=";
            break;
        case U'≥':
            out += ">=";
            break;
        default:
            out += '?';
            break;
        }
    }
}

std::string cellAsUtf8(std::string_view cell, Encoding encoding)
{
    // ASCII is the same in both encodings and is copied without decoding. A cell of a UTF-16 sheet
    // takes the UTF-8 path, as textEncoding says. The cell counts as complete, so a character cut
    // at its end sends the whole cell through Windows-1252.
    if (!hasHighBytes(cell) || (textEncoding(encoding) == Encoding::Utf8 && isUtf8(cell)))
        return std::string(cell);
    std::string text;
    appendWindows1252AsUtf8(cell, text);
    return text;
}

namespace {

void appendUnit(char16_t unit, bool bigEndian, std::string &out)
{
    const auto high = static_cast<char>(unit >> 8);
    const auto low = static_cast<char>(unit & 0xFF);
    // U+20AC goes out as 20 AC in big-endian order and as AC 20 in little-endian.
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
}

} // namespace

std::size_t appendUtf8AsUtf16(std::string_view text, bool bigEndian, std::string &out)
{
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t c = 0;
        std::size_t length = decodeUtf8(text.substr(i), c);
        if (length == 0) {
            // This must come before the Windows-1252 reading below, or the first half of a
            // character split between two calls would be written as separate characters. The
            // caller passes the bytes from the returned position again, ahead of the next ones.
            if (isCutShort(text.substr(i)))
                return i; // the rest comes with the next bytes
            const auto byte = static_cast<unsigned char>(text[i]);
            c = byte < 0xA0 && byte >= 0x80 ? highControls[byte - 0x80] : byte;
            length = 1;
        }
        i += length;
        if (c >= 0x10000) {
            // Above U+FFFF a character needs a surrogate pair. U+1F600 leaves 0xF600, whose top
            // bits 0x3D give D83D and whose low ten bits 0x200 give DE00.
            c -= 0x10000;
            appendUnit(static_cast<char16_t>(0xD800 + (c >> 10)), bigEndian, out);
            appendUnit(static_cast<char16_t>(0xDC00 + (c & 0x3FF)), bigEndian, out);
        } else {
            appendUnit(static_cast<char16_t>(c), bigEndian, out);
        }
    }
    return i;
}

bool looksLikeUtf16(std::string_view start)
{
    if (start.substr(0, 2) == "\xFF\xFE" || start.substr(0, 2) == "\xFE\xFF")
        return true;
    // ASCII text in UTF-16 has a zero in every other byte.
    const std::size_t pairs = std::min<std::size_t>(start.size() / 2, 64);
    // A single pair with a zero is too little to judge by.
    if (pairs < 2)
        return false;
    std::size_t evenZeros = 0;
    std::size_t oddZeros = 0;
    for (std::size_t i = 0; i < pairs; ++i) {
        evenZeros += start[2 * i] == '\0' ? 1 : 0;
        oddZeros += start[2 * i + 1] == '\0' ? 1 : 0;
    }
    // Three quarters is enough, as characters above U+00FF have no zero byte: of 64 pairs, 48 must
    // have one. The other side must have none, which keeps out ASCII in UTF-32, with zeros on both
    // sides.
    return (evenZeros * 4 >= pairs * 3 && oddZeros == 0)
           || (oddZeros * 4 >= pairs * 3 && evenZeros == 0);
}

bool looksLikeUtf32(std::string_view start)
{
    // The little-endian mark begins with UTF-16's FF FE, so looksLikeUtf16 accepts it too; to tell
    // them apart, ask this function first. The lengths are given because the literals contain
    // zeros, where a plain string_view would end.
    if (start.substr(0, 4) == std::string_view("\xFF\xFE\0\0", 4)
        || start.substr(0, 4) == std::string_view("\0\0\xFE\xFF", 4))
        return true;
    const std::size_t units = std::min<std::size_t>(start.size() / 4, 64);
    if (units < 2)
        return false;
    std::size_t little = 0; // characters in the first byte of four, zeros after
    std::size_t big = 0;
    for (std::size_t i = 0; i < units; ++i) {
        const std::string_view unit = start.substr(4 * i, 4);
        little += unit[0] != '\0' && unit.substr(1) == std::string_view("\0\0\0", 3) ? 1 : 0;
        big += unit[3] != '\0' && unit.substr(0, 3) == std::string_view("\0\0\0", 3) ? 1 : 0;
    }
    return little * 4 >= units * 3 || big * 4 >= units * 3;
}

bool looksBinary(std::string_view start)
{
    for (const char b : start.substr(0, 4096)) {
        // Unsigned, or on platforms with signed char every byte from 0x80 up would be negative and
        // pass for a control. ASCII in UTF-16 is binary by this test because of its zeros, so
        // UTF-16 has to be ruled out beforehand.
        const auto byte = static_cast<unsigned char>(b);
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f')
            return true;
    }
    return false;
}

} // namespace kovsheets
