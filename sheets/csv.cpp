// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "sheets/csv.hpp"

#include "sheets/encoding.hpp"

#include <algorithm>
#include <cstring>
#include <optional>

namespace kovsheets {

namespace {

// Room for the longest record kept and a read's worth of the next ones.
constexpr std::size_t bufferBytes = 2 * maxRecordBytes;
constexpr std::size_t readBytes = 64 * 1024;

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

void CsvReader::skipLine(std::size_t bytes)
{
    bytes = std::min(bytes, end_ - begin_);
    begin_ += bytes;
    consumed_ += bytes;
    ++line_;
}

bool CsvReader::skipByteOrderMark()
{
    const std::string_view start = peekBytes(3);
    if (start == "\xEF\xBB\xBF") {
        begin_ += 3;
        consumed_ += 3;
        return true;
    }
    return false;
}

std::string_view CsvReader::peekBytes(std::size_t size)
{
    size = std::min(size, buffer_.size());
    while (end_ - begin_ < size && fill()) {
    }
    return {buffer_.data() + begin_, std::min(size, end_ - begin_)};
}

namespace {

enum ByteClass : std::uint8_t { Ordinary, Separator, LineFeed, Noted };

const char *findLineFeed(const char *p, const char *end, char lineEnd)
{
    const auto *found
        = static_cast<const char *>(std::memchr(p, lineEnd, static_cast<std::size_t>(end - p)));
    return found ? found : end;
}

} // namespace

void CsvReader::classify(char separator)
{
    if (classified_ == separator && classifiedLineEnd_ == lineEnd_)
        return;
    classified_ = separator;
    classifiedLineEnd_ = lineEnd_;
    byteClass_.fill(Ordinary);
    for (std::size_t b = 0x80; b < byteClass_.size(); ++b)
        byteClass_[b] = Noted;
    byteClass_[static_cast<unsigned char>('"')] = Noted;
    byteClass_[static_cast<unsigned char>('\r')] = Noted;
    byteClass_[static_cast<unsigned char>('\n')] = Noted;
    byteClass_[static_cast<unsigned char>(lineEnd_)] = LineFeed;
    byteClass_[static_cast<unsigned char>(separator)] = Separator;
}

inline void CsvReader::finishCell(const char *begin, const char *end)
{
    cells_->emplace_back(begin, static_cast<std::size_t>(end - begin));
}

void CsvReader::finishCopiedCell(const char *until)
{
    copied_.push_back({cells_->size(), copyStart_, unescaped_.size() - copyStart_, until});
    cells_->emplace_back();
}

// The one reading of the grammar, from `p` in `state` up to `end`. With `keep` it gathers the
// cells of a record read from its start (a caller short of bytes reads more and starts the
// record again); without, it only passes over them, and can go on from where it stopped (the
// rest of a record too long to keep). `atEnd`: no bytes come after `end`.
template <bool keep>
[[gnu::always_inline]] inline CsvReader::Scan CsvReader::scan(const char *p, const char *end,
                                                              bool atEnd, State state)
{
    const char separator = classified_;
    const char lineEnd = classifiedLineEnd_; // LF, or CR in a sheet of CR-only line ends
    // Kept in locals: the cells' stores could otherwise alias them, one more load a cell.
    const char *lineFeedAhead = nullptr;
    const char *cellBegin = p;
    const char *tailBegin = p;
    for (;;) {
        switch (state) {
        case State::CellStart:
            if (p == end) {
                if (!atEnd)
                    return {Stop::OutOfBytes, p, state};
                if (keep)
                    finishCell(p, p);
                return {Stop::RecordEnd, p, State::CellStart};
            }
            if (*p == '"') {
                sawQuote_ = true;
                ++p;
                state = State::Quoted;
                copyStart_ = unescaped_.size();
                continue;
            }
            cellBegin = p;
            state = State::Unquoted;
            [[fallthrough]];
        case State::Unquoted:
            for (;;) {
                // A line feed ahead stops the loop without a look at the end at each byte.
                if (lineFeedAhead < p)
                    lineFeedAhead = findLineFeed(p, end, lineEnd);
                if (lineFeedAhead < end) {
                    while (byteClass_[static_cast<unsigned char>(*p)] == Ordinary)
                        ++p;
                    // Before the line feed a separator has a byte after it: when that is not
                    // a quote the next cell starts there, as CellStart would start it.
                    while (byteClass_[static_cast<unsigned char>(*p)] == Separator && p[1] != '"') {
                        if (keep)
                            finishCell(cellBegin, p);
                        cellBegin = ++p;
                        while (byteClass_[static_cast<unsigned char>(*p)] == Ordinary)
                            ++p;
                    }
                } else {
                    while (p < end && byteClass_[static_cast<unsigned char>(*p)] == Ordinary)
                        ++p;
                }
                if (p == end) {
                    if (!atEnd)
                        return {Stop::OutOfBytes, p, state};
                    if (keep)
                        finishCell(cellBegin, p);
                    return {Stop::RecordEnd, p, State::CellStart};
                }
                const char c = *p;
                switch (byteClass_[static_cast<unsigned char>(c)]) {
                case Separator:
                    if (keep)
                        finishCell(cellBegin, p);
                    ++p;
                    state = State::CellStart;
                    break;
                case LineFeed: {
                    const char *cellEnd = p;
                    if (keep && lineEnd == '\n' && cellEnd > cellBegin && cellEnd[-1] == '\r') {
                        --cellEnd;
                        endCarriageReturns_ = 1;
                        if (cellEnd > cellBegin && cellEnd[-1] == '\r') {
                            --cellEnd;
                            endCarriageReturns_ = 2;
                        }
                    }
                    if (keep)
                        finishCell(cellBegin, cellEnd);
                    return {Stop::RecordEnd, p + 1, State::CellStart};
                }
                default: // a quote, a CR or a byte of a wider character: ordinary here
                    if (c == '"') {
                        sawQuote_ = true;
                    } else if (c == '\n') {
                        // a line feed in a sheet of CR line ends: an ordinary character
                    } else if (c == '\r') {
                        if (p + 1 == end && !atEnd)
                            return {Stop::OutOfBytes, p, state};
                        if (p + 1 < end && p[1] == '\n') {
                            ++p; // the line end's
                            continue;
                        }
                        if (p + 1 < end && p[1] == '\r' && lineEnd == '\n') {
                            if (p + 2 == end && !atEnd)
                                return {Stop::OutOfBytes, p, state};
                            if (p + 2 < end && p[2] == '\n') {
                                ++p; // the first of a CR CR LF line end's
                                continue;
                            }
                        }
                        sawLoneCarriageReturn_ = true;
                    } else {
                        sawHighByte_ = true;
                    }
                    ++p;
                    continue;
                }
                break;
            }
            continue;
        case State::Quoted: {
            const auto *quote
                = static_cast<const char *>(std::memchr(p, '"', static_cast<std::size_t>(end - p)));
            const char *stop = quote ? quote : end;
            quotedLineFeeds_ += static_cast<std::uint64_t>(std::count(p, stop, lineEnd));
            sawHighByte_ = sawHighByte_ || hasHighBytes({p, static_cast<std::size_t>(stop - p)});
            if (keep)
                unescaped_.append(p, stop);
            p = stop;
            if (!quote) {
                if (!atEnd)
                    return {Stop::OutOfBytes, p, state};
                openQuote_ = true;
                if (keep)
                    finishCopiedCell(p);
                return {Stop::RecordEnd, p, State::CellStart};
            }
            ++p;
            state = State::QuoteInQuoted;
            continue;
        }
        case State::QuoteInQuoted:
            if (p == end) {
                if (!atEnd)
                    return {Stop::OutOfBytes, p, state};
                if (keep)
                    finishCopiedCell(p);
                return {Stop::RecordEnd, p, State::CellStart};
            }
            if (*p == '"') { // a doubled quote stands for one
                if (keep)
                    unescaped_ += '"';
                ++p;
                state = State::Quoted;
                continue;
            }
            tailBegin = p;
            state = State::AfterQuote;
            [[fallthrough]];
        case State::AfterQuote: {
            // Text after the closing quote joins the cell, up to the separator or line end.
            while (p < end && *p != separator && *p != lineEnd)
                ++p;
            if (p == end && !atEnd)
                return {Stop::OutOfBytes, p, state};
            const char *tailEnd = p;
            if (p < end && *p == '\n' && lineEnd == '\n' && tailEnd > tailBegin
                && tailEnd[-1] == '\r') {
                --tailEnd;
                endCarriageReturns_ = 1;
                if (tailEnd > tailBegin && tailEnd[-1] == '\r') {
                    --tailEnd;
                    endCarriageReturns_ = 2;
                }
            }
            if (keep) {
                const std::string_view tail(tailBegin,
                                            static_cast<std::size_t>(tailEnd - tailBegin));
                sawHighByte_ = sawHighByte_ || hasHighBytes(tail);
                unescaped_.append(tail);
                finishCopiedCell(tailEnd);
            }
            if (p == end)
                return {Stop::RecordEnd, p, State::CellStart};
            if (*p == lineEnd)
                return {Stop::RecordEnd, p + 1, State::CellStart};
            ++p;
            state = State::CellStart;
            continue;
        }
        }
    }
}

// One record from the buffered bytes. NeedMore when the bytes stop before the record ends
// (the caller reads more and starts again). With `consume` the record's bytes are used up,
// and a record too long to keep is read past to its end.
CsvReader::Parse CsvReader::parse(char separator, Record &record, std::size_t &length, bool consume)
{
    classify(separator);
    copied_.clear();
    unescaped_.clear();
    record.cells.clear();
    cells_ = &record.cells;
    quotedLineFeeds_ = 0;
    sawQuote_ = sawHighByte_ = sawLoneCarriageReturn_ = openQuote_ = false;
    endCarriageReturns_ = 0;

    const char *const base = buffer_.data();
    const char *const begin = base + begin_;
    const char *const end = base + end_;
    // The content of a record kept whole and its CR LF; a scan that runs out of bytes there is
    // on a record too long.
    const std::size_t room = static_cast<std::size_t>(end - begin);
    const bool capped = room > maxRecordBytes + 2;
    const char *const scanEnd = capped ? begin + maxRecordBytes + 2 : end;
    const Scan scanned = scan<true>(begin, scanEnd, eof_ && !capped, State::CellStart);
    const char *strayLineEnd = nullptr;
    const char *strayCellStart = nullptr;
    if (scanned.stop == Stop::OutOfBytes) {
        if (!capped)
            return Parse::NeedMore;
        // A quote still open past the longest record: whether it ever closes decides what it
        // is, so as much of the input as the buffer holds is read first.
        const bool quoteRunsOn
            = scanned.state == State::Quoted
              && !std::memchr(scanned.at, '"', static_cast<std::size_t>(end - scanned.at));
        if (quoteRunsOn && !eof_ && (begin_ > 0 || end_ < buffer_.size()))
            return Parse::NeedMore;
        // One that never closes is a stray quote, not a cell of over 1 MiB: the record ends
        // with the line the quote is on, and the lines after it are read as the rows they are.
        // The cells before it are all finished; the quote's starts after the last one.
        if (quoteRunsOn && eof_) {
            strayCellStart = begin;
            for (std::size_t cell = 0, copies = 0; cell < record.cells.size(); ++cell) {
                const bool copied = copies < copied_.size() && copied_[copies].cell == cell;
                strayCellStart = (copied ? copied_[copies].until
                                         : record.cells[cell].data() + record.cells[cell].size())
                                 + 1; // past its separator
                copies += copied ? 1 : 0;
            }
            const char *const limit = begin + maxRecordBytes;
            if (strayCellStart < limit)
                strayLineEnd = static_cast<const char *>(std::memchr(
                    strayCellStart, lineEnd_, static_cast<std::size_t>(limit - strayCellStart)));
        }
    }

    bool lineFeed
        = scanned.stop == Stop::RecordEnd && scanned.at > begin && scanned.at[-1] == lineEnd_;
    std::size_t content = static_cast<std::size_t>(scanned.at - begin);
    if (scanned.stop == Stop::RecordEnd)
        content -= lineFeed ? 1 + endCarriageReturns_ : 0;
    record.tooLong = scanned.stop == Stop::OutOfBytes || content > maxRecordBytes;
    record.line = line_;
    record.row = row_;
    record.crlf = lineFeed && endCarriageReturns_ > 0;
    record.doubleCr = lineFeed && endCarriageReturns_ > 1;
    record.plain = false;
    record.highBytes = sawHighByte_;
    for (const CopiedCell &copy : copied_)
        record.cells[copy.cell] = {unescaped_.data() + copy.offset, copy.length};

    record.strayQuote = strayLineEnd != nullptr;
    if (strayLineEnd) {
        const char *const keptEnd = strayCellStart;
        const char *cellEnd = strayLineEnd;
        const bool crlfEnd = lineEnd_ == '\n' && cellEnd > keptEnd && cellEnd[-1] == '\r';
        cellEnd -= crlfEnd ? 1 : 0;
        // The rest of the line, its quote too, as the text it is.
        record.cells.emplace_back(keptEnd, static_cast<std::size_t>(cellEnd - keptEnd));
        record.tooLong = false;
        record.crlf = crlfEnd;
        record.raw = {begin, static_cast<std::size_t>(cellEnd - begin)};
        length = static_cast<std::size_t>(strayLineEnd + 1 - begin);
        lineFeed = true; // the record ends at its line's
        // Only those inside the cells before the stray quote's, which closed.
        quotedLineFeeds_ = static_cast<std::uint64_t>(std::count(begin, keptEnd, lineEnd_));
        openQuote_ = false;
    } else if (record.tooLong) {
        // The cells that end within the limit are kept; they are copied out of the buffer
        // before reading past the rest moves it.
        const char *const limit = begin + maxRecordBytes;
        std::size_t kept = 0;
        std::size_t copies = 0;
        for (; kept < record.cells.size(); ++kept) {
            const bool copied = copies < copied_.size() && copied_[copies].cell == kept;
            const char *until = copied ? copied_[copies].until
                                       : record.cells[kept].data() + record.cells[kept].size();
            if (until > limit)
                break;
            copies += copied ? 1 : 0;
        }
        record.cells.resize(kept);
        if (consume && scanned.stop == Stop::OutOfBytes) {
            std::string held;
            for (const std::string_view cell : record.cells)
                held.append(cell);
            unescaped_ = std::move(held);
            std::size_t offset = 0;
            for (std::string_view &cell : record.cells) {
                cell = {unescaped_.data() + offset, cell.size()};
                offset += cell.size();
            }
            consumed_ += static_cast<std::size_t>(scanned.at - begin);
            begin_ = static_cast<std::size_t>(scanned.at - base);
            skipRestOfRecord(scanned.state);
            length = 0;
        } else {
            length = static_cast<std::size_t>(scanned.at - begin);
        }
    } else {
        length = static_cast<std::size_t>(scanned.at - begin);
        record.plain = !sawQuote_ && !sawLoneCarriageReturn_;
        record.raw = {begin, content};
        if (content == 0 && record.cells.size() == 1 && copied_.empty() && !openQuote_)
            record.cells.clear(); // an empty line: no record at all, but a row of the spreadsheet
    }
    record.openQuote = openQuote_;
    record.loneCarriageReturn = sawLoneCarriageReturn_;
    if (consume) {
        line_ += quotedLineFeeds_ + (lineFeed || record.tooLong ? 1 : 0);
        ++row_;
        begin_ += length;
        consumed_ += length;
    }
    return Parse::Complete;
}

// Reads past the rest of a record too long to keep, from where its reading stopped.
void CsvReader::skipRestOfRecord(State state)
{
    for (;;) {
        const char *const base = buffer_.data();
        const Scan scanned = scan<false>(base + begin_, base + end_, eof_, state);
        const auto at = static_cast<std::size_t>(scanned.at - base);
        consumed_ += at - begin_;
        begin_ = at;
        if (scanned.stop == Stop::RecordEnd)
            return;
        state = scanned.state;
        if (!fill() && !eof_)
            return;
    }
}

bool CsvReader::peek(char separator, Record &record)
{
    for (;;) {
        if (begin_ == end_ && !fill())
            return false;
        std::size_t length = 0;
        if (parse(separator, record, length, false) == Parse::Complete) {
            if (!record.cells.empty() || record.tooLong)
                return true;
            // An empty line before the first record: passed over here, and given by next().
            begin_ += length;
            consumed_ += length;
            line_ += 1;
            ++row_;
            ++emptyLinesPassed_;
            continue;
        }
        if (!fill() && !eof_)
            return false;
    }
}

bool CsvReader::next(Record &record)
{
    if (emptyLinesPassed_ > 0) {
        record = Record{};
        record.line = line_ - emptyLinesPassed_;
        record.row = row_ - emptyLinesPassed_;
        --emptyLinesPassed_;
        return true;
    }
    for (;;) {
        if (begin_ == end_ && !fill())
            return false;
        std::size_t length = 0;
        if (parse(separator_, record, length, true) == Parse::Complete)
            return true;
        if (!fill() && !eof_)
            return false;
    }
}

CsvWriter::CsvWriter(ByteSink &sink, char separator, bool crlf)
    : sink_(sink), buffer_(2 * flushBytes)
{
    setFormat(separator, crlf);
}

void CsvWriter::setFormat(char separator, LineEnd lineEnd, char decimalMark)
{
    separator_ = separator;
    const std::string_view end = lineEndText(lineEnd);
    lineEnd_[0] = end[0];
    lineEnd_[1] = end.size() > 1 ? end[1] : '\0';
    lineEnd_[2] = end.size() > 2 ? end[2] : '\0';
    lineEndSize_ = static_cast<std::uint8_t>(end.size());
    decimalMark_ = decimalMark;
    needsQuotes_.fill(false);
    for (const char c : {separator, '"', '\n', '\r'})
        needsQuotes_[static_cast<unsigned char>(c)] = true;
    const auto c = static_cast<unsigned char>(separator);
    separatorInResults_ = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
                          || c == '.' || c == '-' || c == ' ' || separator == decimalMark;
}

// Room for `size` more bytes when the buffer has too little: flushes, and grows only for a cell
// longer than the whole buffer (a record is at most maxRecordBytes, so it stays bounded).
void CsvWriter::makeRoom(std::size_t size)
{
    flush();
    if (size > buffer_.size())
        buffer_.replace(size);
}

void CsvWriter::raw(std::string_view bytes)
{
    if (bytes.empty())
        return;
    char *out = room(bytes.size());
    std::memcpy(out, bytes.data(), bytes.size());
    used_ += bytes.size();
}

namespace {

// The text between quotes, each quote in it doubled; the end of what was written. Copied in runs
// up to each quote: most quoted cells have none. Out of line, so that the unquoted cell, the
// common one, keeps a lean body.
[[gnu::noinline]] char *quotedInto(char *out, std::string_view text)
{
    *out++ = '"';
    for (;;) {
        const auto *quote = static_cast<const char *>(std::memchr(text.data(), '"', text.size()));
        const std::size_t run
            = quote ? static_cast<std::size_t>(quote - text.data()) + 1 : text.size();
        std::memcpy(out, text.data(), run);
        out += run;
        if (!quote)
            break;
        *out++ = '"';
        text.remove_prefix(run);
    }
    *out++ = '"';
    return out;
}

} // namespace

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
        out = quotedInto(out, text);
    }
    used_ += static_cast<std::size_t>(out - begin);
}

void CsvWriter::numberCellWithQuotes(std::string_view text)
{
    std::string marked(text);
    for (char &c : marked)
        if (c == '.')
            c = decimalMark_;
    cell(marked);
}

bool CsvWriter::flush()
{
    if (used_ > 0 && !failed_ && !sink_.write(buffer_.data(), used_))
        failed_ = true;
    used_ = 0;
    return !failed_;
}

} // namespace kovsheets
