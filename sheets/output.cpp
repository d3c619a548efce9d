// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "sheets/output.hpp"

#include "entry/number.hpp"
#include "entry/text.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

namespace kovsheets {

namespace {

// The bytes a JSON string must escape: the controls, the quote and the backslash.
constexpr std::array<bool, 256> escapedBytes = [] {
    std::array<bool, 256> table{};
    for (std::size_t c = 0; c < 0x20; ++c)
        table[c] = true;
    table['"'] = true;
    table['\\'] = true;
    return table;
}();

bool needsEscape(char c)
{
    return escapedBytes[static_cast<unsigned char>(c)];
}

// How much of a typed number JSON can take as it is written, but for a decimal comma: what
// std::to_chars would give for its value anyway; 0 when it must be converted. Digits, at most
// one point or comma, no leading zero, no exponent, at most 15 digits (so that the text is the
// shortest one for its double), its fraction's trailing zeros left off ("1,70" is 1.7, "70,0"
// is 70), and not a form that to_chars writes shorter in scientific notation (the trailing
// zeros of a long whole number, the leading zeros of a small one).
std::size_t plainJsonNumber(std::string_view text)
{
    std::size_t i = text.substr(0, 1) == "-" ? 1 : 0;
    const std::size_t begin = i;
    std::size_t digits = 0;
    std::size_t point = std::string_view::npos;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if ((c == '.' || c == ',') && point == std::string_view::npos && i > begin) {
            point = i;
        } else {
            return 0;
        }
    }
    if (digits == 0 || digits > 15)
        return 0;
    std::size_t end = text.size();
    if (point != std::string_view::npos) {
        while (end > point + 1 && text[end - 1] == '0')
            --end;
        if (end == point + 1)
            end = point; // nothing but zeros after it
    }
    const std::string_view body = text.substr(begin, end - begin);
    if (body.empty() || (body.size() > 1 && body[0] == '0' && body[1] != '.' && body[1] != ','))
        return 0; // a leading zero
    const bool whole = end <= point || point == std::string_view::npos;
    if (whole)
        return body.back() != '0' || body.size() <= 5 ? end : 0;
    return body[0] != '0' || body.size() <= 5 ? end : 0;
}

} // namespace

// A JSON line written at a pointer into room made for it beforehand.
class JsonBytes
{
public:
    explicit JsonBytes(char *out) : out_(out) {}
    char *nextFree() const { return out_; }
    void addRaw(char c) { *out_++ = c; }
    void addRaw(std::string_view text)
    {
        if (text.empty())
            return;
        std::memcpy(out_, text.data(), text.size());
        out_ += text.size();
    }
    void addString(std::string_view text)
    {
        addRaw('"');
        std::size_t run = 0; // the bytes from here go out as they are
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (!needsEscape(c))
                continue;
            addRaw(text.substr(run, i - run));
            run = i + 1;
            switch (c) {
            case '"':
                addRaw("\\\"");
                break;
            case '\\':
                addRaw("\\\\");
                break;
            case '\n':
                addRaw("\\n");
                break;
            case '\r':
                addRaw("\\r");
                break;
            case '\t':
                addRaw("\\t");
                break;
            default: {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                addRaw(escaped);
            }
            }
        }
        addRaw(text.substr(run));
        addRaw('"');
    }
    // A result the form shows as "281.33", "19." or "." as a JSON number; null for none.
    void addResult(std::string_view text)
    {
        if (text.empty()) {
            addRaw("null");
            return;
        }
        if (text.front() == '.')
            addRaw('0');
        addRaw(text.back() == '.' ? text.substr(0, text.size() - 1) : text);
    }
    // A typed value as a JSON number when it reads as one (a finite one), else as its text.
    void addTyped(std::string_view text)
    {
        if (const std::size_t plain = plainJsonNumber(text); plain > 0) {
            char *out = out_;
            for (const char c : text.substr(0, plain))
                *out++ = c == ',' ? '.' : c;
            out_ = out;
            return;
        }
        const std::optional<double> read = kovcore::readNumber(text);
        if (read && std::isfinite(*read))
            out_ = std::to_chars(out_, out_ + 32, *read).ptr;
        else
            addString(text);
    }

