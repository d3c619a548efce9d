// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "cli/sheet.hpp"

#include "cli/memory_io.hpp"
#include "cli/row.hpp"
#include "entry/number.hpp"
#include "model/criterion.hpp"
#include "model/result.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace kovcli {

namespace {

// Progress is called when the row count is a multiple of this, so after rows 4096, 8192 and so on.
// Blank rows count too, and a sheet of fewer than 4096 rows makes no call.
constexpr std::uint64_t rowsBetweenProgress = 4096;
// Enough of a sheet to judge its encoding and whether it is text at all.
constexpr std::size_t sniffBytes = 64 * 1024;
// The order matters: both detectors keep the earlier candidate on a tie, so the comma wins over
// the semicolon and the semicolon over the tab.
constexpr char candidateSeparators[] = {',', ';', '\t'};

// What a header cell is.
struct HeaderCell
{
    // Value is one of the input fields, Result a column this program writes itself, Other anything
    // else. For Other the index is 0 and carries no meaning.
    enum class Kind { Value, Result, Other };
    Kind kind;
    std::size_t index; // the field's, or the result column's
};

// Input names are tried before result names, so a text that matched both would count as an input.
HeaderCell classifyHeaderCell(std::string_view utf8)
{
    if (const std::optional<kovcore::Field> field = inputFieldNamed(utf8))
        return {HeaderCell::Kind::Value, kovcore::indexOf(*field)};
    if (const std::optional<std::size_t> result = outputColumnNamed(utf8))
        return {HeaderCell::Kind::Result, *result};
    return {HeaderCell::Kind::Other, 0};
}

std::string_view separatorName(char separator)
{
    switch (separator) {
    case ';':
        return "';'";
    case '\t':
        return "tab";
    default:
        return "','";
    }
}

// Counts distinct fields, not cells: a header that names one field twice counts it once. The
// result therefore reaches inputColumnCount only when every input column is there, which is what
// diagnosis() compares it with.
std::size_t namedColumns(const Record &header)
{
    std::array<bool, inputColumnCount> seen{};
    for (const std::string_view cell : header.cells)
        if (const std::optional<kovcore::Field> field = inputFieldNamed(cell))
            seen[kovcore::indexOf(*field)] = true;
    std::size_t named = 0;
    for (const bool s : seen)
        named += s ? 1 : 0;
    return named;
}

// The separator whose split of the first record names most of the six, then gives most cells.
char detectFromHeader(CsvReader &reader)
{
    char best = ',';
    std::size_t bestNamed = 0;
    std::size_t bestCells = 0;
    Record header;
    for (const char separator : candidateSeparators) {
        // Peeking leaves the record unread, so each separator is tried on the same first record.
        // When there is no record, the best so far stands, at first the comma.
        if (!reader.peek(separator, header))
            return best;
        const std::size_t named = namedColumns(header);
        // With no known names, cells decide. For "x;y;z" the comma gives 1 cell and beats the
        // initial 0, the semicolon gives 3 and takes over, and the tab's 1 changes nothing.
        if (named > bestNamed || (named == bestNamed && header.cells.size() > bestCells)) {
            best = separator;
            bestNamed = named;
            bestCells = header.cells.size();
        }
    }
    return best;
}

// For a chunk without a header: the separator that splits the first row into as many cells as
// there are columns, else the one that gives most.
char detectFromRow(CsvReader &reader, std::size_t columns)
{
    char best = ',';
    std::size_t bestCells = 0;
    Record row;
    for (const char separator : candidateSeparators) {
        if (!reader.peek(separator, row))
            return best;
        // An exact match ends the search at once. For "1,5;2;3" and three columns the comma gives
        // 2 cells and is only remembered, then the semicolon gives 3 and is returned.
        if (row.cells.size() == columns)
            return separator;
        if (row.cells.size() > bestCells) {
            best = separator;
            bestCells = row.cells.size();
        }
    }
    return best;
}

// trimmed(cell).empty() without its library calls, which cost about 70 instructions a row here.
bool isBlank(std::string_view cell)
{
    // An empty cell is blank as well, since the loop then finds nothing to object to. Other kinds
    // of space, such as a non-breaking one, count as content.
    for (const char c : cell)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    return true;
}

// The range is half open and an empty range is blank, so a record without cells is treated as a
// blank row.
bool allBlank(const std::string_view *begin, const std::string_view *end)
{
    for (; begin != end; ++begin)
        if (!isBlank(*begin))
            return false;
    return true;
}

// Reasons pile up in one string, joined by "; ". row() takes an empty string to mean that nothing
// stands against computing the row, so a reason must not be empty.
void addReason(std::string &reasons, std::string_view reason)
{
    if (!reasons.empty())
        reasons += "; ";
    reasons += reason;
}

// A result the form shows as "281.33", "19." or "." as a JSON number.
void appendJsonNumber(std::string &out, std::string_view text)
{
    if (text.empty()) {
        out += "null";
        return;
    }
    // JSON wants a digit on both sides of the period. ".5" becomes "0.5", "19." becomes "19", and
    // a lone "." first becomes "0." and then "0".
    if (text.front() == '.')
        out += '0';
    out += text;
    if (out.back() == '.')
        out.pop_back();
}

// Escapes quotes, backslashes and control characters and passes other bytes through. The text must
// therefore be UTF-8 already, which recoded() and ownText() see to when the output is JSON.
void appendJsonString(std::string &out, std::string_view text)
{
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            // The cast matters where char is signed: a byte of a multibyte UTF-8 character would
            // be negative there, pass for a control character and be escaped on its own.
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// A typed value as a JSON number when it reads as one (a finite one), else as its text.
void appendJsonValue(std::string &out, std::string_view text)
{
    const std::optional<double> number = kovcore::readNumber(text);
    // JSON has no way to write infinity or NaN as a number, so such a value goes out as the text
    // that was typed.
    if (number && std::isfinite(*number)) {
        char digits[32];
        // Without a precision, to_chars gives the shortest digits that read back as the same
        // double, at most 24 characters, so 32 suffice. It writes no terminator, hence the append
        // by range.
        const auto end = std::to_chars(digits, digits + sizeof digits, *number).ptr;
        out.append(digits, end);
    } else {
        appendJsonString(out, text);
    }
}

} // namespace

char detectSeparator(std::string_view headerLine)
{
    // The reader works on a private copy of the line, and the source is declared first so that it
    // outlives the reader.
    MemorySource source{std::string(headerLine)};
    CsvReader reader(source);
    return detectFromHeader(reader);
}

// One sheet's run: its header, then its rows one at a time.
class SheetRun
{
public:
    // The name, the output and the settings are kept as a view and references, so the caller's
    // objects must outlive the run. The object serves one sheet: its counters and column maps are
    // not reset for a second run().
    SheetRun(ByteSource &source, std::string_view name, SheetOutput &output,
             const SheetSettings &settings)
        : reader_(source), name_(name), output_(output), settings_(settings)
    {
    }

