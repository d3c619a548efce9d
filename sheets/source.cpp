// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "sheets/source.hpp"

#include <algorithm>
#include <cstring>

namespace kovsheets {

namespace {

// Stands between a byte source and its reader, turning UTF-16 into UTF-8 and passing other bytes
// on unchanged. The first call of rawStart(), decodedFrom() or read() sniffs up to 4096 bytes into
// start_ and settles from_. read() must give those bytes out before it asks the source for more,
// and startGiven_ marks how far it has got. For UTF-16 it serves from decoded_, which decodeMore()
// refills.
constexpr std::size_t sniffedBytes = 4096;
constexpr std::size_t chunkBytes = 64 * 1024;
constexpr char32_t replacement = 0xFFFD;

} // namespace

void SheetSource::sniff()
{
    sniffed_ = true;
    char chunk[sniffedBytes];
    while (start_.size() < sniffedBytes) {
        const std::ptrdiff_t got = source_.read(chunk, sniffedBytes - start_.size());
        rawRead_ += got > 0 ? static_cast<std::uint64_t>(got) : 0;
        if (got < 0)
            readError_ = true;
        if (got <= 0) {
            ended_ = true;
            break;
        }
        start_.append(chunk, static_cast<std::size_t>(got));
    }
    const std::string_view start = start_;
    // FF FE 00 00 also begins UTF-32, so it is not accepted as a UTF-16 mark. The mark stays in
    // the text: U+FEFF is decoded to EF BB BF, the UTF-8 byte-order mark.
    if (start.substr(0, 2) == "\xFF\xFE" && start.substr(0, 4) != std::string_view("\xFF\xFE\0\0", 4))
        from_ = Encoding::Utf16Le;
    else if (start.substr(0, 2) == "\xFE\xFF")
        from_ = Encoding::Utf16Be;
    else if (looksLikeUtf16(start)) {
        // ASCII in UTF-16: the zero bytes stand after each character, or before it.
        std::size_t oddZeros = 0;
        for (std::size_t i = 1; i < start.size(); i += 2)
            oddZeros += start[i] == '\0' ? 1 : 0;
        // "A" is 41 00 in little-endian, with its zero at an odd index. Of 4096 bytes 2048 have
        // odd indexes, and 1024 zeros among them are enough for Utf16Le.
        from_ = oddZeros * 2 >= start.size() / 2 ? Encoding::Utf16Le : Encoding::Utf16Be;
    }
}

std::string_view SheetSource::rawStart()
{
    if (!sniffed_)
        sniff();
    return start_;
}

Encoding SheetSource::decodedFrom()
{
    if (!sniffed_)
        sniff();
    return from_;
}

void SheetSource::appendCodePoint(char32_t c)
{
    if (c < 0x80) {
        decoded_ += static_cast<char>(c);
    } else if (c < 0x800) {
        decoded_ += static_cast<char>(0xC0 | (c >> 6));
        decoded_ += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        decoded_ += static_cast<char>(0xE0 | (c >> 12));
        decoded_ += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        decoded_ += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        decoded_ += static_cast<char>(0xF0 | (c >> 18));
        decoded_ += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        decoded_ += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        decoded_ += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Drops what was given out, takes one more chunk and decodes its whole units. False means that the
// input has ended and nothing was decoded.
bool SheetSource::decodeMore()
{
    decoded_.erase(0, decodedGiven_);
    decodedGiven_ = 0;
    if (startGiven_ < start_.size()) {
        raw_.append(start_, startGiven_);
        startGiven_ = start_.size();
    } else if (!ended_) {
        char chunk[chunkBytes];
        const std::ptrdiff_t got = source_.read(chunk, sizeof chunk);
        rawRead_ += got > 0 ? static_cast<std::uint64_t>(got) : 0;
        if (got < 0)
            readError_ = true;
        if (got <= 0)
            ended_ = true;
        else
            raw_.append(chunk, static_cast<std::size_t>(got));
    }
    const bool bigEndian = from_ == Encoding::Utf16Be;
    std::size_t i = 0;
    for (; i + 1 < raw_.size(); i += 2) {
        const auto first = static_cast<unsigned char>(raw_[i]);
        const auto second = static_cast<unsigned char>(raw_[i + 1]);
        const auto unit = static_cast<char16_t>(bigEndian ? (first << 8) | second
                                                          : (second << 8) | first);
        // A pair can be split between two chunks, so its first half waits in highSurrogate_. D83D
        // then DE00 gives 10000 + F400 + 200 = 1F600, in hexadecimal; a half without its partner
        // becomes U+FFFD.
        if (highSurrogate_ != 0) {
            const char16_t high = highSurrogate_;
            highSurrogate_ = 0;
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                appendCodePoint(0x10000 + ((char32_t{high} - 0xD800) << 10) + (unit - 0xDC00));
                continue;
            }
            appendCodePoint(replacement);
        }
        if (unit >= 0xD800 && unit <= 0xDBFF)
            highSurrogate_ = unit;
        else if (unit >= 0xDC00 && unit <= 0xDFFF)
            appendCodePoint(replacement);
        else
            appendCodePoint(unit);
    }
    // An odd last byte stays in raw_ for the next chunk to complete. At the end of input, a
    // leftover byte or half pair becomes one U+FFFD.
    raw_.erase(0, i);
    if (ended_) {
        if (highSurrogate_ != 0 || !raw_.empty())
            appendCodePoint(replacement);
        highSurrogate_ = 0;
        raw_.clear();
    }
    return !decoded_.empty() || !ended_;
}

std::ptrdiff_t SheetSource::read(char *buffer, std::size_t size)
{
    if (!sniffed_)
        sniff();
    if (from_ == Encoding::Utf8) {
        if (startGiven_ < start_.size()) {
            const std::size_t count = std::min(size, start_.size() - startGiven_);
            std::memcpy(buffer, start_.data() + startGiven_, count);
            startGiven_ += count;
            return static_cast<std::ptrdiff_t>(count);
        }
        if (ended_)
            return readError_ ? -1 : 0;
        return source_.read(buffer, size);
    }
    // A chunk may yield no text, for instance a single byte, and returning 0 then would look like
    // the end, so this goes on until there is text or the input ends.
    while (decodedGiven_ == decoded_.size()) {
        if (!decodeMore() && decodedGiven_ == decoded_.size())
            return readError_ ? -1 : 0;
    }
    const std::size_t count = std::min(size, decoded_.size() - decodedGiven_);
    std::memcpy(buffer, decoded_.data() + decodedGiven_, count);
    decodedGiven_ += count;
    return static_cast<std::ptrdiff_t>(count);
}

} // namespace kovsheets
