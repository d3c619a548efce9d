// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "sheets/sheet.hpp"

#include "entry/text.hpp"
#include "model/criterion.hpp"
#include "model/photo_angles.hpp"
#include "sheets/header.hpp"
#include "sheets/keypoints.hpp"
#include "sheets/memory_io.hpp"
#include "sheets/row.hpp"
#include "sheets/source.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <memory>
#include <string>
#include <vector>

namespace kovsheets {

namespace {

// Reads one delimited text sheet and writes it back with a result for its rows. runSheet() makes a
// SheetRun, whose run() turns workbooks away, has detectForm() judge how the text is written, maps
// the header to columns, joins the output and then takes rows one by one: row() gathers the input
// texts, evaluates them and hands record and outcome to the writer. The record, the texts and the
// outcome are reused, so a row has to be finished before the next is read. A long ASCII start
// leaves the encoding open until a later row settles it.
constexpr std::uint64_t rowsBetweenProgress = 4096;
// The most output held while the sheet is ASCII and kovcalc's notes are not.
constexpr std::size_t longestHold = 8 << 20;

} // namespace

// What a spreadsheet program's own file is called, by its first bytes; empty for any other.
std::string workbookKind(std::string_view start)
{
    if (start.substr(0, 8) == "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")
        return "un libro de Excel antiguo (.xls)";
    if (start.substr(0, 4) != "PK\x03\x04")
        return {};
    if (start.find("application/vnd.oasis.opendocument.spreadsheet") != std::string_view::npos)
        return "una hoja de cálculo de LibreOffice (.ods)";
    if (start.find("xl/") != std::string_view::npos
        || start.find("[Content_Types].xml") != std::string_view::npos)
        return "un libro de Excel (.xlsx)";
    return "un archivo comprimido (ZIP)";
}

std::string workbookKindByName(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return {};
    std::string extension(name.substr(dot + 1));
    for (char &c : extension)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (extension == "xls")
        return "un libro de Excel antiguo (.xls)";
    if (extension == "xlsx" || extension == "xlsm")
        return "un libro de Excel (.xlsx)";
    if (extension == "ods")
        return "una hoja de cálculo de LibreOffice (.ods)";
    return {};
}

std::string notATextSheet(std::string_view name, std::string_view kind)
{
    return std::string(name) + ": es " + std::string(kind)
           + ", no una hoja de texto; ábralo y guárdelo como CSV: en LibreOffice Calc, «Guardar "
             "como» con el tipo «Texto CSV (.csv)»; en Excel, «Guardar como» con el tipo «CSV "
             "UTF-8 (delimitado por comas)»";
}

namespace {

bool allBlank(const std::string_view *begin, const std::string_view *end)
{
    for (; begin != end; ++begin)
        if (!kovcore::isBlankText(*begin))
            return false;
    return true;
}

// Puts "; " only between reasons, as the notes do. A string still empty afterwards means that
// nothing stops the row, which row() relies on.
void addReason(std::string &reasons, std::string_view reason)
{
    if (!reasons.empty())
        reasons += "; ";
    reasons += reason;
}

} // namespace

bool addShapeReasonsBefore(const Record &record, const ColumnMap &map, std::string &reasons)
{
    if (record.tooLong) {
        addReason(reasons, "la fila pasa de 1 MiB y no se calcula; se copian las celdas que "
                           "caben");
        return false;
    }
    if (record.strayQuote) {
        addReason(reasons, "unas comillas que se abren en esta fila no se cierran nunca: la "
                           "fila no se calcula y acaba con su línea, y las siguientes se "
                           "leen como filas");
        return false;
    }
    if (record.cells.size() >= map.width)
        return true; // every cell the header names is there: the way of nearly every row
    std::string missing;
    std::size_t missingCount = 0;
    for (std::size_t i = 0; i < inputColumnCount; ++i) {
        if (map.fromKeypoints && measuredFromKeypoints(inputColumns[i].field))
            continue; // measured from the points instead
        if (map.cellOf[i] < record.cells.size() || !inputColumns[i].required)
            continue;
        if (!missing.empty())
            missing += ", ";
        missing += inputColumns[i].name;
        ++missingCount;
    }
    if (missingCount > 0)
        addReason(reasons, (missingCount == 1 ? "falta la celda " : "faltan las celdas ") + missing);
    return true;
}

void addShapeReasonsAfter(const Record &record, const ColumnMap &map, std::string &reasons)
{
    const std::vector<std::string_view> &cells = record.cells;
    if (cells.size() > map.width && !allBlank(cells.data() + map.width, cells.data() + cells.size()))
        addReason(reasons, "la fila tiene " + groupedCount(cells.size()) + " celdas y la cabecera "
                               + groupedCount(map.width)
                               + "; las de más se copian al final de la fila");
    if (record.openQuote)
        addReason(reasons, "unas comillas no se cierran antes del final del archivo");
}

namespace {

// One sheet's run: how it is written, its header mapped to the columns, then its rows one at
// a time, each assembled from its cells, worked out and handed to the writer.
class SheetRun
{
public:
    SheetRun(ByteSource &source, std::string_view name, SheetOutput &output,
             const SheetSettings &settings)
        : source_(source), reader_(source_), name_(name), output_(output), settings_(settings)
    {
    }

