// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "sheets/cases.hpp"

#include "entry/number.hpp"
#include "entry/text.hpp"
#include "model/case_details.hpp"
#include "sheets/header.hpp"
#include "sheets/memory_io.hpp"
#include "sheets/sheet.hpp"

#include <array>

namespace kovsheets {

namespace {

// Remembers the last byte read, to tell whether the sheet ends with a line end.
class LastByteSource : public ByteSource
{
public:
    explicit LastByteSource(ByteSource &source) : source_(source) {}
    std::ptrdiff_t read(char *buffer, std::size_t size) override
    {
        // A read that gives nothing, or fails with a negative count, leaves `last_` alone, so the
        // final read at the end of the input does not wipe out the last real byte.
        const std::ptrdiff_t got = source_.read(buffer, size);
        if (got > 0)
            last_ = buffer[got - 1];
        return got;
    }
    char last() const { return last_; }

private:
    ByteSource &source_;
    // Starts as a line end, so a source that never gives a byte counts as ending with one.
    char last_ = '\n';
};

// Headers with no key, such as "(kg)" or "de", are compared letter for letter; by key they would
// all be the same empty text and match one another.
bool sameColumn(std::string_view a, std::string_view b)
{
    const std::string key = headerKey(a);
    return key.empty() ? a == b : key == headerKey(b);
}

// The text of `cells` for the header cell `column`: by the value it names, else by its key.
const std::string *cellFor(const CaseCells &cells, std::string_view column,
                           std::vector<bool> &used)
{
    // An input column is matched by its field, so "peso_g" and "Peso (kg)" find each other though
    // their keys differ. When `column` names no field the keys decide: comparing two empty
    // optionals would make any two other columns match.
    const std::optional<kovcore::Field> field = inputFieldNamed(column);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const bool match = field ? inputFieldNamed(cells[i].first) == field
                                 : sameColumn(cells[i].first, column);
        if (match) {
            // The first match is taken. A second cell for the same column stays unmarked, and
            // writeCaseRow() then lists it as unplaced.
            used[i] = true;
            return &cells[i].second;
        }
    }
    return nullptr;
}

// A typed value with the sheet's decimal mark, as the sheet's own numbers have it.
std::string withMark(std::string_view text, char mark)
{
    std::string out(text);
    // Text that does not read as a number is left as typed, dots and commas included. With ',' as
    // the mark, "1.75" becomes "1,75".
    if (kovcore::readNumber(text))
        for (char &c : out)
            if (c == '.' || c == ',')
                c = mark;
    return out;
}

RowOutcome outcomeOf(const CaseCells &cells, char decimalMark)
{
    // The texts go in the order of inputColumns, whatever order the cells have. Of two cells
    // naming one field the first counts, the same one cellFor() writes, so the results agree with
    // the values beside them.
    RowTexts texts{};
    for (std::size_t i = 0; i < inputColumnCount; ++i)
        for (const auto &[column, text] : cells)
            if (inputFieldNamed(column) == inputColumns[i].field) {
                texts[i] = text;
                break;
            }
    RowOutcome outcome;
    evaluateRow(texts, decimalMark, outcome);
    return outcome;
}

// One row in `form`, the header's columns in order.
void writeCaseRow(CsvWriter &writer, const std::vector<std::string> &header, const CaseCells &cells,
                  const SheetForm &form, std::vector<std::string> *unplaced)
{
    const RowOutcome outcome = outcomeOf(cells, form.decimalMark);
    std::vector<bool> used(cells.size(), false);
    const ResultTexts results(outcome);
    std::string scratch;
    for (const std::string &column : header) {
        // Result columns are tried before the cells: a result text given among `cells` is never
        // written, the one worked out here is, and the given cell ends up in `unplaced`.
        if (const std::optional<std::size_t> result = outputColumnNamed(column)) {
            writeResultCell(writer, *result, results[*result], form.encoding, scratch);
            continue;
        }
        const std::string *text = cellFor(cells, column, used);
        if (!text) {
            // The empty cell holds the column's place; without it the later values would slide one
            // column to the left.
            writer.cell({});
            continue;
        }
        // The mark is changed in the input values alone. A tarea called "1.5" is a name and stays
        // so.
        const std::string value = inputFieldNamed(column) ? withMark(*text, form.valueMark) : *text;
        writer.cell(inEncoding(value, form.encoding, scratch));
    }
    writer.endRecord();
    if (unplaced)
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (!used[i])
                unplaced->push_back(cells[i].first);
}

} // namespace

