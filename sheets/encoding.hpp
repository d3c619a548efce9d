// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kovsheets {

// What Spanish spreadsheets save as CSV: UTF-8 (LibreOffice, gnumeric, Python) or Windows-1252
// (Excel's "CSV"). Text inside kovcalc is UTF-8; a Windows-1252 sheet is read into it and
// written back out of it.
// Excel's "Texto Unicode" is UTF-16 (little-endian, with a byte-order mark, tabs between the
// cells); such a sheet is read through Utf16Source and written back in UTF-16 too.
enum class Encoding { Utf8, Windows1252, Utf16Le, Utf16Be };

// How a text in `encoding` is kept inside kovcalc: UTF-16 as UTF-8, the others as they are.
constexpr Encoding textEncoding(Encoding encoding)
{
    return encoding == Encoding::Windows1252 ? Encoding::Windows1252 : Encoding::Utf8;
}

// Appends UTF-8 `text` as UTF-16 of the given order; bytes that are not UTF-8 are taken as
// Windows-1252. A character cut short at the end is left in `text`'s tail: the number of
// bytes used is returned.
std::size_t appendUtf8AsUtf16(std::string_view text, bool bigEndian, std::string &out);

// True when every byte sequence is UTF-8; a character cut short by `end` of a partial read
// counts as valid when `complete` is false.
bool isUtf8(std::string_view bytes, bool complete = true);

// What bytes say of being UTF-8: how many characters of more than one byte they have, and how
// many bytes of 0x80 or above are in none (a character cut short at the end of a partial read,
// `complete` false, is neither).
struct Utf8Evidence
{
    std::size_t characters = 0;
    std::size_t strayBytes = 0;
};
Utf8Evidence utf8Evidence(std::string_view bytes, bool complete = true);

// True when `bytes` has a byte of 0x80 or above.
bool hasHighBytes(std::string_view bytes);

// Appends `text`, read as Windows-1252, in UTF-8. The five bytes Windows-1252 leaves undefined
// become the C1 controls of the same number, so the way back gives the same bytes.
void appendWindows1252AsUtf8(std::string_view text, std::string &out);

// Appends UTF-8 `text` in Windows-1252; a character it lacks becomes a look-alike ("→" is
// "->") or "?". Bytes that are not UTF-8 are taken as Windows-1252 already.
void appendUtf8AsWindows1252(std::string_view text, std::string &out);

// A cell of a sheet in `encoding` as UTF-8. A cell of a UTF-8 sheet that is not UTF-8 after
// all is read as Windows-1252, as a stray cell pasted from elsewhere would be.
std::string cellAsUtf8(std::string_view cell, Encoding encoding);

// The start of a file in UTF-16: a byte-order mark of either order, or ASCII with a zero byte
// beside each character.
bool looksLikeUtf16(std::string_view start);

// The start of a file in UTF-32, which no spreadsheet saves a sheet in: a byte-order mark of
// either order, or ASCII with three zero bytes beside each character.
bool looksLikeUtf32(std::string_view start);

// Zero bytes or other controls no sheet has: not text at all.
bool looksBinary(std::string_view start);

} // namespace kovsheets