    SheetSummary run()
    {
        if (const std::string workbook = workbookKind(source_.rawStart()); !workbook.empty())
            return unusable(notATextSheet(name_, workbook));
        if (looksLikeUtf32(source_.rawStart()))
            return unusable(std::string(name_)
                            + ": está en UTF-32, que kovcalc no lee; guárdelo como UTF-8 (en "
                              "LibreOffice Calc, «Texto CSV» con el juego de caracteres "
                              "«Unicode (UTF-8)») o UTF-16 («Texto Unicode» de Excel)");
        // A copy: reading on moves the bytes in the reader's buffer.
        const std::string start(reader_.peekBytes(sheetSniffBytes));
        sheet_ = detectForm(reader_, start, settings_);
        if (const Encoding from = source_.decodedFrom(); from != Encoding::Utf8) {
            sheet_.encoding = from; // Excel's "Texto Unicode", answered in the same
            sheet_.encodingKnown = true;
        }
        summary_.encoding = sheet_.encoding;
        summary_.separator = sheet_.separator;
        summary_.lineEnd = sheet_.lineEnd;
        const bool headerless = settings_.columnsWithoutHeader.has_value();

        Record header;
        std::vector<std::string> headerTexts; // UTF-8
        std::uint64_t blankLinesBefore = 0;
        if (headerless) {
            headerTexts = *settings_.columnsWithoutHeader;
            Record first;
            if (sheet_.lineEnd == LineEnd::Lf && reader_.peek(sheet_.separator, first))
                sheet_.lineEnd = first.ending();
        } else {
            bool read = reader_.next(header);
            for (; read && header.cells.empty() && !header.tooLong; read = reader_.next(header))
                ++blankLinesBefore;
            if (!read) {
                if (reader_.readError())
                    return unusable(std::string(name_) + ": no se puede leer");
                return unusable(std::string(name_)
                                + ": el archivo está vacío; falta la cabecera con las columnas "
                                + inputColumnList(", ", true));
            }
            if (header.tooLong)
                return unusable(std::string(name_) + ":" + std::to_string(header.row)
                                + ": la cabecera pasa de 1 MiB; no parece la de una hoja de tareas");
            if (sheet_.lineEnd == LineEnd::Lf)
                sheet_.lineEnd = header.ending();
            for (const std::string_view cell : header.cells)
                headerTexts.push_back(asUtf8(cell));
        }

        summary_.lineEnd = sheet_.lineEnd;
        HeaderMapping mapping = mapHeader(headerTexts, headerless);
        if (!mapping.problem.empty()) {
            const std::string why = mapping.lacksColumns && !headerless ? diagnosis(header, start)
                                                                        : std::string();
            if (!why.empty())
                return unusable(std::string(name_) + ": " + why);
            return unusable((headerless ? std::string(name_)
                                        : std::string(name_) + ":" + std::to_string(header.row))
                            + ": " + mapping.problem);
        }
        map_ = std::move(mapping.map);
        summary_.fromKeypoints = map_.fromKeypoints;
        if (const kovcore::Expected<void> joined
            = output_.join(name_, map_, headerTexts, sheet_, headerless, blankLinesBefore);
            !joined)
            return unusable(joined.error());
        writer_ = std::make_unique<RowWriter>(output_, map_, sheet_);

        Record record;
        while (reader_.next(record)) {
            // The first row that is not ASCII settles an encoding the start left open.
            row(sheet_.encodingKnown || !record.highBytes ? record : settleEncoding(record));
            if (summary_.rows % rowsBetweenProgress != 0)
                continue;
            if (output_.writer().failed())
                break; // nowhere to write the rest
            if (settings_.progress)
                settings_.progress(sheet_.encoding == Encoding::Utf16Le
                                           || sheet_.encoding == Encoding::Utf16Be
                                       ? source_.decodedFileBytes()
                                       : reader_.bytesConsumed(),
                                   summary_.rows);
        }
        if (messagesHeld_ > 0)
            report(std::string(name_) + ": " + groupedCount(messagesHeld_)
                   + (messagesHeld_ == 1 ? " fila más sin resultado" : " filas más sin resultado")
                   + "; los motivos están en la columna avisos");
        if (reader_.readError()) {
            report(std::string(name_) + ": error de lectura; el resto del archivo no se leyó");
            summary_.status = SheetSummary::Status::Unusable;
        }
        return summary_;
    }

private:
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
        if (record.line != record.row)
            at += " (línea " + std::to_string(record.line) + ")";
        return at;
    }

