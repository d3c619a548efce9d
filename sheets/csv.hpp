// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovsheets {

// How a sheet's lines end: LF (Linux, LibreOffice), CR LF (Windows, Excel), CR alone (the
// old Mac's), or CR CR LF (a CR LF file whose line ends were turned into CR LF once more, as
// some Windows tools do).
enum class LineEnd : std::uint8_t { Lf, CrLf, Cr, CrCrLf };

constexpr std::string_view lineEndText(LineEnd end)
{
    return end == LineEnd::CrLf     ? std::string_view("\r\n")
           : end == LineEnd::Cr     ? std::string_view("\r")
           : end == LineEnd::CrCrLf ? std::string_view("\r\r\n")
                                    : std::string_view("\n");
}

// Where the bytes of a sheet come from: a file, a pipe, or memory in the tests and the fuzzer.
class ByteSource
{
public:
    virtual ~ByteSource() = default;
    // Up to `size` bytes into `buffer`; 0 at the end, -1 on a read error.
    virtual std::ptrdiff_t read(char *buffer, std::size_t size) = 0;
};

class ByteSink
{
public:
    virtual ~ByteSink() = default;
    virtual bool write(const char *data, std::size_t size) = 0;
};

// Bytes left uninitialised until used, so that a large buffer costs memory only as far as it
// is filled.
class RawBuffer
{
public:
    explicit RawBuffer(std::size_t size) : bytes_(new char[size]), size_(size) {}
    char *data() { return bytes_.get(); }
    const char *data() const { return bytes_.get(); }
    std::size_t size() const { return size_; }
    char operator[](std::size_t i) const { return bytes_[i]; }
    // A larger buffer; what was in it is lost.
    void replace(std::size_t size)
    {
        bytes_.reset(new char[size]);
        size_ = size;
    }

private:
    std::unique_ptr<char[]> bytes_;
    std::size_t size_;
};

// A record longer than this (its bytes without the line ending) is not kept whole: the cells
// that end within it are, the rest is read past.
inline constexpr std::size_t maxRecordBytes = std::size_t{1} << 20;

struct Record
{
    // How the record's line ended: LF, CR LF or CR CR LF (a sheet of CR line ends says Lf).
    LineEnd ending() const { return doubleCr ? LineEnd::CrCrLf : crlf ? LineEnd::CrLf : LineEnd::Lf; }

    std::vector<std::string_view> cells; // valid until the next call to next() or peek()
    std::uint64_t line = 0;              // the physical line the record starts on, from 1
    // The record's row as a spreadsheet numbers it: every line end outside quotes starts a
    // row, an empty line too, so the first line is row 1.
    std::uint64_t row = 0;
    bool tooLong = false;            // longer than maxRecordBytes; `cells` holds those that fit
    bool openQuote = false;          // the input ended inside a quoted cell
    // A quote opened in the record and never closed, whose cell ran past maxRecordBytes: the
    // record ends with its line, its last cell the rest of that line as it is.
    bool strayQuote = false;
    bool crlf = false;               // ended by CR LF, or by CR CR LF
    bool doubleCr = false;           // ended by CR CR LF
    bool highBytes = false;          // has a byte of 0x80 or above (not plain ASCII)
    bool loneCarriageReturn = false; // a CR not followed by LF: an ordinary character here
    // No quote and no CR in the record: `raw`, its bytes, are its cells joined by the
    // separator, which is also how they are written out.
    bool plain = false;
    std::string_view raw;
};

// RFC 4180 records, streamed through a buffer of fixed size. Lenient where spreadsheets are
// sloppy: a quote inside an unquoted cell is an ordinary character, text after a closing quote
// joins the cell, a lone CR is an ordinary character (unless CR is the line end). An empty
// line is a record without cells.
class CsvReader
{
public:
    explicit CsvReader(ByteSource &source);

    // Skips a UTF-8 byte-order mark at the start; true when there was one.
    bool skipByteOrderMark();
    // Up to `size` of the next bytes, without consuming them (fewer at the end of the input).
    std::string_view peekBytes(std::size_t size);
    // The bytes read but not yet consumed, without reading more: they stay valid, and so do
    // the last record's cells.
    std::string_view bufferedBytes() const
    {
        return {buffer_.data() + begin_, end_ - begin_};
    }
    // The next record as `separator` would split it, without consuming it, so that the
    // separator can be chosen before reading. False at the end of the input.
    bool peek(char separator, Record &record);

    void setSeparator(char separator) { separator_ = separator; }
    // CR for a sheet whose lines end in CR alone (old Mac), where a line feed is an ordinary
    // character; LF (the default) for LF and CR LF.
    void setLineEnd(char lineEnd) { lineEnd_ = lineEnd; }
    // Passes over the first `bytes` of the unread input, a line that is not a record (a
    // spreadsheet's "sep=;").
    void skipLine(std::size_t bytes);
    // The next record, an empty line too (no cells); false at the end of the input or after a
    // read error.
    bool next(Record &record);

    bool readError() const { return readError_; }
    // Nothing more to read than what is buffered.
    bool inputEnded() const { return eof_; }
    std::uint64_t bytesConsumed() const { return consumed_; }

    // Where the grammar stands between two bytes of a record.
    enum class State : std::uint8_t { CellStart, Unquoted, Quoted, QuoteInQuoted, AfterQuote };

private:
    bool fill();
    enum class Stop { RecordEnd, OutOfBytes };
    struct Scan
    {
        Stop stop;
        const char *at; // past the record's line feed, or where the bytes ran out
        State state;
    };
    template <bool keep> Scan scan(const char *p, const char *end, bool atEnd, State state);
    enum class Parse { Complete, NeedMore, TooLong };
    Parse parse(char separator, Record &record, std::size_t &length, bool consume);
    void skipRestOfRecord(State state);
    void finishCell(const char *begin, const char *end);
    void finishCopiedCell(const char *until);
    void classify(char separator);