    // The steps depend on each other: the encoding is needed to read the header's names, the
    // separator to split it, mapColumns() to fill the lists joinOutput() compares, and
    // joinOutput() to fix the form that row() writes in. A failure before the rows returns a
    // summary marked Unusable.
    SheetSummary run()
    {
        // A copy: reading on moves the bytes in the reader's buffer.
        const std::string start(reader_.peekBytes(sniffBytes));
        // UTF-16 is turned down before a separator or a header is looked for, since the reader
        // splits single bytes.
        if (looksLikeUtf16(start))
            return unusable(std::string(name_)
                            + ": el archivo parece UTF-16; guárdelo como CSV en UTF-8 (o «CSV "
                              "delimitado por comas» de Excel) y vuelva a probar");
        // The mark is skipped before the header is read, or it would stick to the first column's
        // name. Whether there was one is kept so that joinOutput() can write it again.
        const bool byteOrderMark = reader_.skipByteOrderMark();
        // A given encoding wins, and a chunk without a header counts as UTF-8 unexamined.
        // Otherwise the sample decides. When it fills all 65536 bytes it may end in the middle of
        // a character, so isUtf8() is then told that the text is not complete. Bytes beyond the
        // sample that are not UTF-8 are dealt with cell by cell in asUtf8() and recoded().
        encoding_ = settings_.encoding.value_or(
            settings_.columnsWithoutHeader
                    || isUtf8(start, start.size() == sniffBytes ? false : true)
                ? Encoding::Utf8
                : Encoding::Windows1252);
        summary_.encoding = encoding_;

        const bool headerless = settings_.columnsWithoutHeader.has_value();
        // value_or() evaluates its argument even when a separator was given, so detection runs
        // either way; as it only peeks, the first record is still there to be read.
        separator_ = settings_.separator.value_or(
            headerless ? detectFromRow(reader_, settings_.columnsWithoutHeader->size())
                       : detectFromHeader(reader_));
        reader_.setSeparator(separator_);
        summary_.separator = separator_;

        Record header;
        std::vector<std::string> headerTexts; // UTF-8
        bool crlf = false;
        // Without a header the names come from the settings, and the first row is only peeked at
        // for its line ending, so that it is still computed as data. An empty chunk leaves crlf
        // false.
        if (headerless) {
            headerTexts = *settings_.columnsWithoutHeader;
            Record first;
            crlf = reader_.peek(separator_, first) && first.crlf;
        } else {
            // No first record means either a failed read or an empty file, and readError() tells
            // them apart.
            if (!reader_.next(header)) {
                if (reader_.readError())
                    return unusable(std::string(name_) + ": no se puede leer");
                return unusable(std::string(name_)
                                + ": el archivo está vacío; falta la cabecera con las columnas "
                                + inputColumnList());
            }
            crlf = header.crlf;
            for (const std::string_view cell : header.cells)
                headerTexts.push_back(asUtf8(cell));
        }
        // On false the reason has already been reported and the status set, so the summary goes
        // back as it is, before anything of this sheet is written.
        if (!mapColumns(header, headerTexts, start, headerless))
            return summary_;
        if (!joinOutput(headerTexts, crlf, byteOrderMark, headerless))
            return summary_;

        // One record is reused for all rows and its cells are views, so row() must be done with
        // them before the next call of next().
        Record record;
        while (reader_.next(record)) {
            row(record);
            if (settings_.progress && summary_.rows % rowsBetweenProgress == 0)
                settings_.progress(reader_.bytesConsumed(), summary_.rows);
        }
        // Rows over the message limit are only counted. With a limit of 5 and 8 failed rows, five
        // lines appear as they happen and this one tells of the other 3.
        if (messagesHeld_ > 0)
            report(std::string(name_) + ": " + std::to_string(messagesHeld_)
                   + (messagesHeld_ == 1 ? " fila más sin resultado" : " filas más sin resultado")
                   + "; los motivos están en la columna avisos");
        // next() also ends the loop when reading fails. The rows written so far stay in the
        // output, and Unusable replaces a milder status set by a failed row.
        if (reader_.readError()) {
            report(std::string(name_) + ": error de lectura; el resto del archivo no se leyó");
            summary_.status = SheetSummary::Status::Unusable;
        }
        return summary_;
    }

private:
    // Returns the summary so that run() can return it directly; mapColumns() and joinOutput()
    // ignore it and return false instead.
    SheetSummary unusable(const std::string &message)
    {
        report(message);
        summary_.status = SheetSummary::Status::Unusable;
        return summary_;
    }

