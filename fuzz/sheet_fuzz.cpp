// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// Arbitrary bytes as a kovcalc sheet, through the CSV reading, the row evaluation and the
// writing. The first byte chooses the separator (given or found) and the size of the reads;
// the rest is the sheet. Checks that nothing crashes and that as many lines come out as went
// in, counted here by a plain reading of the same grammar, each row with at least the header's
// cells, and reads the result columns back by the names in the output's header. The same
// sheet in JSON: valid UTF-8, and one valid JSON object a line for each row that is not blank.
#include "sheets/columns.hpp"
#include "sheets/csv.hpp"
#include "sheets/memory_io.hpp"
#include "sheets/sheet.hpp"
#include "entry/number.hpp"
#include "model/result.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace {

void require(bool ok, const char *what)
{
    if (ok)
        return;
    std::fprintf(stderr, "sheet_fuzz: %s\n", what);
    std::abort();
}

// What a plain reading of the sheet gives, one character at a time, to check the reader
// against, with the line end the run chose: whether it starts with Excel's "sep=;" line, and
// its records, an empty line too. The first line that is not empty is the header; the empty
// ones before it are not rows.
struct PlainReading
{
    char lineEnd = '\n';
    std::size_t skipped = 0; // the byte-order mark and a "sep=" line
    std::uint64_t records = 0;
    std::uint64_t emptyBefore = 0;
};

PlainReading readPlainly(std::string_view bytes, char separator, char lineEnd)
{
    PlainReading plain;
    plain.lineEnd = lineEnd;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        plain.skipped = 3;
    bytes.remove_prefix(plain.skipped);
    const std::string_view sepLine = bytes.substr(0, 4);
    if (bytes.size() >= 6 && (sepLine == "sep=" || sepLine == "SEP=")
        && std::string_view(",;\t|").find(bytes[4]) != std::string_view::npos) {
        std::size_t length = 5;
        if (bytes.substr(length, 2) == "\r\n")
            ++length;
        if (bytes[length] == (plain.lineEnd == '\r' ? '\r' : '\n')) {
            plain.skipped += length + 1;
            bytes.remove_prefix(length + 1);
        }
    }
    enum class State { CellStart, Unquoted, Quoted, QuoteInQuoted };
    State state = State::CellStart;
    std::size_t length = 0; // of the record so far, line end excluded
    std::size_t carriageReturns = 0; // just before, up to two: CR LF and CR CR LF end a line
    bool headerSeen = false;
    for (const char c : bytes) {
        const bool outside = state != State::Quoted;
        if (c == plain.lineEnd && outside) {
            const std::size_t content = length - (plain.lineEnd == '\n' ? carriageReturns : 0);
            ++plain.records;
            if (content == 0 && !headerSeen)
                ++plain.emptyBefore;
            headerSeen = headerSeen || content > 0;
            state = State::CellStart;
            length = 0;
            carriageReturns = 0;
            continue;
        }
        ++length;
        carriageReturns = c == '\r' ? std::min<std::size_t>(carriageReturns + 1, 2) : 0;
        switch (state) {
        case State::CellStart:
        case State::Unquoted:
            state = c == separator                            ? State::CellStart
                    : (c == '"' && state == State::CellStart) ? State::Quoted
                                                              : State::Unquoted;
            break;
        case State::Quoted:
            if (c == '"')
                state = State::QuoteInQuoted;
            break;
        case State::QuoteInQuoted:
            state = c == '"' ? State::Quoted : c == separator ? State::CellStart : State::Unquoted;
            break;
        }
    }
    plain.records += length > 0 ? 1 : 0;
    return plain;
}

