// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include "sheets/csv.hpp"
#include "sheets/encoding.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kovsheets {

// A sheet's bytes as the reader takes them: as they are, or, for a sheet in UTF-16 (what
// Excel's "Texto Unicode" saves), decoded into UTF-8, its byte-order mark too. Which it is, is
// judged from the first bytes.
class SheetSource : public ByteSource
{
public:
    explicit SheetSource(ByteSource &source) : source_(source) {}

    // The file's first bytes as they are (a few KiB), to tell what kind of file it is.
    std::string_view rawStart();
    // Utf16Le or Utf16Be when the sheet is decoded from UTF-16, else Utf8.
    Encoding decodedFrom();

    std::ptrdiff_t read(char *buffer, std::size_t size) override;
    // How much of the file a UTF-16 sheet's decoding has read, for the share read so far.
    std::uint64_t decodedFileBytes() const { return rawRead_; }

private:
    void sniff();
    // Decodes more of the file into decoded_; false at its end or on a read error.
    bool decodeMore();
    void appendCodePoint(char32_t c);

    ByteSource &source_;
    bool sniffed_ = false;
    bool readError_ = false;
    bool ended_ = false;
    std::string start_;          // the first bytes, as read
    std::size_t startGiven_ = 0; // of them, already given on (or decoded)
    Encoding from_ = Encoding::Utf8;
    std::string decoded_;
    std::size_t decodedGiven_ = 0;
    std::string raw_;              // UTF-16 bytes not yet decoded: an odd byte at most
    char16_t highSurrogate_ = 0;  // waiting for its low half
    std::uint64_t rawRead_ = 0;
};

} // namespace kovsheets