    void report(const std::string &message) const
    {
        if (settings_.report)
            settings_.report(message);
    }

    std::string position(const Record &record) const
    {
        std::string at = std::string(name_) + ":" + std::to_string(record.row);
        // Rows and lines part when a quoted cell contains line breaks. The line is added only
        // then, as in "hoja.csv:12 (línea 15)".
        if (record.line != record.row)
            at += " (línea " + std::to_string(record.line) + ")";
        return at;
    }

    // A cell of the sheet as UTF-8: a Windows-1252 sheet's, or a cell of a UTF-8 sheet that is
    // not UTF-8 after all, read as Windows-1252.
    std::string asUtf8(std::string_view cell) const
    {
        // Without high bytes the text is ASCII, which is the same in both encodings, so the
        // costlier UTF-8 check is left for the cells that need it.
        if (!hasHighBytes(cell) || (encoding_ == Encoding::Utf8 && isUtf8(cell)))
            return std::string(cell);
        std::string text;
        appendWindows1252AsUtf8(cell, text);
        return text;
    }

    // A cell of the sheet in the output's encoding; `out` is left empty when the bytes can
    // go out as they are.
    bool recoded(std::string_view cell, std::string &out) const
    {
        out.clear();
        if (output_.format_ == OutputFormat::Json || output_.encoding_ == Encoding::Utf8) {
            if (!hasHighBytes(cell) || (encoding_ == Encoding::Utf8 && isUtf8(cell)))
                return false;
            appendWindows1252AsUtf8(cell, out);
            return true;
        }
        // Reached only for CSV output in Windows-1252. A sheet in that encoding needs no change,
        // and neither does ASCII.
        if (encoding_ == Encoding::Windows1252 || !hasHighBytes(cell))
            return false;
        appendUtf8AsWindows1252(cell, out);
        return true;
    }