private:
    char *out_;
};

namespace {

// A text as a JSON string, for the keys.
std::string jsonString(std::string_view text)
{
    std::string out(6 * text.size() + 2, '\0');
    JsonBytes bytes(out.data());
    bytes.addString(text);
    out.resize(static_cast<std::size_t>(bytes.nextFree() - out.data()));
    return out;
}

} // namespace

bool HoldingSink::write(const char *data, std::size_t size)
{
    if (!holding_)
        return pass(data, size);
    held_.append(data, size);
    return true;
}

bool HoldingSink::pass(const char *data, std::size_t size)
{
    if (!utf16_)
        return sink_.write(data, size);
    cut_.append(data, size);
    recoded_.clear();
    cut_.erase(0, appendUtf8AsUtf16(cut_, bigEndian_, recoded_));
    return recoded_.empty() || sink_.write(recoded_.data(), recoded_.size());
}

bool HoldingSink::release(Encoding encoding)
{
    if (!holding_)
        return true;
    holding_ = false;
    std::string held;
    held.swap(held_);
    if (encoding == Encoding::Windows1252) {
        std::string recoded;
        appendUtf8AsWindows1252(held, recoded);
        held.swap(recoded);
    }
    return held.empty() || pass(held.data(), held.size());
}

bool SheetOutput::flush()
{
    const bool written = writer_.flush();
    if (!sink_.holding())
        return written;
    // The encoding never became known: kovcalc's texts stay UTF-8, as the sheet's ASCII is.
    form_.encodingKnown = true;
    return sink_.release(Encoding::Utf8) && written;
}

void SheetOutput::settleEncoding(Encoding encoding)
{
    if (form_.encodingKnown)
        return;
    form_.encodingKnown = true;
    form_.encoding = encoding;
    // What is in the writer's buffer goes through the holding sink too.
    writer_.flush();
    sink_.release(encoding);
}

std::string_view inEncoding(std::string_view text, Encoding encoding, std::string &scratch)
{
    if (textEncoding(encoding) == Encoding::Utf8 || !hasHighBytes(text))
        return text;
    scratch.clear();
    appendUtf8AsWindows1252(text, scratch);
    return scratch;
}

kovcore::Expected<void> SheetOutput::join(std::string_view name, const ColumnMap &map,
                                          const std::vector<std::string> &texts,
                                          const SheetForm &form, bool headerless,
                                          std::uint64_t blankLinesBefore)
{
    if (started_) {
        if (map.keys != keys_) {
            return kovcore::unexpected(std::string(name) + ": sus columnas («"
                                       + headerLine(texts, form.separator) + "») no son las de "
                                       + firstName_ + " («" + firstHeader_
                                       + "»); no se escribe nada de " + std::string(name));
        }
        if (form.encodingKnown)
            settleEncoding(form.encoding); // after sheets that were ASCII throughout
        return {};
    }
    started_ = true;
    form_ = form;
    // JSON numbers have a period whatever the sheet, and so have its notes; its text is UTF-8.
    if (format_ == OutputFormat::Json) {
        form_.decimalMark = '.';
        form_.encoding = Encoding::Utf8;
        form_.encodingKnown = true;
    }
    keys_ = map.keys;
    firstName_ = std::string(name);
    firstHeader_ = headerLine(texts, form.separator);
    writer_.setFormat(form_.separator, form_.lineEnd, form_.decimalMark);
    if (form_.encoding == Encoding::Utf16Le || form_.encoding == Encoding::Utf16Be)
        sink_.recodeAsUtf16(form_.encoding == Encoding::Utf16Be);

    // Result columns already in the sheet stay where they are; the others follow.
    std::vector<bool> present(outputColumnCount, false);
    std::size_t carriedSeen = 0;
    std::size_t resultSeen = 0;
    for (std::size_t cell = 0; cell < map.width; ++cell) {
        if (resultSeen < map.resultCells.size() && map.resultCells[resultSeen].cell == cell) {
            const std::size_t column = map.resultCells[resultSeen++].column;
            present[column] = true;
            slots_.push_back({false, column});
            jsonKeys_.emplace_back(outputColumns[column].name);
        } else {
            const std::size_t value = map.valueOfCarried[carriedSeen];
            slots_.push_back({true, carriedSeen++});
            jsonKeys_.push_back(value == noColumn ? texts[cell]
                                                  : std::string(inputColumns[value].name));
        }
    }
    for (std::size_t column = 0; column < outputColumnCount; ++column)
        if (!present[column]) {
            slots_.push_back({false, column});
            jsonKeys_.emplace_back(outputColumns[column].name);
        }
    jsonKeysBytes_ = 0;
    for (std::size_t slot = 0; slot < jsonKeys_.size(); ++slot) {
        std::string &key = jsonKeys_[slot];
        key = (slot > 0 ? "," : "") + jsonString(key) + ':';
        jsonKeysBytes_ += key.size();
    }

    if (format_ != OutputFormat::Csv)
        return {};
    if (form_.byteOrderMark)
        writer_.raw("\xEF\xBB\xBF");
    if (form_.separatorLine) {
        writer_.raw("sep=");
        writer_.raw(std::string_view(&form_.separator, 1));
        writer_.endRecord();
    }
    for (std::uint64_t i = 0; i < blankLinesBefore; ++i)
        writer_.endRecord();
    if (headerless)
        return {};
    std::string scratch;
    for (const OutputSlot &slot : slots_) {
        if (slot.carried)
            writer_.cell(inEncoding(texts[map.carried[slot.index]], form_.encoding, scratch));
        else
            writer_.cell(outputColumns[slot.index].name);
    }
    writer_.endRecord();
    return {};
}

