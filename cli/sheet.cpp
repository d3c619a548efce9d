// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "cli/sheet.hpp"

#include "cli/assessment.hpp"
#include "cli/memory_io.hpp"
#include "model/result.hpp"
#include "model/safety.hpp"

#include <array>
#include <charconv>
#include <cstddef>
#include <string>
#include <vector>

namespace kovcli {

namespace {

constexpr std::uint64_t rowsBetweenProgress = 4096;
constexpr std::size_t noColumn = static_cast<std::size_t>(-1);

std::string columnName(std::string_view cell)
{
    const std::size_t begin = cell.find_first_not_of(" \t");
    if (begin == std::string_view::npos)
        return {};
    cell = cell.substr(begin, cell.find_last_not_of(" \t") + 1 - begin);
    std::string name(cell);
    for (char &c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return name;
}

std::size_t columnIndex(std::string_view name)
{
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name == name)
            return i;
    return noColumn;
}

// The header's cells split naively (quotes only keep a separator inside a cell), enough to
// judge a separator.
std::size_t namedColumns(std::string_view line, char separator, std::size_t &cells)
{
    std::array<bool, columns.size()> seen{};
    std::string cell;
    bool inQuotes = false;
    cells = 0;
    const auto finish = [&] {
        const std::size_t index = columnIndex(columnName(cell));
        if (index != noColumn)
            seen[index] = true;
        cell.clear();
        ++cells;
    };
    for (const char c : line) {
        if (c == '"')
            inQuotes = !inQuotes;
        else if (c == separator && !inQuotes)
            finish();
        else if (c != '\r')
            cell += c;
    }
    finish();
    std::size_t named = 0;
    for (const bool s : seen)
        named += s ? 1 : 0;
    return named;
}

bool isBlankTail(const std::vector<std::string_view> &cells, std::size_t from)
{
    for (std::size_t i = from; i < cells.size(); ++i)
        if (!cells[i].empty())
            return false;
    return true;
}

void addReason(std::string &reasons, std::string_view reason)
{
    if (!reasons.empty())
        reasons += "; ";
    reasons += reason;
}

} // namespace

char detectSeparator(std::string_view headerLine)
{
    char best = ',';
    std::size_t bestNamed = 0;
    std::size_t bestCells = 0;
    for (const char separator : {',', ';', '\t'}) {
        std::size_t cells = 0;
        const std::size_t named = namedColumns(headerLine, separator, cells);
        if (named > bestNamed || (named == bestNamed && cells > bestCells)) {
            best = separator;
            bestNamed = named;
            bestCells = cells;
        }
    }
    return best;
}

// One sheet's run: its header, then its rows one at a time.
class SheetRun
{
public:
    SheetRun(ByteSource &source, std::string_view name, SheetOutput &output,
             const SheetSettings &settings)
        : reader_(source), name_(name), output_(output), settings_(settings)
    {
    }