    // A text of kovcalc's own (UTF-8) in the output's encoding.
    std::string_view ownText(std::string_view text, std::string &scratch) const
    {
        // The result is either the text itself or a view of scratch, so it holds only until
        // scratch is used again.
        if (output_.format_ == OutputFormat::Json || output_.encoding_ == Encoding::Utf8
            || !hasHighBytes(text))
            return text;
        scratch.clear();
        appendUtf8AsWindows1252(text, scratch);
        return scratch;
    }

    std::string headerLine(const std::vector<std::string> &texts) const
    {
        std::string line;
        for (const std::string &text : texts) {
            // A tab would leave an uneven gap in a message, so a space stands for it.
            if (!line.empty())
                line += separator_ == '\t' ? std::string_view(" ")
                                           : std::string_view(&separator_, 1);
            line += text;
        }
        // Lengths are in bytes. A line of 120 stays whole; one of 121 is cut to 117 plus the
        // ellipsis, which takes three bytes in UTF-8, so 120 again.
        return line.size() > 120 ? line.substr(0, 117) + "…" : line;
    }

    // Why a header that lacks columns does: the bytes are not what a sheet is, or the
    // separator given is not the sheet's.
    std::string diagnosis(const Record &header, std::string_view start) const
    {
        if (looksBinary(start))
            return "el archivo no parece una hoja de texto (tiene bytes de control o binarios)";
        if (header.loneCarriageReturn)
            return "las líneas del archivo terminan en CR solo (como en los Mac antiguos); "
                   "guárdelo con finales de línea LF o CRLF";
        // Other separators are tried only when one was given, because detection has already
        // compared all the candidates. Another one is suggested only if it makes the header name
        // every input column.
        if (settings_.separator) {
            for (const char other : candidateSeparators) {
                if (other == *settings_.separator)
                    continue;
                MemorySource source{std::string(start)};
                CsvReader again(source);
                // The sample was taken before the byte order mark was skipped, so it still has it;
                // left there, it would spoil the first name and the count would fall short.
                again.skipByteOrderMark();
                Record split;
                if (again.peek(other, split) && namedColumns(split) == inputColumnCount)
                    return "la cabecera no tiene "
                           + std::string(separatorName(*settings_.separator)) + " — ¿se separa con "
                           + std::string(separatorName(other)) + "?";
            }
        }
        // An empty answer makes mapColumns() list the missing columns instead.
        return {};
    }