    std::string asUtf8(std::string_view cell) const { return cellAsUtf8(cell, sheet_.encoding); }

    // Why a header that lacks columns does: the bytes are not what a sheet is, or the
    // separator given is not the sheet's.
    std::string diagnosis(const Record &header, std::string_view start) const
    {
        if (looksBinary(start))
            return "el archivo no parece una hoja de texto (tiene bytes de control o binarios)";
        if (header.loneCarriageReturn)
            return "las líneas del archivo terminan en CR solo (como en los Mac antiguos); "
                   "guárdelo con finales de línea LF o CRLF";
        if (settings_.separator) {
            for (const char other : candidateSeparators) {
                if (other == *settings_.separator)
                    continue;
                // Each try parses a fresh copy from its beginning, byte-order mark included, so
                // that none depends on what another has consumed.
                MemorySource source{std::string(start)};
                CsvReader again(source);
                again.skipByteOrderMark();
                Record split;
                if (again.peek(other, split) && namedColumns(split) == requiredColumnCount)
                    return "la cabecera no tiene "
                           + std::string(separatorName(*settings_.separator)) + " — ¿se separa con "
                           + std::string(separatorName(other)) + "?";
            }
        }
        return {};
    }

    // The six texts of a row, in UTF-8, into texts_; why the row cannot be worked out into
    // `reasons`.
    void assemble(const Record &record, std::string &reasons)
    {
        const std::vector<std::string_view> &cells = record.cells;
        // A row of the header's cells, whole and closed, has nothing to say of its shape: the
        // way of nearly every row, so the calls are left out for it.
        const bool whole = !record.tooLong && !record.strayQuote && !record.openQuote
                           && cells.size() == map_.width;
        if (!whole && !addShapeReasonsBefore(record, map_, reasons))
            return;
        // The angles a row of photo points gives are put in after, over what this puts there.
        for (std::size_t i = 0; i < inputColumnCount; ++i) {
            const std::size_t cell = map_.cellOf[i];
            if (cell < cells.size()) {
                if (record.highBytes && hasHighBytes(cells[cell])) {
                    valueTexts_[i] = asUtf8(cells[cell]);
                    texts_[i] = valueTexts_[i];
                } else {
                    texts_[i] = cells[cell];
                }
                continue;
            }
            texts_[i] = {};
        }
        if (map_.fromKeypoints)
            measureKeypoints(cells, reasons);
        if (!whole)
            addShapeReasonsAfter(record, map_, reasons);
    }