    SheetSummary run()
    {
        const bool byteOrderMark = reader_.skipByteOrderMark();
        const std::string_view firstLine = reader_.peekFirstLine();
        const char separator = settings_.separator.value_or(detectSeparator(firstLine));
        reader_.setSeparator(separator);
        summary_.separator = separator;

        Record header;
        if (!reader_.next(header)) {
            if (reader_.readError())
                return unusable(std::string(name_) + ": no se puede leer");
            return unusable(std::string(name_)
                            + ": el archivo está vacío; falta la cabecera con las columnas "
                            + requiredList());
        }
        if (header.tooLong)
            return unusable(std::string(name_) + ":1: la cabecera pasa de 1 MiB");
        if (!mapColumns(header))
            return summary_;

        writeHeader(header, separator, byteOrderMark);
        Record record;
        while (reader_.next(record)) {
            row(record);
            if (settings_.progress && summary_.rows % rowsBetweenProgress == 0)
                settings_.progress(reader_.bytesConsumed(), summary_.rows);
        }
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

    static std::string requiredList()
    {
        std::string list;
        for (const Column &column : columns) {
            if (!list.empty())
                list += ", ";
            list += column.name;
        }
        return list;
    }

    bool mapColumns(const Record &header)
    {
        columnOf_.fill(noColumn);
        width_ = header.cells.size();
        for (std::size_t cell = 0; cell < width_; ++cell) {
            const std::size_t index = columnIndex(columnName(header.cells[cell]));
            if (index == noColumn)
                continue;
            if (columnOf_[index] != noColumn) {
                unusable(std::string(name_) + ":" + std::to_string(header.line) + ": la columna "
                         + std::string(columns[index].name)
                         + " aparece más de una vez en la cabecera");
                return false;
            }
            columnOf_[index] = cell;
        }
        std::string missing;
        std::size_t missingCount = 0;
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (columnOf_[i] == noColumn) {
                if (!missing.empty())
                    missing += ", ";
                missing += columns[i].name;
                ++missingCount;
            }
        if (missingCount > 0) {
            unusable(std::string(name_) + ":" + std::to_string(header.line)
                     + (missingCount == 1 ? ": a la cabecera le falta la columna "
                                          : ": a la cabecera le faltan las columnas ")
                     + missing);
            return false;
        }
        return true;
    }

    void writeHeader(const Record &header, char separator, bool byteOrderMark)
    {
        CsvWriter &writer = output_.writer_;
        writer.setFormat(separator, header.crlf);
        // The header as it will be written, to compare with the one written before.
        StringSink text;
        CsvWriter headerWriter(text, separator, header.crlf);
        for (const std::string_view cell : header.cells)
            headerWriter.cell(cell);
        for (const std::string_view column : resultColumns)
            headerWriter.cell(column);
        headerWriter.endRecord();
        headerWriter.flush();

        if (!output_.started_ && byteOrderMark)
            writer.raw("\xEF\xBB\xBF");
        if (!output_.started_ || text.bytes != output_.lastHeader_)
            writer.raw(text.bytes);
        output_.started_ = true;
        output_.lastHeader_ = std::move(text.bytes);
    }

    void row(const Record &record)
    {
        ++summary_.rows;
        std::string reasons;
        const std::vector<std::string_view> &cells = record.cells;
        if (record.tooLong) {
            addReason(reasons, "la fila pasa de 1 MiB y no se leyó");
        } else {
            std::string missing;
            std::size_t missingCount = 0;
            for (std::size_t i = 0; i < columns.size(); ++i) {
                if (columnOf_[i] < cells.size()) {
                    texts_[i] = cells[columnOf_[i]];
                    continue;
                }
                texts_[i] = {};
                if (!missing.empty())
                    missing += ", ";
                missing += columns[i].name;
                ++missingCount;
            }
            if (missingCount > 0)
                addReason(reasons,
                          (missingCount == 1 ? "falta la celda " : "faltan las celdas ") + missing);
            if (cells.size() > width_ && !isBlankTail(cells, width_))
                addReason(reasons, "la fila tiene " + std::to_string(cells.size())
                                       + " celdas y la cabecera " + std::to_string(width_)
                                       + "; las de más no se copian");
            if (record.openQuote)
                addReason(reasons, "unas comillas no se cierran antes del final del archivo");
        }
        if (reasons.empty()) {
            assess(texts_, outcome_);
            if (!outcome_.computed)
                reasons = outcome_.notes;
        }

        CsvWriter &writer = output_.writer_;
        if (record.plain && cells.size() == width_)
            writer.joinedCells(record.raw);
        else
            for (std::size_t i = 0; i < width_; ++i)
                writer.cell(i < cells.size() ? cells[i] : std::string_view{});
        if (reasons.empty()) {
            writer.resultCell(kovcore::resultText(outcome_.force));
            char newtons[24];
            const auto end = std::to_chars(newtons, newtons + sizeof newtons, outcome_.newtons).ptr;
            writer.resultCell({newtons, static_cast<std::size_t>(end - newtons)});
            writer.resultCell(kovcore::verdictFor(outcome_.force).text);
            if (outcome_.heaviestSafeHundredths)
                writer.resultCell(kovcore::hundredthsText(*outcome_.heaviestSafeHundredths));
            else
                writer.resultCell({});
            writer.cell(outcome_.notes);
        } else {
            ++summary_.rowsWithoutResult;
            summary_.status = SheetSummary::Status::SomeNotComputed;
            for (int i = 0; i < 4; ++i)
                writer.cell({});
            writer.cell(reasons);
            report(std::string(name_) + ":" + std::to_string(record.line) + ": " + reasons);
        }
        writer.endRecord();
    }

    CsvReader reader_;
    std::string_view name_;
    SheetOutput &output_;
    const SheetSettings &settings_;
    SheetSummary summary_;
    std::array<std::size_t, columns.size()> columnOf_{};
    std::size_t width_ = 0;
    std::array<std::string_view, columns.size()> texts_{};
    Outcome outcome_;
};

SheetSummary runSheet(ByteSource &source, std::string_view name, SheetOutput &output,
                      const SheetSettings &settings)
{
    return SheetRun(source, name, output, settings).run();
}

} // namespace kovcli