std::string_view CaseRow::cell(std::string_view column) const
{
    // The first match is returned, as a view into this row's `cells`: it lasts no longer than they
    // do.
    const std::optional<kovcore::Field> field = inputFieldNamed(column);
    for (const auto &[name, text] : cells)
        if (field ? inputFieldNamed(name) == field : sameColumn(name, column))
            return text;
    return {};
}

kovcore::Expected<CaseSheet> readCaseSheet(ByteSource &source, std::string_view name)
{
    CaseSheet sheet;
    // With no `wants` given, all the rows that are not blank are kept. If the reading fails
    // halfway, the rows gathered so far are dropped with `sheet`.
    kovcore::Expected<void> read = forEachCaseRow(
        source, name, sheet, [&sheet](CaseRow &row) { sheet.rows.push_back(std::move(row)); });
    if (!read)
        return kovcore::unexpected(read.error());
    return sheet;
}

kovcore::Expected<void> forEachCaseRow(ByteSource &source, std::string_view name, CaseSheet &sheet,
                                       const std::function<void(CaseRow &)> &each,
                                       const CaseRowWants &wants)
{
    // The CSV reader is put on top of the byte watcher, not on `source`, so that the last byte is
    // known when the records are done.
    LastByteSource counted(source);
    CsvReader reader(counted);
    const std::string start(reader.peekBytes(sheetSniffBytes));
    if (const std::string workbook = workbookKind(start); !workbook.empty()) {
        return kovcore::unexpected(notATextSheet(name, workbook));
    }
    // Asked before UTF-16, because the little-endian UTF-32 mark FF FE 00 00 begins with the
    // UTF-16 mark FF FE.
    if (looksLikeUtf32(start)) {
        return kovcore::unexpected(std::string(name)
                                   + ": el archivo está en UTF-32; guárdelo como UTF-8");
    }
    if (looksLikeUtf16(start)) {
        return kovcore::unexpected(std::string(name) + ": el archivo parece UTF-16");
    }
    // Settled before the header is decoded, since its cells are turned into UTF-8 by this form's
    // encoding.
    sheet.form = detectForm(reader, start, SheetSettings{});
    Record record;
    bool read = reader.next(record);
    // A record that was too long may also have no cells; it is not an empty line and must not be
    // skipped as one.
    while (read && record.cells.empty() && !record.tooLong)
        read = reader.next(record); // empty lines before the header
    if (!read) {
        return kovcore::unexpected(std::string(name) + ": el archivo está vacío");
    }
    if (sheet.form.lineEnd == LineEnd::Lf)
        sheet.form.lineEnd = record.ending();
    // The names are added after whatever `sheet.header` holds, and the column numbers below count
    // from its start, so the caller passes a sheet with an empty header.
    for (const std::string_view cell : record.cells)
        sheet.header.push_back(cellAsUtf8(cell, sheet.form.encoding));
    // A header that cannot be used stops the reading before any row is given, with the place in
    // front of the reason, as in "tareas.csv:1: …".
    const HeaderMapping mapping = mapHeader(sheet.header, false);
    if (!mapping.problem.empty()) {
        return kovcore::unexpected(std::string(name) + ":" + std::to_string(record.row) + ": "
                                   + mapping.problem);
    }
    const ColumnMap &map = mapping.map;
    // The record's cell CaseRow::cell() would find the tarea in: the first carried one of it.
    std::optional<std::size_t> taskCell;
    if (wants.task)
        for (const std::size_t cell : map.carried)
            if (sameColumn(sheet.header[cell], kovcore::taskColumn)) {
                taskCell = cell;
                break;
            }
    RowEvaluator evaluator;
    std::string task;
    while (reader.next(record)) {
        // The record past the limit has to be read to see its number; it is dropped here.
        if (wants.lastRow && record.row > *wants.lastRow)
            break;
        if (record.cells.empty())
            continue; // an empty line
        // A line of nothing but separators and blanks, such as ";;;", has cells and yet is no
        // case.
        bool blank = true;
        for (const std::string_view cell : record.cells)
            blank = blank && kovcore::isBlankText(cell);
        if (blank)
            continue;
        // Comes before the tarea is compared, so that the tarea is decoded in the right encoding
        // and a row passed over still settles it for the rows after.
        if (!sheet.form.encodingKnown && record.highBytes) {
            // An ASCII start left the encoding open: this row settles it, as it does for
            // kovcalc, and a row appended later goes in the same.
            sheet.form.encoding
                = encodingFromRecord(record, reader.bufferedBytes(), reader.inputEnded());
            sheet.form.encodingKnown = true;
        }
        if (wants.task) {
            // A sheet without a tarea column, or a row too short to reach it, counts as having an
            // empty tarea: such rows are given when the wanted one is empty.
            task = taskCell && *taskCell < record.cells.size()
                       ? cellAsUtf8(record.cells[*taskCell], sheet.form.encoding)
                       : std::string();
            if (task != *wants.task)
                continue;
        }
        // Made anew for each record, so `each` may move it away, as readCaseSheet() does.
        CaseRow row;
        row.row = record.row;
        std::array<std::string, inputColumnCount> values;
        for (std::size_t i = 0; i < map.carried.size(); ++i) {
            const std::size_t cell = map.carried[i];
            // A row shorter than the header gets empty texts for the columns it lacks, so
            // `row.cells` has the same columns in all the rows.
            std::string text = cell < record.cells.size()
                                   ? cellAsUtf8(record.cells[cell], sheet.form.encoding)
                                   : std::string();
            // Copied before the text is moved into `row.cells` just below.
            if (map.valueOfCarried[i] != noColumn)
                values[map.valueOfCarried[i]] = text;
            row.cells.emplace_back(sheet.header[cell], std::move(text));
        }
        // A row kovcalc gives no result for has none here either.
        std::string shape;
        // The second check runs only if the first returns true. Either may leave a reason in
        // `shape`, and a row with a reason is refused with it instead of being worked out.
        if (addShapeReasonsBefore(record, map, shape))
            addShapeReasonsAfter(record, map, shape);
        if (shape.empty()) {
            RowTexts texts{};
            for (std::size_t i = 0; i < inputColumnCount; ++i)
                texts[i] = values[i];
            evaluator.evaluate(texts, '.', row.outcome, wants.heaviestSafe);
        } else {
            row.outcome.refuse(shape);
        }
        each(row);
    }
    // The loop ends the same way at the end of the input and on a failed read, so the two are told
    // apart here. Rows already handed to `each` are not taken back.
    if (reader.readError()) {
        return kovcore::unexpected(std::string(name) + ": error de lectura");
    }
    sheet.endsWithLineEnd = counted.last() == '\n' || counted.last() == '\r';
    return {};
}