    // Sorts the header cells into those carried to the output and those holding earlier results,
    // which are computed anew. carried_, valueOfCarried_ and keys_ grow together, one entry for
    // each carried cell, and must stay in step.
    bool mapColumns(const Record &header, const std::vector<std::string> &texts,
                    std::string_view start, bool headerless)
    {
        columnOf_.fill(noColumn);
        carried_.clear();
        resultCells_.clear();
        keys_.clear();
        valueOfCarried_.clear();
        width_ = texts.size();
        const std::uint64_t row = headerless ? 0 : header.row;
        std::array<std::vector<std::string>, inputColumnCount> namings;
        for (std::size_t cell = 0; cell < width_; ++cell) {
            const HeaderCell what = classifyHeaderCell(texts[cell]);
            switch (what.kind) {
            case HeaderCell::Kind::Value:
                namings[what.index].push_back(texts[cell]);
                if (columnOf_[what.index] == noColumn)
                    columnOf_[what.index] = cell;
                valueOfCarried_.push_back(what.index);
                carried_.push_back(cell);
                // The key holds the field's own name and not the cell's text, so two sheets that
                // name the same input differently still match in joinOutput().
                keys_.push_back("=" + std::string(inputColumns[what.index].name));
                break;
            case HeaderCell::Kind::Result:
                // Result columns get no key, so a sheet that already has results can follow one
                // that has none.
                resultCells_.push_back({cell, what.index});
                break;
            case HeaderCell::Kind::Other: {
                valueOfCarried_.push_back(noColumn);
                carried_.push_back(cell);
                const std::string key = headerKey(texts[cell]);
                // A name that leaves no key is compared by its trimmed text, so that it does not
                // match every other such name.
                keys_.push_back(key.empty() ? std::string(trimmed(texts[cell])) : key);
                break;
            }
            }
        }
        const std::string at
            = headerless ? std::string(name_) : std::string(name_) + ":" + std::to_string(row);
        for (std::size_t i = 0; i < inputColumnCount; ++i)
            if (namings[i].size() > 1) {
                std::string list;
                // Commas separate the names and " y " comes before the last: three namings read as
                // A, B y C.
                for (std::size_t k = 0; k < namings[i].size(); ++k)
                    list += (k == 0                       ? ""
                             : k + 1 == namings[i].size() ? " y "
                                                          : ", ")
                            + quoted(namings[i][k]);
                unusable(at + ": las columnas " + list
                         + (namings[i].size() == 2 ? " nombran las dos " : " nombran todas ")
                         + std::string(inputColumns[i].name) + "; deje solo una");
                return false;
            }
        std::string missing;
        std::size_t missingCount = 0;
        for (std::size_t i = 0; i < inputColumnCount; ++i)
            if (columnOf_[i] == noColumn) {
                if (!missing.empty())
                    missing += ", ";
                missing += inputColumns[i].name;
                ++missingCount;
            }
        if (missingCount > 0) {
            // A cause found by diagnosis() replaces the list of missing columns, which would only
            // show its effect. Without a header there is nothing to diagnose.
            const std::string why = headerless ? std::string() : diagnosis(header, start);
            if (!why.empty())
                unusable(std::string(name_) + ": " + why);
            else
                unusable(at
                         + (missingCount == 1
                                ? (headerless ? ": a --columnas le falta la columna "
                                              : ": a la cabecera le falta la columna ")
                                : (headerless ? ": a --columnas le faltan las columnas "
                                              : ": a la cabecera le faltan las columnas "))
                         + missing);
            return false;
        }
        return true;
    }

    // The first sheet sets the output's form and writes its header; a later one must have the
    // same columns, and is written in that form.
    bool joinOutput(const std::vector<std::string> &texts, bool crlf, bool byteOrderMark,
                    bool headerless)
    {
        SheetOutput &out = output_;
        // A sheet split by semicolons is taken to write decimals with a comma, one split by commas
        // or tabs with a period.
        const char ownMark = separator_ == ';' ? ',' : '.';
        if (out.started_) {
            // The comparison includes the order, since the slots of the first sheet are applied by
            // position to the later ones.
            if (keys_ != out.keys_) {
                unusable(std::string(name_) + ": sus columnas («" + headerLine(texts)
                         + "») no son las de " + out.firstName_ + " («" + out.firstHeader_
                         + "»); no se escribe nada de " + std::string(name_));
                return false;
            }
            // If the first sheet used semicolons and this one commas, a typed 1.5 must go out as
            // 1,5 to agree with the rows above it.
            rewriteDecimals_ = ownMark != out.valueMark_;
        } else {
            out.started_ = true;
            // JSON numbers have a period whatever the sheet, and so have its notes.
            out.decimalMark_
                = out.format_ == OutputFormat::Json ? '.' : settings_.decimalMark.value_or(ownMark);
            // This is the mark that typed values of later sheets are brought to. It follows the
            // first sheet's separator, while decimalMark_, which the settings can change, is for
            // the results.
            out.valueMark_ = ownMark;
            out.encoding_ = encoding_;
            out.keys_ = keys_;
            out.firstName_ = std::string(name_);
            out.firstHeader_ = headerLine(texts);
            out.writer_.setFormat(separator_, crlf, out.decimalMark_);
            // Result columns already in the sheet stay where they are; the others follow.
            std::vector<bool> present(outputColumnCount, false);
            std::size_t carriedSeen = 0;
            std::size_t resultSeen = 0;
            for (std::size_t cell = 0; cell < width_; ++cell) {
                // resultCells_ is in header order, so comparing the next entry with the current
                // cell is enough to tell the two kinds apart.
                if (resultSeen < resultCells_.size() && resultCells_[resultSeen].cell == cell) {
                    const std::size_t column = resultCells_[resultSeen++].column;
                    present[column] = true;
                    out.slots_.push_back({false, column});
                    out.jsonKeys_.emplace_back(outputColumns[column].name);
                } else {
                    const std::size_t value = valueOfCarried_[carriedSeen];
                    // A carried slot holds the position within carried_, not the cell's number. A
                    // later sheet with result columns in other places thus finds its own cell
                    // through its own carried_.
                    out.slots_.push_back({true, carriedSeen++});
                    out.jsonKeys_.push_back(
                        value == noColumn ? texts[cell] : std::string(inputColumns[value].name));
                }
            }
            for (std::size_t column = 0; column < outputColumnCount; ++column)
                if (!present[column]) {
                    out.slots_.push_back({false, column});
                    out.jsonKeys_.emplace_back(outputColumns[column].name);
                }
            // JSON output has neither a header nor a byte order mark, as each line brings its own
            // keys. CSV without a header still repeats the mark if the input had one.
            if (out.format_ == OutputFormat::Csv && !headerless) {
                CsvWriter &writer = out.writer_;
                if (byteOrderMark)
                    writer.raw("\xEF\xBB\xBF");
                std::string scratch;
                for (const OutputSlot &slot : out.slots_) {
                    if (slot.carried)
                        writer.cell(ownText(texts[carried_[slot.index]], scratch));
                    else
                        writer.cell(outputColumns[slot.index].name);
                }
                writer.endRecord();
            } else if (out.format_ == OutputFormat::Csv && byteOrderMark) {
                out.writer_.raw("\xEF\xBB\xBF");
            }
        }
        // The row's bytes can be copied as they are when the output is the row and the
        // results after it.
        appendOnly_ = resultCells_.empty() && out.format_ == OutputFormat::Csv
                      && out.writer_.separator() == separator_ && !rewriteDecimals_;
        // writeCsv() needs this for rows with high bytes, which can be copied unchanged only if
        // both encodings agree.
        sameEncoding_ = out.encoding_ == encoding_;
        return true;
    }