RowWriter::RowWriter(SheetOutput &output, const ColumnMap &map, const SheetForm &sheet)
    : output_(output), writer_(output.writer()), map_(map),
      json_(output.format() == OutputFormat::Json),
      rewriteDecimals_(sheet.valueMark != output.form().valueMark),
      valueMark_(output.form().valueMark)
{
    appendOnly_ = map.resultCells.empty() && !json_
                  && output.form().separator == sheet.separator && !rewriteDecimals_;
    settle(sheet);
}

void RowWriter::settle(const SheetForm &sheet)
{
    // A UTF-16 sheet's text is UTF-8 here, read and written.
    encoding_ = textEncoding(sheet.encoding);
    outEncoding_ = json_ ? Encoding::Utf8 : textEncoding(output_.form().encoding);
    sameEncoding_ = outEncoding_ == encoding_;
    pending_ = output_.encodingPending();
}

void RowWriter::blank()
{
    if (json_)
        return;
    for (std::size_t i = 0; i < output_.slots().size(); ++i)
        writer_.cell({});
    writer_.endRecord();
}

void RowWriter::emptyLine()
{
    if (!json_)
        writer_.endRecord();
}

void RowWriter::write(const Record &record, const RowOutcome &outcome)
{
    if (json_)
        writeJson(record, outcome);
    else
        writeCsv(record, outcome);
}

// A cell of the sheet in the output's encoding; `out` is left empty when the bytes can go out
// as they are.
bool RowWriter::recoded(std::string_view cell, std::string &out) const
{
    out.clear();
    if (outEncoding_ == Encoding::Utf8) {
        if (!hasHighBytes(cell) || (encoding_ == Encoding::Utf8 && isUtf8(cell)))
            return false;
        appendWindows1252AsUtf8(cell, out);
        return true;
    }
    if (encoding_ == Encoding::Windows1252 || !hasHighBytes(cell))
        return false;
    appendUtf8AsWindows1252(cell, out);
    return true;
}

std::string_view RowWriter::carriedCell(const Record &record, std::size_t index)
{
    const std::size_t cell = map_.carried[index];
    if (cell >= record.cells.size())
        return {};
    std::string_view text = record.cells[cell];
    if (rewriteDecimals_ && map_.valueOfCarried[index] != noColumn && kovcore::readNumber(text)) {
        cellScratch_.assign(text);
        for (char &c : cellScratch_)
            if (c == '.' || c == ',')
                c = valueMark_;
        text = cellScratch_;
    }
    // A row of plain ASCII has nothing to recode.
    if (record.highBytes && recoded(text, recodeScratch_))
        return recodeScratch_;
    return text;
}