    // A cell whose text is a copy (a quoted one, undoubled): its place in the record's cells
    // is filled once the copies stop growing.
    struct CopiedCell
    {
        std::size_t cell;
        std::size_t offset; // into unescaped_
        std::size_t length;
        const char *until; // where its bytes end in the buffer
    };

    ByteSource &source_;
    RawBuffer buffer_;
    std::size_t begin_ = 0; // unread bytes are [begin_, end_)
    std::size_t end_ = 0;
    bool eof_ = false;
    bool readError_ = false;
    char separator_ = ',';
    std::uint64_t line_ = 1;
    std::uint64_t row_ = 1;
    std::uint64_t consumed_ = 0;
    std::uint64_t emptyLinesPassed_ = 0; // by peek(), still to be given by next()
    // What a scan finds on its way, for the record it reads.
    std::uint64_t quotedLineFeeds_ = 0;
    bool sawQuote_ = false;
    bool sawHighByte_ = false;
    bool sawLoneCarriageReturn_ = false;
    bool openQuote_ = false;
    std::uint8_t endCarriageReturns_ = 0; // before the record's line feed: CR LF 1, CR CR LF 2
    std::size_t copyStart_ = 0;
    char lineEnd_ = '\n';
    char classified_ = 0;   // the separator byteClass_ was made for
    char classifiedLineEnd_ = 0;
    std::string unescaped_; // quoted cells, undoubled
    std::vector<CopiedCell> copied_;
    std::vector<std::string_view> *cells_ = nullptr; // of the record being read
    std::array<std::uint8_t, 256> byteClass_{};
};

// Writes records with the given separator, quoting a cell only when it needs it. Buffered;
// flush() at the end.
class CsvWriter
{
public:
    CsvWriter(ByteSink &sink, char separator, bool crlf);
    void cell(std::string_view text);
    void endRecord()
    {
        char *out = room(3);
        out[0] = lineEnd_[0];
        out[1] = lineEnd_[1];
        out[2] = lineEnd_[2];
        used_ += lineEndSize_;
        firstCell_ = true;
        if (used_ >= flushBytes)
            flush();
    }
    void raw(std::string_view bytes);
    // Room for `size` bytes written by the caller at the pointer, then wroteRaw() with how many.
    char *rawRoom(std::size_t size) { return room(size); }
    void wroteRaw(std::size_t size) { used_ += size; }
    // Cells that need no quotes, already joined by the separator.
    void joinedCells(std::string_view cells)
    {
        char *out = startCell(cells.size());
        if (!cells.empty())
            std::memcpy(out, cells.data(), cells.size());
        used_ += cells.size();
    }
    // A cell of the program's own making, as the results are: digits, the decimal mark, '.',
    // '-', blanks and ASCII letters only. Written as cell() writes it, without looking at each
    // byte unless the separator is one of those characters. `text` always has data, even when
    // empty (a string's or a literal's, never a default view). Both inline: a sheet has several
    // such cells a row.
    void resultCell(std::string_view text)
    {
        if (separatorInResults_) {
            cell(text);
            return;
        }
        char *out = startCell(text.size());
        std::memcpy(out, text.data(), text.size());
        used_ += text.size();
    }
    // A result number, with its period written as the decimal mark of setFormat().
    void numberCell(std::string_view text)
    {
        if (decimalMark_ == '.') {
            resultCell(text);
            return;
        }
        if (separatorInResults_) {
            numberCellWithQuotes(text);
            return;
        }
        char *out = startCell(text.size());
        std::memcpy(out, text.data(), text.size());
        // The point, if any, is before the last digits.
        for (char *c = out + text.size(); c > out;) {
            --c;
            if (*c == '.') {
                *c = decimalMark_;
                break;
            }
            if (*c < '0' || *c > '9')
                break;
        }
        used_ += text.size();
    }
    bool flush();
    bool failed() const { return failed_; }
    void setFormat(char separator, bool crlf, char decimalMark = '.')
    {
        setFormat(separator, crlf ? LineEnd::CrLf : LineEnd::Lf, decimalMark);
    }
    void setFormat(char separator, LineEnd lineEnd, char decimalMark);
    char separator() const { return separator_; }

private:
    // A record ended past this many buffered bytes sends them on.
    static constexpr std::size_t flushBytes = 64 * 1024;
    char *room(std::size_t size)
    {
        if (used_ + size > buffer_.size())
            makeRoom(size);
        return buffer_.data() + used_;
    }
    void makeRoom(std::size_t size);
    // Room for a cell of `size` bytes after its separator, the separator written.
    char *startCell(std::size_t size)
    {
        char *out = room(size + 1);
        if (!firstCell_) {
            *out++ = separator_;
            ++used_;
        }
        firstCell_ = false;
        return out;
    }
    void numberCellWithQuotes(std::string_view text);
    ByteSink &sink_;
    RawBuffer buffer_;
    std::size_t used_ = 0;
    char separator_;
    char lineEnd_[3];
    std::uint8_t lineEndSize_;
    bool firstCell_ = true;
    bool failed_ = false;
    std::array<bool, 256> needsQuotes_{}; // the bytes a cell must be quoted for
    bool separatorInResults_ = false;
    char decimalMark_ = '.';
};

} // namespace kovsheets