    // Collects the reasons against computing the row, evaluates it if there are none, and writes
    // it either way. A row that fails is still written, with its reasons as notes, so CSV output
    // keeps one record for each input row.
    void row(const Record &record)
    {
        ++summary_.rows;
        const std::vector<std::string_view> &cells = record.cells;
        if (!record.tooLong && !record.openQuote
            && allBlank(cells.data(), cells.data() + cells.size())) {
            // A row that is too long or has an open quote does not get here even if its cells are
            // blank, so its trouble is reported.
            ++summary_.blankRows;
            if (output_.format_ == OutputFormat::Csv) {
                CsvWriter &writer = output_.writer_;
                // One empty cell for each slot keeps the blank row as wide as the others. In JSON
                // a blank row leaves no line.
                for (std::size_t i = 0; i < output_.slots_.size(); ++i)
                    writer.cell({});
                writer.endRecord();
            }
            return;
        }

        std::string reasons;
        // The cells of such a row are cut short, so the checks for missing or extra cells are left
        // out: they would blame the sheet for the cut.
        if (record.tooLong) {
            addReason(reasons, "la fila pasa de 1 MiB y no se calcula; se copian las celdas que "
                               "caben");
        } else {
            std::string missing;
            std::size_t missingCount = 0;
            for (std::size_t i = 0; i < inputColumnCount; ++i) {
                if (columnOf_[i] < cells.size()) {
                    const std::string_view cell = cells[columnOf_[i]];
                    if (record.highBytes && hasHighBytes(cell)) {
                        // valueTexts_ owns the converted text because texts_ only holds views,
                        // which must last until the evaluator has read them. The other cells are
                        // viewed where they lie.
                        valueTexts_[i] = asUtf8(cell);
                        texts_[i] = valueTexts_[i];
                    } else {
                        texts_[i] = cell;
                    }
                    continue;
                }
                // Cleared so that it does not go on pointing at the bytes of an earlier row.
                texts_[i] = {};
                if (!missing.empty())
                    missing += ", ";
                missing += inputColumns[i].name;
                ++missingCount;
            }
            if (missingCount > 0)
                addReason(reasons,
                          (missingCount == 1 ? "falta la celda " : "faltan las celdas ") + missing);
            // Extra cells matter only if one has content. Under a header of 7, a row of 9 whose
            // last two are blank is computed; with text in one of them it is not. The size is
            // tested first, so the pointer past width_ stays within the cells.
            if (cells.size() > width_
                && !allBlank(cells.data() + width_, cells.data() + cells.size()))
                addReason(reasons, "la fila tiene " + std::to_string(cells.size())
                                       + " celdas y la cabecera " + std::to_string(width_)
                                       + "; las de más no se copian");
            if (record.openQuote)
                addReason(reasons, "unas comillas no se cierran antes del final del archivo");
        }
        if (reasons.empty()) {
            // The output's decimal mark goes along so that the notes write numbers as the results
            // do. outcome_ is reused from row to row.
            evaluator_.evaluate(texts_, output_.decimalMark_, outcome_);
            if (!outcome_.computed)
                reasons = outcome_.notes;
        }
        if (reasons.empty()) {
            if (!kovcore::verdictCriterion.isSafe(outcome_.force))
                ++summary_.dangerous;
        } else {
            // A row turned down before evaluation still has the previous row's outcome here, so
            // the flag and the notes must be set before the row is written.
            outcome_.computed = false;
            outcome_.notes = reasons;
            ++summary_.rowsWithoutResult;
            summary_.status = SheetSummary::Status::SomeNotComputed;
            // With row messages off, failures are not counted as held back either, and run()
            // prints no closing line about them.
            if (settings_.rowMessages) {
                if (messagesShown_ < settings_.rowMessageLimit) {
                    ++messagesShown_;
                    report(position(record) + ": " + reasons);
                } else {
                    ++messagesHeld_;
                }
            }
        }
        if (output_.format_ == OutputFormat::Json)
            writeJson(record);
        else
            writeCsv(record);
    }

