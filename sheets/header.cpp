// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "sheets/header.hpp"

#include "entry/text.hpp"
#include "model/photo_angles.hpp"
#include "sheets/memory_io.hpp"
#include "sheets/row.hpp"

namespace kovsheets {

namespace {

// What a header cell is.
struct HeaderCell
{
    // The kind says which table `index` points into: inputColumns for Value, outputColumns for
    // Result. For Other it is a plain 0 that means nothing.
    enum class Kind { Value, Result, Other };
    Kind kind;
    std::size_t index; // the field's, or the result column's
};

// Input names are tried first, so a name known to both tables is a value. Photo point columns come
// out as Other here; mapHeader looks for them afterwards.
HeaderCell classifyHeaderCell(std::string_view utf8)
{
    if (const std::optional<kovcore::Field> field = inputFieldNamed(utf8))
        return {HeaderCell::Kind::Value, kovcore::indexOf(*field)};
    if (const std::optional<std::size_t> result = outputColumnNamed(utf8))
        return {HeaderCell::Kind::Result, *result};
    return {HeaderCell::Kind::Other, 0};
}

// With any of the joints' points in the header, the sheet gives points instead of angles: all
// eight, and the plumb line's four or none; never the angles as well.
std::optional<std::string> mapKeypoints(ColumnMap &map)
{
    // Gathered while counting, as whether a missing column is a fault is known only once another
    // of the joints' columns has turned up.
    std::string missing;
    std::size_t given = 0;
    for (std::size_t i = 0; i < jointKeypointCount; ++i) {
        if (map.keypointCell[i] != noColumn) {
            ++given;
        } else {
            missing += (missing.empty() ? "" : ", ") + std::string(keypointColumns[i]);
        }
    }
    // An ordinary sheet of angles ends here, before the plumb line's columns are looked at.
    if (given == 0)
        return std::nullopt;
    if (given < jointKeypointCount)
        return "a la cabecera le faltan columnas de los puntos de la foto: " + missing;
    std::size_t plumb = 0;
    for (std::size_t i = jointKeypointCount; i < keypointColumnCount; ++i)
        plumb += map.keypointCell[i] != noColumn ? 1 : 0;
    if (plumb != 0 && plumb != keypointColumnCount - jointKeypointCount)
        return std::string("la plomada necesita sus cuatro columnas: plomada1_x, plomada1_y, "
                           "plomada2_x y plomada2_y");
    // Both sources for one angle could disagree, so the first angle column found beside the points
    // refuses the header. Values that are not measured from the points may have their columns.
    for (std::size_t i = 0; i < inputColumnCount; ++i)
        if (map.cellOf[i] != noColumn && measuredFromKeypoints(inputColumns[i].field))
            return "la cabecera da a la vez los puntos de la foto y " + std::string(inputColumns[i].name)
                   + "; deje solo unos u otro";
    // Set only after the checks above have passed; mapHeader relies on it to stop asking for the
    // angle columns.
    map.fromKeypoints = true;
    return std::nullopt;
}

} // namespace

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

std::size_t namedColumns(const Record &header)
{
    // One flag for each field rather than a running count, so a name written twice counts once. A
    // field that is not required leaves its flag false.
    std::array<bool, inputColumnCount> seen{};
    for (const std::string_view cell : header.cells)
        if (const std::optional<kovcore::Field> field = inputFieldNamed(cell))
            seen[kovcore::indexOf(*field)] = inputColumns[kovcore::indexOf(*field)].required;
    std::size_t named = 0;
    for (const bool s : seen)
        named += s ? 1 : 0;
    return named;
}

// The separator whose split of the first record names most of the six, then gives most cells.
char detectFromHeader(CsvReader &reader)
{
    // Comma is the answer when nothing can be read or nothing does better. Later candidates must
    // be strictly better, so a tie stays with the earlier one. For "a;b;c", with no known name,
    // comma gives one cell, semicolon three and tab one: semicolon wins.
    char best = ',';
    std::size_t bestNamed = 0;
    std::size_t bestCells = 0;
    Record header;
    for (const char separator : candidateSeparators) {
        // Peeking leaves the record in the reader, so each candidate splits the same one and the
        // caller can still read it.
        if (!reader.peek(separator, header))
            return best;
        const std::size_t named = namedColumns(header);
        if (named > bestNamed || (named == bestNamed && header.cells.size() > bestCells)) {
            best = separator;
            bestNamed = named;
            bestCells = header.cells.size();
        }
    }
    return best;
}

char detectFromRow(CsvReader &reader, std::size_t columns)
{
    char best = ',';
    std::size_t bestCells = 0;
    Record row;
    for (const char separator : candidateSeparators) {
        if (!reader.peek(separator, row))
            return best;
        // An exact count ends the search at once. With three columns, "1,5;2;3" gives two cells by
        // comma and three by semicolon, so semicolon is returned.
        if (row.cells.size() == columns)
            return separator;
        if (row.cells.size() > bestCells) {
            best = separator;
            bestCells = row.cells.size();
        }
    }
    return best;
}

char detectSeparator(std::string_view headerLine)
{
    // The line is put behind a source so that the same reader and the same choice serve a lone
    // line and a whole sheet.
    MemorySource source{std::string(headerLine)};
    CsvReader reader(source);
    return detectFromHeader(reader);
}

// Sorts the cells one by one, then checks the header as a whole: repeated values, photo points,
// missing columns. The first problem found is returned at once, with the map filled only as far as
// it got, so `problem` must be looked at before the map is used.
HeaderMapping mapHeader(const std::vector<std::string> &texts, bool headerless)
{
    HeaderMapping mapping;
    ColumnMap &map = mapping.map;
    // Zero is a real cell, the first, so absence needs its own mark before anything is mapped.
    map.cellOf.fill(noColumn);
    map.keypointCell.fill(noColumn);
    map.width = texts.size();
    std::array<std::vector<std::string>, inputColumnCount> namings;
    for (std::size_t cell = 0; cell < map.width; ++cell) {
        const HeaderCell what = classifyHeaderCell(texts[cell]);
        switch (what.kind) {
        case HeaderCell::Kind::Value:
            // A unit that does not fit the field stops the mapping here, before the column can be
            // taken for the value.
            if (std::string unit = headerUnitProblem(texts[cell], inputColumns[what.index].field);
                !unit.empty()) {
                mapping.problem = std::move(unit);
                return mapping;
            }
            // Each spelling is kept, not just a count, so that the message after the loop can
            // quote the repeated headers as the user wrote them.
            namings[what.index].push_back(texts[cell]);
            if (map.cellOf[what.index] == noColumn)
                map.cellOf[what.index] = cell;
            // `valueOfCarried`, `carried` and `keys` run in parallel: each carried cell adds one
            // entry to all three, here and in the Other case. The key uses the table's name for
            // the column, so two sheets that spell it differently still match.
            map.valueOfCarried.push_back(what.index);
            map.carried.push_back(cell);
            map.keys.push_back("=" + std::string(inputColumns[what.index].name));
            break;
        case HeaderCell::Kind::Result:
            // Result columns are noted apart and not carried.
            map.resultCells.push_back({cell, what.index});
            break;
        case HeaderCell::Kind::Other: {
            if (const std::optional<std::size_t> keypoint = keypointColumnNamed(texts[cell])) {
                // A point's column named twice is refused on the spot, as nothing would say which
                // of the two cells to read.
                if (map.keypointCell[*keypoint] != noColumn) {
                    mapping.problem = "dos columnas nombran "
                                      + std::string(*keypoint == facingColumnIndex
                                                        ? facingColumnName
                                                        : keypointColumns[*keypoint])
                                      + "; deje solo una";
                    return mapping;
                }
                map.keypointCell[*keypoint] = cell;
            }
            // Point columns come through here too: they are carried like the user's own and hold
            // no value directly.
            map.valueOfCarried.push_back(noColumn);
            map.carried.push_back(cell);
            const std::string key = headerKey(texts[cell]);
            // A header that normalises to nothing keeps its trimmed text as key, so that such
            // columns can still be told apart.
            map.keys.push_back(key.empty() ? std::string(kovcore::trimmed(texts[cell])) : key);
            break;
        }
        }
    }
    for (std::size_t i = 0; i < inputColumnCount; ++i)
        if (namings[i].size() > 1) {
            std::string list;
            // Two names are joined as "A y B", three as "A, B y C".
            for (std::size_t k = 0; k < namings[i].size(); ++k)
                list += (k == 0                       ? ""
                         : k + 1 == namings[i].size() ? " y "
                                                      : ", ")
                        + quoted(namings[i][k]);
            mapping.problem = "las columnas " + list
                              + (namings[i].size() == 2 ? " nombran las dos " : " nombran todas ")
                              + std::string(inputColumns[i].name) + "; deje solo una";
            return mapping;
        }
    std::string missing;
    std::size_t missingCount = 0;
    // Must run before the search for missing columns, which reads `fromKeypoints` to excuse the
    // angles that the points will give.
    if (const std::optional<std::string> problem = mapKeypoints(map)) {
        mapping.problem = *problem;
        return mapping;
    }
    for (std::size_t i = 0; i < inputColumnCount; ++i)
        if (map.cellOf[i] == noColumn && inputColumns[i].required
            && !(map.fromKeypoints && measuredFromKeypoints(inputColumns[i].field))) {
            if (!missing.empty())
                missing += ", ";
            missing += inputColumns[i].name;
            ++missingCount;
        }
    if (missingCount > 0) {
        // Set for this problem alone; the earlier returns leave it false, even the one for missing
        // point columns.
        mapping.lacksColumns = true;
        mapping.problem = std::string(headerless ? "a --columnas" : "a la cabecera")
                          + (missingCount == 1 ? " le falta la columna " : " le faltan las columnas ")
                          + missing;
    }
    return mapping;
}

std::string headerLine(const std::vector<std::string> &texts, char separator)
{
    std::string line;
    for (const std::string &text : texts) {
        // The one-character view points at the parameter, which lives for the whole call.
        if (!line.empty())
            line += separator == '\t' ? std::string_view(" ") : std::string_view(&separator, 1);
        line += text;
    }
    return line.size() > 120 ? line.substr(0, 117) + "…" : line;
}

} // namespace kovsheets
