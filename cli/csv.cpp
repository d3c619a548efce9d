// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "cli/csv.hpp"

#include <algorithm>
#include <cstring>
#include <optional>

namespace kovcli {

namespace {

// Room for the longest record kept and a read's worth of the next ones.
constexpr std::size_t bufferBytes = 2 * maxRecordBytes;
constexpr std::size_t readBytes = 64 * 1024;
constexpr std::size_t writeBufferBytes = 64 * 1024;

std::uint64_t countLineFeeds(const char *begin, const char *end)
{
    return static_cast<std::uint64_t>(std::count(begin, end, '\n'));
}

} // namespace

CsvReader::CsvReader(ByteSource &source) : source_(source), buffer_(bufferBytes) {}

// Moves the unread bytes to the front and reads after them. False when nothing more came:
// the end of the input, a read error, or a full buffer.
bool CsvReader::fill()
{
    if (eof_)
        return false;
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (end_ == buffer_.size())
        return false;
    for (;;) {
        // A read's worth at a time: only a record that long needs more of the buffer, so the
        // memory used does not grow with the input.
        const std::size_t room = std::min(buffer_.size() - end_, readBytes);
        const std::ptrdiff_t got = source_.read(buffer_.data() + end_, room);
        if (got > 0) {
            end_ += static_cast<std::size_t>(got);
            return true;
        }
        if (got < 0)
            readError_ = true;
        eof_ = true;
        return false;
    }
}

bool CsvReader::skipByteOrderMark()
{
    while (end_ - begin_ < 3 && fill()) {
    }
    if (end_ - begin_ >= 3 && std::memcmp(buffer_.data() + begin_, "\xEF\xBB\xBF", 3) == 0) {
        begin_ += 3;
        consumed_ += 3;
        return true;
    }
    return false;
}

std::string_view CsvReader::peekFirstLine()
{
    std::size_t scanned = begin_;
    bool inQuotes = false;
    for (;;) {
        for (; scanned < end_; ++scanned) {
            const char c = buffer_[scanned];
            if (c == '"')
                inQuotes = !inQuotes;
            else if (c == '\n' && !inQuotes)
                return {buffer_.data() + begin_, scanned - begin_};
        }
        if (scanned - begin_ >= maxRecordBytes)
            break;
        const std::size_t offset = scanned - begin_;
        if (!fill())
            break;
        scanned = begin_ + offset;
    }
    return {buffer_.data() + begin_, std::min(end_ - begin_, maxRecordBytes)};
}

// One record from the buffered bytes, without consuming them. NeedMore when the bytes stop
// before the record ends (the caller reads more and starts again).
CsvReader::Parse CsvReader::parse(Record &record, std::size_t &length)
{
    std::vector<CellSpan> &spans = spans_;
    spans.clear();
    unescaped_.clear();
    record.cells.clear();
    record.openQuote = false;
    record.crlf = false;
    record.tooLong = false;

    const char *const base = buffer_.data();
    const char *const end = base + end_;
    const char *p = base + begin_;
    const char separator = separator_;
    record.plain = false;

    // Most lines have no quote at all: split them at the separators straight away.
    const char *lineFeed
        = static_cast<const char *>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    if (!lineFeed && !eof_)
        return Parse::NeedMore;
    if (const std::optional<Parse> plain
        = parsePlainLine(record, lineFeed ? lineFeed : end, length))
        return *plain;

    std::uint64_t quotedLineFeeds = 0;
    bool recordEnded = false;
    std::size_t contentLength = 0;

    while (!recordEnded) {
        if (p < end && *p == '"') {
            // Quoted: to the closing quote, "" standing for one quote; anything after the
            // closing quote up to the separator joins the cell.
            const char *segment = ++p;
            bool copied = false;
            const std::size_t copyStart = unescaped_.size();
            for (;;) {
                const char *quote = static_cast<const char *>(
                    std::memchr(p, '"', static_cast<std::size_t>(end - p)));
                if (!quote) {
                    if (!eof_)
                        return Parse::NeedMore;
                    quotedLineFeeds += countLineFeeds(segment, end);
                    if (copied)
                        unescaped_.append(segment, end);
                    p = end;
                    record.openQuote = true;
                    break;
                }
                if (quote + 1 == end && !eof_)
                    return Parse::NeedMore;
                quotedLineFeeds += countLineFeeds(segment, quote);
                if (quote + 1 < end && quote[1] == '"') {
                    copied = true;
                    unescaped_.append(segment, quote + 1);
                    p = segment = quote + 2;
                    continue;
                }
                if (copied)
                    unescaped_.append(segment, quote);
                const char *closed = quote;
                p = quote + 1;
                // Text after the closing quote, to the separator or the line end.
                const char *tail = p;
                while (p < end && *p != separator && *p != '\n')
                    ++p;
                if (p == end && !eof_)
                    return Parse::NeedMore;
                const char *tailEnd = p;
                if (p < end && *p == '\n' && tailEnd > tail && tailEnd[-1] == '\r')
                    --tailEnd;
                if (tailEnd > tail) {
                    if (!copied) {
                        copied = true;
                        unescaped_.append(segment, closed);
                    }
                    unescaped_.append(tail, tailEnd);
                }
                if (!copied)
                    spans.push_back({static_cast<std::size_t>(segment - base),
                                     static_cast<std::size_t>(closed - segment), false});
                break;
            }
            if (copied)
                spans.push_back({copyStart, unescaped_.size() - copyStart, true});
            else if (record.openQuote)
                spans.push_back({static_cast<std::size_t>(segment - base),
                                 static_cast<std::size_t>(end - segment), false});
        } else {
            const char *start = p;
            while (p < end && *p != separator && *p != '\n')
                ++p;
            if (p == end && !eof_)
                return Parse::NeedMore;
            const char *cellEnd = p;
            if (p < end && *p == '\n' && cellEnd > start && cellEnd[-1] == '\r')
                --cellEnd;
            spans.push_back({static_cast<std::size_t>(start - base),
                             static_cast<std::size_t>(cellEnd - start), false});
        }

        if (p < end && *p == separator) {
            ++p;
            continue;
        }
        recordEnded = true;
        contentLength = static_cast<std::size_t>(p - (base + begin_));
        if (p < end) { // the line feed
            record.crlf = p > base + begin_ && p[-1] == '\r';
            if (record.crlf)
                --contentLength;
            ++p;
        }
    }
    if (contentLength > maxRecordBytes)
        return Parse::TooLong;

    length = static_cast<std::size_t>(p - (base + begin_));
    record.line = line_;
    line_ += quotedLineFeeds + (length > 0 && p[-1] == '\n' ? 1 : 0);
    if (contentLength == 0 && spans.size() == 1 && !spans[0].copied && !record.openQuote) {
        spans.clear(); // an empty line: no record at all
        return Parse::Complete;
    }
    record.cells.reserve(spans.size());
    for (const CellSpan &span : spans)
        record.cells.emplace_back((span.copied ? unescaped_.data() : base) + span.offset,
                                  span.length);
    return Parse::Complete;
}

// A line without quotes: every cell is the bytes between two separators. Nothing when the
// line has a quote.
std::optional<CsvReader::Parse> CsvReader::parsePlainLine(Record &record, const char *lineEnd,
                                                          std::size_t &length)
{
    const char *const begin = buffer_.data() + begin_;
    const char *contentEnd = lineEnd;
    const bool lineFeed = lineEnd < buffer_.data() + end_;
    const bool crlf = lineFeed && contentEnd > begin && contentEnd[-1] == '\r';
    if (crlf)
        --contentEnd;
    const auto contentLength = static_cast<std::size_t>(contentEnd - begin);
    if (contentLength > maxRecordBytes)
        return Parse::TooLong;

    const char separator = separator_;
    bool carriageReturn = false;
    const char *cell = begin;
    for (const char *p = begin; p < contentEnd; ++p) {
        const char c = *p;
        if (c == separator) {
            record.cells.emplace_back(cell, static_cast<std::size_t>(p - cell));
            cell = p + 1;
        } else if (c == '"') {
            record.cells.clear();
            return std::nullopt;
        } else if (c == '\r') {
            carriageReturn = true;
        }
    }
    record.cells.emplace_back(cell, static_cast<std::size_t>(contentEnd - cell));

    length = static_cast<std::size_t>(lineEnd - begin) + (lineFeed ? 1 : 0);
    record.line = line_;
    line_ += lineFeed ? 1 : 0;
    record.crlf = crlf;
    if (contentLength == 0) {
        record.cells.clear(); // an empty line: no record at all
        return Parse::Complete;
    }
    record.raw = {begin, contentLength};
    record.plain = !carriageReturn;
    return Parse::Complete;
}

// Reads past a record too long to keep, following the quotes so that a line end inside a
// quoted cell does not end it.
void CsvReader::skipRestOfRecord(std::uint64_t &lines)
{
    enum class State { CellStart, Unquoted, Quoted, QuoteInQuoted };
    State state = State::CellStart;
    for (;;) {
        for (; begin_ < end_; ++begin_, ++consumed_) {
            const char c = buffer_[begin_];
            if (c == '\n')
                ++lines;
            switch (state) {
            case State::CellStart:
            case State::Unquoted:
                if (c == '\n') {
                    ++begin_;
                    ++consumed_;
                    return;
                }
                if (c == separator_)
                    state = State::CellStart;
                else if (c == '"' && state == State::CellStart)
                    state = State::Quoted;
                else
                    state = State::Unquoted;
                break;
            case State::Quoted:
                if (c == '"')
                    state = State::QuoteInQuoted;
                break;
            case State::QuoteInQuoted:
                if (c == '"') {
                    state = State::Quoted;
                } else if (c == '\n') {
                    ++begin_;
                    ++consumed_;
                    return;
                } else {
                    state = c == separator_ ? State::CellStart : State::Unquoted;
                }
                break;
            }
        }
        begin_ = end_ = 0;
        if (!fill())
            return;
    }
}

bool CsvReader::next(Record &record)
{
    for (;;) {
        if (begin_ == end_ && !fill())
            return false;
        std::size_t length = 0;
        switch (parse(record, length)) {
        case Parse::Complete:
            begin_ += length;
            consumed_ += length;
            if (record.cells.empty())
                continue; // an empty line
            return true;
        case Parse::NeedMore:
            if (fill() || eof_)
                continue;    // at the end, the next parse takes what there is
            [[fallthrough]]; // the buffer is full and the record still goes on
        case Parse::TooLong: {
            record.line = line_;
            record.cells.clear();
            record.tooLong = true;
            std::uint64_t lines = 0;
            skipRestOfRecord(lines);
            line_ += lines;
            return true;
        }
        }
    }
}

CsvWriter::CsvWriter(ByteSink &sink, char separator, bool crlf)
    : sink_(sink), buffer_(2 * writeBufferBytes)
{
    setFormat(separator, crlf);
}

void CsvWriter::setFormat(char separator, bool crlf)
{
    separator_ = separator;
    crlf_ = crlf;
    needsQuotes_.fill(false);
    for (const char c : {separator, '"', '\n', '\r'})
        needsQuotes_[static_cast<unsigned char>(c)] = true;
    const auto c = static_cast<unsigned char>(separator);
    separatorInResults_ = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
                          || c == '.' || c == '-' || c == ' ';
}

// Room for `size` more bytes: flushes first when needed, and grows only for a cell longer than
// the whole buffer (a record is at most maxRecordBytes, so it stays bounded).
char *CsvWriter::room(std::size_t size)
{
    if (used_ + size > buffer_.size()) {
        flush();
        if (size > buffer_.size())
            buffer_.replace(size);
    }
    return buffer_.data() + used_;
}

void CsvWriter::raw(std::string_view bytes)
{
    if (bytes.empty())
        return;
    char *out = room(bytes.size());
    std::memcpy(out, bytes.data(), bytes.size());
    used_ += bytes.size();
}

void CsvWriter::joinedCells(std::string_view cells)
{
    const bool separated = !firstCell_;
    char *out = room(cells.size() + 1);
    if (separated)
        *out++ = separator_;
    firstCell_ = false;
    if (!cells.empty())
        std::memcpy(out, cells.data(), cells.size());
    used_ += cells.size() + (separated ? 1 : 0);
}

void CsvWriter::cell(std::string_view text)
{
    char *const begin = room(2 * text.size() + 3); // every byte a quote, and the quotes
    char *out = begin;
    if (!firstCell_)
        *out++ = separator_;
    firstCell_ = false;
    bool needsQuotes = false;
    for (const char c : text)
        needsQuotes |= needsQuotes_[static_cast<unsigned char>(c)];
    if (!needsQuotes) {
        if (!text.empty()) // an empty view may have no data at all
            std::memcpy(out, text.data(), text.size());
        out += text.size();
    } else {
        *out++ = '"';
        for (const char c : text) {
            if (c == '"')
                *out++ = '"';
            *out++ = c;
        }
        *out++ = '"';
    }
    used_ += static_cast<std::size_t>(out - begin);
}

void CsvWriter::resultCell(std::string_view text)
{
    if (separatorInResults_) {
        cell(text);
        return;
    }
    char *const begin = room(text.size() + 1);
    char *out = begin;
    if (!firstCell_)
        *out++ = separator_;
    firstCell_ = false;
    if (!text.empty())
        std::memcpy(out, text.data(), text.size());
    used_ += static_cast<std::size_t>(out - begin) + text.size();
}

void CsvWriter::endRecord()
{
    char *out = room(2);
    if (crlf_)
        *out++ = '\r';
    *out = '\n';
    used_ += crlf_ ? 2 : 1;
    firstCell_ = true;
    if (used_ >= writeBufferBytes)
        flush();
}

bool CsvWriter::flush()
{
    if (used_ > 0 && !failed_ && !sink_.write(buffer_.data(), used_))
        failed_ = true;
    used_ = 0;
    return !failed_;
}

} // namespace kovcli