    // A frame's notes start with the angles its points gave, as they were entered, so that
    // each row says the posture it was worked out for.
    void tellMeasuredAngles(char decimalMark)
    {
        // Written in place into a string kept from row to row, then swapped with the notes:
        // neither allocates once both have grown to a frame's length.
        constexpr std::string_view lead = "medidos";
        std::size_t length = lead.size();
        for (std::size_t a = 0; a < angleTexts_.size(); ++a)
            length += 3 + measuredName(a).size() + angleTexts_[a].size();
        told_.resize(length);
        char *out = told_.data();
        const auto put = [&out](std::string_view text) {
            for (const char c : text)
                *out++ = c;
        };
        put(lead);
        for (std::size_t a = 0; a < angleTexts_.size(); ++a) {
            put(a == 0 ? ": " : "; ");
            put(measuredName(a));
            *out++ = ' ';
            for (const char c : angleTexts_[a])
                *out++ = c == '.' ? decimalMark : c;
        }
        if (!outcome_.notes.empty()) {
            told_ += "; ";
            told_ += outcome_.notes;
        }
        outcome_.notes.swap(told_);
    }

    static constexpr std::string_view measuredName(std::size_t angle)
    {
        return inputColumns[kovcore::indexOf(kovcore::photoAngleFields[angle])].name;
    }

    // The angles' texts of a row of photo points, measured from them.
    void measureKeypoints(const std::vector<std::string_view> &cells, std::string &reasons)
    {
        KeypointTexts points{};
        for (std::size_t k = 0; k < points.size(); ++k)
            points[k] = map_.keypointCell[k] < cells.size() ? cells[map_.keypointCell[k]]
                                                            : std::string_view();
        if (!keypointAngles(points, angleTexts_, reasons))
            return;
        for (std::size_t a = 0; a < angleTexts_.size(); ++a) // kept until the next row
            texts_[kovcore::indexOf(kovcore::photoAngleFields[a])] = angleTexts_[a];
    }

    void row(const Record &record)
    {
        ++summary_.rows;
        const std::vector<std::string_view> &cells = record.cells;
        if (cells.empty() && !record.tooLong) { // an empty line stays one
            ++summary_.blankRows;
            writer_->emptyLine();
            return;
        }
        if (!record.tooLong && !record.openQuote
            && allBlank(cells.data(), cells.data() + cells.size())) {
            ++summary_.blankRows;
            writer_->blank();
            return;
        }

        std::string reasons;
        assemble(record, reasons);
        if (reasons.empty()) {
            evaluator_.evaluate(texts_, output_.form().decimalMark, outcome_);
            if (!outcome_.computed)
                reasons = outcome_.notes;
            else if (map_.fromKeypoints)
                tellMeasuredAngles(output_.form().decimalMark);
        }
        if (reasons.empty()) {
            if (!kovcore::verdictCriterion.isSafe(outcome_.force))
                ++summary_.dangerous;
            if (summary_.peakAt.empty() || outcome_.force > summary_.peakForce) {
                summary_.peakForce = outcome_.force;
                summary_.peakAt = position(record);
            }
        } else {
            outcome_.refuse(reasons);
            ++summary_.rowsWithoutResult;
            summary_.status = SheetSummary::Status::SomeNotComputed;
            if (settings_.rowMessages) {
                if (messagesShown_ < settings_.rowMessageLimit) {
                    ++messagesShown_;
                    report(position(record) + ": " + reasons);
                } else {
                    ++messagesHeld_;
                }
            }
        }
        writer_->write(record, outcome_);
        if (output_.encodingPending() && output_.heldBytes() > longestHold) {
            // An ASCII sheet so long that holding on would cost too much memory: its output
            // is UTF-8, and a later accent is written in it.
            output_.settleEncoding(Encoding::Utf8);
            writer_->settle(sheet_);
        }
    }