    // The view returned points into the record, scratch or recodeScratch_, so it must be used
    // before the next call. A row too short for the column gives an empty cell.
    std::string_view carriedCell(const Record &record, std::size_t index, std::string &scratch)
    {
        const std::size_t cell = carried_[index];
        if (cell >= record.cells.size())
            return {};
        std::string_view text = record.cells[cell];
        // Only input columns that read as a number are changed; a comma in a column of names or
        // remarks stays.
        if (rewriteDecimals_ && valueOfCarried_[index] != noColumn && kovcore::readNumber(text)) {
            scratch.assign(text);
            for (char &c : scratch)
                if (c == '.' || c == ',')
                    c = output_.valueMark_;
            text = scratch;
        }
        // recoded() empties its output first, and text may be a view of scratch by now, hence the
        // separate buffer.
        if (recoded(text, recodeScratch_))
            return recodeScratch_;
        return text;
    }

    void writeCsv(const Record &record)
    {
        CsvWriter &writer = output_.writer_;
        // Copying needs exactly as many cells as the header, or the results would land in the
        // wrong columns. A UTF-8 row with high bytes is checked as a whole, since one bad cell has
        // to be converted on its own.
        const bool copyAsIs
            = appendOnly_ && record.plain && record.cells.size() == width_
              && (!record.highBytes
                  || (sameEncoding_ && (encoding_ == Encoding::Windows1252 || isUtf8(record.raw))));
        if (copyAsIs) {
            writer.joinedCells(record.raw);
            for (std::size_t column = 0; column < outputColumnCount; ++column)
                writeResult(writer, column);
        } else {
            // Cell by cell, each carried value can have its decimal mark or encoding changed and
            // each result goes to its slot.
            for (const OutputSlot &slot : output_.slots_) {
                if (slot.carried)
                    writer.cell(carriedCell(record, slot.index, cellScratch_));
                else
                    writeResult(writer, slot.index);
            }
        }
        writer.endRecord();
    }

    // The result cells into the sheet: numbers with the sheet's decimal mark, kovcalc's texts
    // in the sheet's encoding.
    class SheetCells : public CellSink
    {
    public:
        explicit SheetCells(SheetRun &run) : run_(run) {}
        // numberCell() is for values that may have a decimal mark; whole numbers have none and go
        // through resultCell().
        void number(std::string_view text) override { run_.output_.writer_.numberCell(text); }
        void wholeNumber(std::string_view digits) override
        {
            run_.output_.writer_.resultCell(digits);
        }
        void words(std::string_view text) override { run_.output_.writer_.resultCell(text); }
        void text(std::string_view text) override
        {
            if (text.empty()) // most rows have no notes
                run_.output_.writer_.resultCell({});
            else
                run_.output_.writer_.cell(run_.ownText(text, run_.cellScratch_));
        }

