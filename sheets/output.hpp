// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include "entry/expected.hpp"
#include "sheets/csv.hpp"
#include "sheets/encoding.hpp"
#include "sheets/header.hpp"
#include "sheets/row.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kovsheets {

enum class OutputFormat {
    Csv,  // the sheet with the result columns
    Json, // one object a row, a line each, numbers as numbers
};

// How a sheet is written: what the first sheet of an output had, and so what the output has.
struct SheetForm
{
    char separator = ',';
    LineEnd lineEnd = LineEnd::Lf;
    bool byteOrderMark = false;
    bool separatorLine = false; // a first line "sep=;", as Excel writes it
    char decimalMark = '.'; // of the results
    char valueMark = '.';   // of the sheet's own values: a comma in a semicolon sheet
    Encoding encoding = Encoding::Utf8;
    // False while nothing but ASCII has been read, so that the encoding is not known yet: an
    // ASCII prefix is the same in UTF-8 and in Windows-1252.
    bool encodingKnown = true;
};

// One cell of the output: a column carried from the sheet (the n-th that is not a result
// column), or a result column.
struct OutputSlot
{
    bool carried;
    std::size_t index; // among the carried columns, or into outputColumns
};

// Bytes on their way to the output, held in memory from the moment kovcalc writes a text of
// its own that is not ASCII while the sheet's encoding is not known yet, until it is: then they
// go on, recoded when the sheet turns out to be Windows-1252 (until then nothing but kovcalc's
// texts can be other than ASCII, and they are UTF-8).
class HoldingSink : public ByteSink
{
public:
    explicit HoldingSink(ByteSink &sink) : sink_(sink) {}
    bool write(const char *data, std::size_t size) override;
    void hold() { holding_ = true; }
    bool holding() const { return holding_; }
    std::size_t heldBytes() const { return held_.size(); }
    // Sends what is held on in `encoding`, and writes straight on from then.
    bool release(Encoding encoding);
    // From here on, what is written (UTF-8) goes out as UTF-16 of that order.
    void recodeAsUtf16(bool bigEndian)
    {
        utf16_ = true;
        bigEndian_ = bigEndian;
    }

private:
    bool pass(const char *data, std::size_t size);

    ByteSink &sink_;
    bool holding_ = false;
    std::string held_;
    bool utf16_ = false;
    bool bigEndian_ = false;
    std::string cut_; // the start of a character the last write cut short
    std::string recoded_;
};

// Several sheets into one output that is one sheet: the first sheet's form is the output's,
// and a later sheet must have the same columns.
class SheetOutput
{
public:
    explicit SheetOutput(ByteSink &sink, OutputFormat format = OutputFormat::Csv)
        : sink_(sink), writer_(sink_, ',', false), format_(format)
    {
    }
    CsvWriter &writer() { return writer_; }
    // Everything written so far sent on, what was held too (as UTF-8 when the encoding never
    // became known).
    bool flush();
    OutputFormat format() const { return format_; }

    // The first sheet sets the output's form and its cells and writes its header (`texts`,
    // UTF-8; none when `headerless`), after the empty lines that came before it; a later one
    // must have the same columns. The reason when it has not.
    kovcore::Expected<void> join(std::string_view name, const ColumnMap &map,
                                 const std::vector<std::string> &texts, const SheetForm &form,
                                 bool headerless, std::uint64_t blankLinesBefore);

    bool started() const { return started_; }
    const SheetForm &form() const { return form_; }
    const std::vector<OutputSlot> &slots() const { return slots_; }
    // The slot's key as JSON writes it: quoted, escaped, with its colon, and after the first
    // with the comma before it.
    std::string_view jsonKey(std::size_t slot) const { return jsonKeys_[slot]; }
    std::size_t jsonKeysBytes() const { return jsonKeysBytes_; }

    // While the encoding is not known, a text of kovcalc's own that is not ASCII is about to be
    // written: hold the output from here.
    bool encodingPending() const { return !form_.encodingKnown; }
    void holdOutput() { sink_.hold(); }
    std::size_t heldBytes() const { return sink_.heldBytes(); }
    // The encoding is known: the output is written in it, what was held too.
    void settleEncoding(Encoding encoding);

private:
    HoldingSink sink_;
    CsvWriter writer_;
    OutputFormat format_;
    bool started_ = false;
    SheetForm form_;
    std::vector<std::string> keys_;     // what each carried column is, to compare sheets
    std::vector<std::string> jsonKeys_; // for each slot, "key":
    std::size_t jsonKeysBytes_ = 0;
    std::vector<OutputSlot> slots_;
    std::string firstName_;
    std::string firstHeader_; // as a message shows it
};

// A text of kovcalc's own (UTF-8) in `encoding`; `scratch` holds it when it must change.
std::string_view inEncoding(std::string_view text, Encoding encoding, std::string &scratch);

// One result cell, outputColumns[column]: numbers with the writer's decimal mark, the notes
// in `encoding`. Always inline, so that a loop over the columns knows each one's kind.
[[gnu::always_inline]] inline void writeResultCell(CsvWriter &writer, std::size_t column,
                                                  std::string_view text, Encoding encoding,
                                                  std::string &scratch)
{
    switch (outputColumns[column].kind) {
    case ResultKind::Number:
        writer.numberCell(text);
        break;
    case ResultKind::WholeNumber:
    case ResultKind::Words:
        writer.resultCell(text);
        break;
    case ResultKind::Text:
        writer.cell(inEncoding(text, encoding, scratch));
        break;
    }
}

// Writes one sheet's rows into an output it has joined: its carried cells in the output's
// places, recoded and with the output's decimal mark where they differ, then the results.
class RowWriter
{
public:
    RowWriter(SheetOutput &output, const ColumnMap &map, const SheetForm &sheet);

    // A row whose cells are all empty: empty cells, or nothing in JSON.
    void blank();
    // An empty line: an empty line, or nothing in JSON.
    void emptyLine();
    // The sheet's or the output's encoding has become known.
    void settle(const SheetForm &sheet);
    void write(const Record &record, const RowOutcome &outcome);

private:
    void writeCsv(const Record &record, const RowOutcome &outcome);
    void writeJson(const Record &record, const RowOutcome &outcome);
    void writeExtraCells(const Record &record);
    std::string_view carriedCell(const Record &record, std::size_t index);
    bool recoded(std::string_view cell, std::string &out) const;

    SheetOutput &output_;
    CsvWriter &writer_;
    const ColumnMap &map_;
    Encoding encoding_;    // the sheet's
    Encoding outEncoding_; // the output's: UTF-8 for JSON
    bool json_;
    bool pending_; // the output's encoding is not known yet
    // The row's bytes can be copied as they are when the output is the row and the results
    // after it.
    bool appendOnly_;
    bool sameEncoding_;
    bool rewriteDecimals_; // the sheet's own values have another decimal mark than the output's
    char valueMark_;
    std::string cellScratch_;
    std::string recodeScratch_;
};

} // namespace kovsheets