void RowWriter::writeCsv(const Record &record, const RowOutcome &outcome)
{
    if (pending_ && hasHighBytes(outcome.notes))
        output_.holdOutput();
    const bool copyAsIs
        = appendOnly_ && record.plain && record.cells.size() == map_.width
          && (!record.highBytes
              || (sameEncoding_ && (encoding_ == Encoding::Windows1252 || isUtf8(record.raw))));
    const ResultTexts results(outcome);
    if (copyAsIs) {
        writer_.joinedCells(record.raw);
        for (std::size_t column = 0; column < outputColumnCount; ++column)
            writeResultCell(writer_, column, results[column], outEncoding_, cellScratch_);
    } else {
        for (const OutputSlot &slot : output_.slots()) {
            if (slot.carried)
                writer_.cell(carriedCell(record, slot.index));
            else
                writeResultCell(writer_, slot.index, results[slot.index], outEncoding_, cellScratch_);
        }
        writeExtraCells(record);
    }
    writer_.endRecord();
}

// Cells past the header's, when any is not blank: after the row's own and its results, so that
// nothing the user wrote is lost and every column stays under its header.
void RowWriter::writeExtraCells(const Record &record)
{
    std::size_t last = record.cells.size();
    while (last > map_.width && kovcore::isBlankText(record.cells[last - 1]))
        --last;
    for (std::size_t cell = map_.width; cell < last; ++cell) {
        const std::string_view text = record.cells[cell];
        writer_.cell(recoded(text, recodeScratch_) ? std::string_view(recodeScratch_) : text);
    }
}

void RowWriter::writeJson(const Record &record, const RowOutcome &outcome)
{
    const std::vector<OutputSlot> &slots = output_.slots();
    const ResultTexts results(outcome);
    std::size_t last = record.cells.size();
    while (last > map_.width && kovcore::isBlankText(record.cells[last - 1]))
        --last;

    // The line goes straight into the writer, in room made once for the longest it could be:
    // a cell of the sheet recoded (at most three bytes a byte) and escaped (at most six).
    std::size_t cellBytes = 0;
    if (record.tooLong) {
        for (const std::string_view cell : record.cells)
            cellBytes += cell.size();
    } else {
        cellBytes = record.raw.size();
    }
    std::size_t room = output_.jsonKeysBytes() + 40 * slots.size() + 18 * cellBytes + 64;
    for (std::size_t column = 0; column < outputColumnCount; ++column)
        room += 6 * results[column].size();
    JsonBytes out(writer_.rawRoom(room));
    const char *const begin = out.nextFree();
    out.addRaw('{');
    for (std::size_t s = 0; s < slots.size(); ++s) {
        const OutputSlot &slot = slots[s];
        out.addRaw(output_.jsonKey(s)); // "key": after the comma before it
        if (slot.carried) {
            const std::string_view text = carriedCell(record, slot.index);
            if (map_.valueOfCarried[slot.index] != noColumn)
                out.addTyped(text);
            else
                out.addString(text);
            continue;
        }
        const std::string_view text = results[slot.index];
        switch (outputColumns[slot.index].kind) {
        case ResultKind::Number:
        case ResultKind::WholeNumber:
            out.addResult(text);
            break;
        case ResultKind::Words: // ASCII without a quote, a backslash or a control
            if (text.empty()) {
                out.addRaw("null");
            } else {
                out.addRaw('"');
                out.addRaw(text);
                out.addRaw('"');
            }
            break;
        case ResultKind::Text:
            out.addString(text);
            break;
        }
    }
    // Cells past the header's, when any is not blank, under a key of their own.
    if (last > map_.width) {
        out.addRaw(",\"celdas_de_mas\":[");
        for (std::size_t cell = map_.width; cell < last; ++cell) {
            if (cell > map_.width)
                out.addRaw(',');
            const std::string_view text = record.cells[cell];
            out.addString(recoded(text, recodeScratch_) ? std::string_view(recodeScratch_) : text);
        }
        out.addRaw(']');
    }
    out.addRaw("}\n");
    writer_.wroteRaw(static_cast<std::size_t>(out.nextFree() - begin));
}

} // namespace kovsheets