std::string rowToAppend(const CaseSheet &sheet, const CaseCells &cells,
                        std::vector<std::string> *unplaced)
{
    StringSink sink;
    CsvWriter writer(sink, sheet.form.separator, false);
    writer.setFormat(sheet.form.separator, sheet.form.lineEnd, sheet.form.decimalMark);
    // Ends the sheet's unfinished last line; otherwise the new row's first cell would run on from
    // the old last cell.
    if (!sheet.endsWithLineEnd)
        writer.endRecord();
    writeCaseRow(writer, sheet.header, cells, sheet.form, unplaced);
    // Flushed before `bytes` is taken, so that nothing is still waiting in the writer.
    writer.flush();
    return sink.bytes;
}

std::string newCaseSheet(const CaseCells &cells, const SheetForm &form)
{
    std::vector<std::string> header;
    // Result columns among the cells are left out here because the full set is added after them;
    // kept, they would stand in the header twice.
    for (const auto &[column, text] : cells)
        if (!outputColumnNamed(column))
            header.push_back(column);
    for (const OutputColumn &column : outputColumns)
        header.emplace_back(column.name);
    StringSink sink;
    CsvWriter writer(sink, form.separator, false);
    writer.setFormat(form.separator, form.lineEnd, form.decimalMark);
    // These three bytes are the mark of UTF-8 alone; in another encoding they would show as stray
    // characters before the first column's name. They must come before the first cell.
    if (form.byteOrderMark && form.encoding == Encoding::Utf8)
        writer.raw("\xEF\xBB\xBF");
    std::string scratch;
    for (const std::string &column : header)
        writer.cell(inEncoding(column, form.encoding, scratch));
    writer.endRecord();
    // The header was just made from these same cells, so no list of unplaced ones is asked for.
    writeCaseRow(writer, header, cells, form, nullptr);
    writer.flush();
    return sink.bytes;
}

} // namespace kovsheets