// A reading of one JSON value from `at`, as RFC 8259 has it; false where the text is not one.
class JsonCheck
{
public:
    explicit JsonCheck(std::string_view text) : text_(text) {}
    bool object()
    {
        if (!take('{'))
            return false;
        if (take('}'))
            return true;
        do {
            if (!string() || !take(':') || !value())
                return false;
        } while (take(','));
        return take('}');
    }
    bool atEnd() const { return at_ == text_.size(); }

private:
    bool take(char c)
    {
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    bool word(std::string_view w)
    {
        if (text_.substr(at_, w.size()) != w)
            return false;
        at_ += w.size();
        return true;
    }
    bool string()
    {
        if (!take('"'))
            return false;
        while (at_ < text_.size()) {
            const auto c = static_cast<unsigned char>(text_[at_++]);
            if (c == '"')
                return true;
            if (c < 0x20)
                return false; // a control character must be escaped
            if (c != '\\')
                continue;
            if (at_ >= text_.size())
                return false;
            const char e = text_[at_++];
            if (e == 'u') {
                for (int i = 0; i < 4; ++i, ++at_)
                    if (at_ >= text_.size() || !std::isxdigit(static_cast<unsigned char>(text_[at_])))
                        return false;
            } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
                return false;
            }
        }
        return false;
    }
    bool number()
    {
        const std::size_t start = at_;
        take('-');
        if (take('0')) {
        } else if (at_ < text_.size() && text_[at_] >= '1' && text_[at_] <= '9') {
            while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_])))
                ++at_;
        } else {
            return false;
        }
        if (take('.')) {
            const std::size_t digits = at_;
            while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_])))
                ++at_;
            if (at_ == digits)
                return false;
        }
        if (take('e') || take('E')) {
            if (!take('+'))
                take('-');
            const std::size_t digits = at_;
            while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_])))
                ++at_;
            if (at_ == digits)
                return false;
        }
        return at_ > start;
    }
    bool value()
    {
        if (at_ >= text_.size())
            return false;
        const char c = text_[at_];
        if (c == '"')
            return string();
        if (c == '{')
            return object();
        if (c == '[') {
            ++at_;
            if (take(']'))
                return true;
            do {
                if (!value())
                    return false;
            } while (take(','));
            return take(']');
        }
        if (c == 'n')
            return word("null");
        if (c == 't')
            return word("true");
        if (c == 'f')
            return word("false");
        return number();
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// The sheet in JSON: valid UTF-8, and one JSON object a line for each row that is not blank.
void checkJson(const std::string &sheet, std::size_t chunk, std::optional<char> separator,
               const kovsheets::SheetSummary &csv)
{
    kovsheets::MemorySource source(sheet, chunk);
    kovsheets::StringSink sink;
    kovsheets::SheetOutput output(sink, kovsheets::OutputFormat::Json);
    kovsheets::SheetSettings settings;
    settings.separator = separator;
    const kovsheets::SheetSummary summary = kovsheets::runSheet(source, "fuzz.csv", output, settings);
    require(output.flush(), "the JSON output could not be written");
    require(summary.rows == csv.rows && summary.rowsWithoutResult == csv.rowsWithoutResult,
            "the JSON run read the sheet otherwise");
    require(kovsheets::isUtf8(sink.bytes), "JSON output that is not UTF-8");
    std::uint64_t objects = 0;
    std::string_view rest = sink.bytes;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        require(end != std::string_view::npos, "a JSON line without its line end");
        JsonCheck line(rest.substr(0, end));
        require(line.object() && line.atEnd(), "a JSON line that is not one JSON object");
        ++objects;
        rest.remove_prefix(end + 1);
    }
    require(objects == summary.rows - summary.blankRows, "not one JSON object a row");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::optional<char> separator;
    switch (data[0] % 4) {
    case 1:
        separator = ',';
        break;
    case 2:
        separator = ';';
        break;
    case 3:
        separator = '\t';
        break;
    default:
        break;
    }
    const std::size_t chunk = 1 + data[0] / 4;
    const std::string sheet(reinterpret_cast<const char *>(data) + 1, size - 1);

    kovsheets::MemorySource source(sheet, chunk);
    kovsheets::StringSink sink;
    kovsheets::SheetOutput output(sink);
    kovsheets::SheetSettings settings;
    settings.separator = separator;
    std::uint64_t messages = 0;
    settings.report = [&messages](const std::string &) { ++messages; };
    const kovsheets::SheetSummary summary = kovsheets::runSheet(source, "fuzz.csv", output, settings);
    require(output.flush(), "the output could not be written");

    if (summary.status == kovsheets::SheetSummary::Status::Unusable) {
        require(sink.bytes.empty(), "an unusable sheet wrote something");
        require(messages == 1, "an unusable sheet without exactly one message");
        return 0;
    }
    checkJson(sheet, chunk, separator, summary);
    // A sheet read as UTF-16 is counted in its decoded text, which this plain reading does not
    // see; its output is checked by the tests.
    if (summary.encoding == kovsheets::Encoding::Utf16Le
        || summary.encoding == kovsheets::Encoding::Utf16Be)
        return 0;
    const char lineEnd = summary.lineEnd == kovsheets::LineEnd::Cr ? '\r' : '\n';
    const PlainReading plain = readPlainly(sheet, summary.separator, lineEnd);
    require(plain.records == plain.emptyBefore + summary.rows + 1,
            "the reader counted another number of rows");
    const std::uint64_t shown
        = std::min<std::uint64_t>(summary.rowsWithoutResult, settings.rowMessageLimit);
    const std::uint64_t more = summary.rowsWithoutResult > shown ? 1 : 0;
    require(messages == shown + more, "not one message per row without a result, up to the limit");

    // The output is read back the same way: its form is the input's.
    const PlainReading plainOut = readPlainly(sink.bytes, summary.separator, lineEnd);
    require(plainOut.emptyBefore == plain.emptyBefore, "empty lines before the header lost");
    kovsheets::MemorySource written(sink.bytes.substr(plainOut.skipped));
    kovsheets::CsvReader reader(written);
    reader.setSeparator(summary.separator);
    reader.setLineEnd(plainOut.lineEnd);
    kovsheets::Record record;
    bool read = reader.next(record);
    while (read && record.cells.empty())
        read = reader.next(record);
    require(read, "no header written");
    const std::size_t width = record.cells.size();
    // Where each result column is, by its name.
    std::array<std::size_t, kovsheets::outputColumnCount> at{};
    for (std::size_t column = 0; column < kovsheets::outputColumnCount; ++column) {
        std::size_t found = width;
        for (std::size_t cell = 0; cell < width; ++cell)
            if (record.cells[cell] == kovsheets::outputColumns[column].name)
                found = cell;
        require(found < width, "a result column missing from the header");
        at[column] = found;
    }
    const auto cellOf = [&record, &at](std::string_view name) {
        return record.cells[at[*kovsheets::outputColumnIndex(name)]];
    };
    std::uint64_t rowsOut = 0;
    std::uint64_t withResult = 0;
    while (reader.next(record)) {
        ++rowsOut;
        require(!record.tooLong, "a row written longer than it could be read back");
        if (record.cells.empty())
            continue; // an empty line, kept
        require(record.cells.size() >= width, "a row written without the header's cells");
        const std::string_view force = cellOf("fuerza_kgf");
        if (!force.empty()) {
            ++withResult;
            const std::optional<double> r = kovcore::readNumber(force);
            require(force == "." || force == "," || (r && *r >= 0), "a force that is not a number");
            const std::string_view verdict = cellOf("conclusion");
            require(verdict == kovcore::verdictFor(0).text
                        || verdict
                               == kovcore::verdictFor(std::numeric_limits<double>::infinity()).text,
                    "a verdict that is not one of the two");
        }
    }
    require(rowsOut == summary.rows, "rows out differ from rows in");
    require(withResult == summary.rows - summary.rowsWithoutResult - summary.blankRows,
            "the rows with a result are not those counted");
    return 0;
}