    private:
        SheetRun &run_;
    };

    // The result cells into a JSON line: an empty number or verdict is null.
    class JsonCells : public CellSink
    {
    public:
        explicit JsonCells(std::string &line) : line_(line) {}
        void number(std::string_view text) override { appendJsonNumber(line_, text); }
        void wholeNumber(std::string_view digits) override { appendJsonNumber(line_, digits); }
        void words(std::string_view text) override
        {
            // An empty word is null here, while an empty text stays "", so a row without notes has
            // an empty string for them.
            if (text.empty())
                line_ += "null";
            else
                appendJsonString(line_, text);
        }
        void text(std::string_view text) override { appendJsonString(line_, text); }

    private:
        std::string &line_;
    };

    // The column picks its value from outcome_ and hands it to the sink method for its kind.
    // writeJson() makes the same call with jsonCells_, so both formats share one set of columns.
    void writeResult(CsvWriter &, std::size_t column)
    {
        outputColumns[column].write(outcome_, sheetCells_);
    }

    void writeJson(const Record &record)
    {
        std::string &line = jsonLine_;
        // The line is built in the member and not in a local string because jsonCells_ appends to
        // that same object.
        line.clear();
        line += '{';
        bool first = true;
        for (std::size_t s = 0; s < output_.slots_.size(); ++s) {
            const OutputSlot &slot = output_.slots_[s];
            if (!first)
                line += ',';
            first = false;
            // jsonKeys_ was filled together with slots_, so one index serves both.
            appendJsonString(line, output_.jsonKeys_[s]);
            line += ':';
            if (slot.carried) {
                const std::string_view text = carriedCell(record, slot.index, cellScratch_);
                if (valueOfCarried_[slot.index] != noColumn)
                    appendJsonValue(line, text);
                else
                    appendJsonString(line, text);
                continue;
            }
            outputColumns[slot.index].write(outcome_, jsonCells_);
        }
        line += "}\n";
        // Written raw, past the CSV quoting, and ended by LF even when the sheet uses CRLF.
        output_.writer_.raw(line);
    }

    // The largest size_t is above any cell's number, so it cannot be taken for a real column.
    static constexpr std::size_t noColumn = static_cast<std::size_t>(-1);
    struct ResultCell
    {
        std::size_t cell;
        std::size_t column;
    };

    CsvReader reader_;
    std::string_view name_;
    SheetOutput &output_;
    const SheetSettings &settings_;
    SheetSummary summary_;
    Encoding encoding_ = Encoding::Utf8;
    char separator_ = ',';
    std::array<std::size_t, inputColumnCount> columnOf_{};
    std::vector<std::size_t> carried_;        // the header cells carried, in order
    std::vector<std::size_t> valueOfCarried_; // for each, the value it holds, or noColumn
    std::vector<ResultCell> resultCells_;     // the header cells that are result columns
    std::vector<std::string> keys_;
    std::size_t width_ = 0;
    bool appendOnly_ = false;
    bool sameEncoding_ = true;
    bool rewriteDecimals_ = false;
    std::size_t messagesShown_ = 0;
    std::uint64_t messagesHeld_ = 0;
    // Views into valueTexts_ or the current record, good only while that row is handled.
    RowTexts texts_{};
    std::array<std::string, inputColumnCount> valueTexts_;
    std::string jsonLine_;
    // The sinks hold references into this object, so a SheetRun must stay where it was built.
    // jsonLine_ comes before jsonCells_ because members are initialized in the order they are
    // declared.
    SheetCells sheetCells_{*this};
    JsonCells jsonCells_{jsonLine_};
    std::string cellScratch_;
    std::string recodeScratch_;
    RowEvaluator evaluator_;
    RowOutcome outcome_;
};

// The caller passes the same output for each sheet to be joined, and the first one to get through
// joinOutput() fixes its form. A new SheetRun each time means that the counts and the message
// limit start afresh for each sheet.
SheetSummary runSheet(ByteSource &source, std::string_view name, SheetOutput &output,
                      const SheetSettings &settings)
{
    return SheetRun(source, name, output, settings).run();
}

} // namespace kovcli
