// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "sheets/output.hpp"

#include "entry/number.hpp"
#include "entry/text.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

namespace kovsheets {

namespace {

// A result the form shows as "281.33", "19." or "." as a JSON number; null for none.
void appendJsonNumber(std::string &out, std::string_view text)
{
    if (text.empty()) {
        out += "null";
        return;
    }
    if (text.front() == '.')
        out += '0';
    out += text;
    if (out.back() == '.')
        out.pop_back();
}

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
    if (number && std::isfinite(*number)) {
        char digits[32];
        const auto end = std::to_chars(digits, digits + sizeof digits, *number).ptr;
        out.append(digits, end);
    } else {
        appendJsonString(out, text);
    }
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

bool SheetOutput::join(std::string_view name, const ColumnMap &map,
                       const std::vector<std::string> &texts, const SheetForm &form,
                       bool headerless, std::uint64_t blankLinesBefore, std::string &problem)
{
    if (started_) {
        if (map.keys != keys_) {
            problem = std::string(name) + ": sus columnas («" + headerLine(texts, form.separator)
                      + "») no son las de " + firstName_ + " («" + firstHeader_
                      + "»); no se escribe nada de " + std::string(name);
            return false;
        }
        if (form.encodingKnown)
            settleEncoding(form.encoding); // after sheets that were ASCII throughout
        return true;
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

    if (format_ != OutputFormat::Csv)
        return true;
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
        return true;
    std::string scratch;
    for (const OutputSlot &slot : slots_) {
        if (slot.carried)
            writer_.cell(inEncoding(texts[map.carried[slot.index]], form_.encoding, scratch));
        else
            writer_.cell(outputColumns[slot.index].name);
    }
    writer_.endRecord();
    return true;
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
    if (recoded(text, recodeScratch_))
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
    std::string &line = jsonLine_;
    line.clear();
    line += '{';
    const std::vector<OutputSlot> &slots = output_.slots();
    const ResultTexts results(outcome);
    for (std::size_t s = 0; s < slots.size(); ++s) {
        const OutputSlot &slot = slots[s];
        if (s > 0)
            line += ',';
        appendJsonString(line, output_.jsonKey(s));
        line += ':';
        if (slot.carried) {
            const std::string_view text = carriedCell(record, slot.index);
            if (map_.valueOfCarried[slot.index] != noColumn)
                appendJsonValue(line, text);
            else
                appendJsonString(line, text);
            continue;
        }
        const std::string_view text = results[slot.index];
        switch (outputColumns[slot.index].kind) {
        case ResultKind::Number:
        case ResultKind::WholeNumber:
            appendJsonNumber(line, text);
            break;
        case ResultKind::Words:
            if (text.empty())
                line += "null";
            else
                appendJsonString(line, text);
            break;
        case ResultKind::Text:
            appendJsonString(line, text);
            break;
        }
    }
    // Cells past the header's, when any is not blank, under a key of their own.
    std::size_t last = record.cells.size();
    while (last > map_.width && kovcore::isBlankText(record.cells[last - 1]))
        --last;
    if (last > map_.width) {
        line += ",\"celdas_de_mas\":[";
        for (std::size_t cell = map_.width; cell < last; ++cell) {
            if (cell > map_.width)
                line += ',';
            const std::string_view text = record.cells[cell];
            appendJsonString(line, recoded(text, recodeScratch_) ? std::string_view(recodeScratch_)
                                                                 : text);
        }
        line += ']';
    }
    line += "}\n";
    writer_.raw(line);
}

} // namespace kovsheets