    // The first row that is not ASCII decides the sheet's encoding, by its bytes and those
    // read after it; the row to go on with is returned. When those show only bytes that are not
    // UTF-8, more of the sheet is read ahead first, for a UTF-8 character further on: the row
    // is then a copy, as reading moves the bytes its cells stand in.
    const Record &settleEncoding(const Record &record)
    {
        const Record *settled = &record;
        sheet_.encoding
            = encodingFromRecord(record, reader_.bufferedBytes(), reader_.inputEnded());
        if (sheet_.encoding == Encoding::Windows1252 && !reader_.inputEnded()) {
            heldRecord_ = record;
            heldBytes_.clear();
            for (const std::string_view cell : record.cells)
                heldBytes_.append(cell);
            if (!record.tooLong) // a record too long has no bytes of its own kept
                heldBytes_.append(record.raw);
            std::size_t at = 0;
            for (std::string_view &cell : heldRecord_.cells) {
                cell = std::string_view(heldBytes_).substr(at, cell.size());
                at += cell.size();
            }
            heldRecord_.raw = std::string_view(heldBytes_).substr(at);
            settled = &heldRecord_;
            sheet_.encoding = encodingFromRecord(*settled, reader_.peekBytes(2 * maxRecordBytes),
                                                 reader_.inputEnded());
        }
        sheet_.encodingKnown = true;
        summary_.encoding = sheet_.encoding;
        output_.settleEncoding(sheet_.encoding);
        writer_->settle(sheet_);
        return *settled;
    }

    SheetSource source_;
    CsvReader reader_;
    std::string_view name_;
    SheetOutput &output_;
    const SheetSettings &settings_;
    SheetSummary summary_;
    SheetForm sheet_; // how this sheet is written
    ColumnMap map_;
    std::unique_ptr<RowWriter> writer_;
    std::size_t messagesShown_ = 0;
    std::uint64_t messagesHeld_ = 0;
    RowTexts texts_{};
    std::array<std::string, inputColumnCount> valueTexts_;
    std::array<std::string, 3> angleTexts_; // of a row of photo points
    std::string told_;                      // what a frame's notes are made in
    RowEvaluator evaluator_;
    RowOutcome outcome_;
    Record heldRecord_; // the row that settled the encoding, when more had to be read first
    std::string heldBytes_;
};

} // namespace

namespace {

// The first line end of the bytes, outside quotes.
std::optional<LineEnd> firstLineEnd(std::string_view bytes)
{
    bool quoted = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && c == '\n')
            return i > 0 && bytes[i - 1] == '\r' ? LineEnd::CrLf : LineEnd::Lf;
        else if (!quoted && c == '\r' && bytes.substr(i + 1, 2) == "\r\n")
            return LineEnd::CrCrLf;
        else if (!quoted && c == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))
            return LineEnd::Cr;
    }
    return std::nullopt;
}

} // namespace

std::size_t firstHighByte(std::string_view bytes)
{
    // The cast matters where char is signed: the byte C3 would be -61 there and never reach 0x80.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x80)
            return i;
    return std::string_view::npos;
}

Encoding encodingFrom(std::string_view fromFirstHighByte, bool complete)
{
    const Utf8Evidence evidence = utf8Evidence(fromFirstHighByte, complete);
    return evidence.characters > 0 || evidence.strayBytes == 0 ? Encoding::Utf8
                                                                : Encoding::Windows1252;
}

Encoding encodingFromRecord(const Record &record, std::string_view ahead, bool ended)
{
    std::string window;
    if (!record.tooLong) {
        window.assign(record.raw);
    } else {
        for (const std::string_view cell : record.cells)
            window.append(cell);
    }
    window.append(ahead.substr(0, sheetSniffBytes));
    std::string_view judged(window);
    judged.remove_prefix(std::min(firstHighByte(judged), judged.size()));
    const Encoding encoding = encodingFrom(judged, ended && ahead.size() <= sheetSniffBytes);
    if (encoding == Encoding::Utf8 || ahead.size() <= sheetSniffBytes)
        return encoding;
    // Only bytes that are not UTF-8 so far: what else is read already may show it is after all.
    return utf8Evidence(ahead.substr(sheetSniffBytes), ended).characters > 0
               ? Encoding::Utf8
               : Encoding::Windows1252;
}

SheetForm detectForm(CsvReader &reader, std::string_view start, const SheetSettings &settings)
{
    SheetForm form;
    form.byteOrderMark = reader.skipByteOrderMark();
    if (form.byteOrderMark)
        start.remove_prefix(std::min<std::size_t>(3, start.size()));
    if (firstLineEnd(start) == LineEnd::Cr) {
        form.lineEnd = LineEnd::Cr;
        reader.setLineEnd('\r');
    }
    // Excel's "sep=;" line names the separator, and is no row of the sheet.
    std::optional<char> named;
    const std::string_view lineEnd = lineEndText(form.lineEnd == LineEnd::Cr ? LineEnd::Cr
                                                                             : LineEnd::Lf);
    if (start.size() >= 5 && (start.substr(0, 4) == "sep=" || start.substr(0, 4) == "SEP=")
        && (start[4] == ',' || start[4] == ';' || start[4] == '\t' || start[4] == '|')) {
        std::size_t length = 5;
        if (start.substr(length, 1) == "\r" && start.substr(length + 1, 1) == "\n")
            ++length;
        if (start.substr(length, 1) == lineEnd) {
            named = start[4];
            form.separatorLine = true;
            reader.skipLine(length + 1);
        }
    }
    // One encoding for the whole sheet, chosen at its first byte that is not ASCII: UTF-8 when
    // what follows it reads as UTF-8, else Windows-1252.
    const bool wholeInput = start.size() < sheetSniffBytes - (form.byteOrderMark ? 3 : 0);
    const std::size_t firstHigh = firstHighByte(start);
    if (settings.encoding)
        form.encoding = *settings.encoding;
    else if (settings.columnsWithoutHeader || form.byteOrderMark)
        form.encoding = Encoding::Utf8;
    else if (firstHigh != std::string_view::npos) {
        form.encoding = encodingFrom(start.substr(firstHigh), wholeInput);
        if (form.encoding == Encoding::Windows1252 && !wholeInput) {
            // Only bytes that are not UTF-8 so far: the sheet further on may show it is after
            // all; as far ahead as the reader holds, which is read next anyway.
            const std::string_view ahead = reader.peekBytes(2 * maxRecordBytes);
            if (ahead.size() > start.size()
                && utf8Evidence(ahead.substr(start.size()), ahead.size() < 2 * maxRecordBytes)
                           .characters
                       > 0)
                form.encoding = Encoding::Utf8;
        }
    }
    else if (wholeInput)
        form.encoding = Encoding::Utf8;
    else
        form.encodingKnown = false; // not yet: ASCII so far
    if (settings.separator)
        form.separator = *settings.separator;
    else if (named)
        form.separator = *named;
    else if (settings.columnsWithoutHeader)
        form.separator = detectFromRow(reader, settings.columnsWithoutHeader->size());
    else
        form.separator = detectFromHeader(reader);
    reader.setSeparator(form.separator);
    form.valueMark = form.separator == ';' ? ',' : '.';
    form.decimalMark = settings.decimalMark.value_or(form.valueMark);
    return form;
}

SheetSummary runSheet(ByteSource &source, std::string_view name, SheetOutput &output,
                      const SheetSettings &settings)
{
    // A new SheetRun for each sheet starts its counts and reused texts afresh; the references it
    // holds need to last only for this call.
    return SheetRun(source, name, output, settings).run();
}

} // namespace kovsheets
