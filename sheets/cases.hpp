// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

// Cases kept in a sheet: how the form saves one assessment as a row of a kovcalc sheet and
// opens the rows of one. A case is its cells by column name (the six values and the details
// the user gave: empresa, puesto, tarea, …); the results are worked out from the six, never
// read back. A sheet is appended to in its own form, the one readCaseSheet() found:
//
//     kovcore::Expected<CaseSheet> sheet = readCaseSheet(source, "tareas.csv");
//     std::string bytes = rowToAppend(*sheet, {{"tarea", "A-05"}, {"peso", "70"}, …});
//     // append `bytes` to the file: the sheet's separator, decimal mark, encoding, line end
//
// and a new sheet is begun with newCaseSheet(). The texts given and returned are UTF-8.

#include "entry/expected.hpp"
#include "sheets/csv.hpp"
#include "sheets/output.hpp"
#include "sheets/row.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kovsheets {

// A case's cells: column name and text, in order.
using CaseCells = std::vector<std::pair<std::string, std::string>>;

struct CaseRow
{
    std::uint64_t row = 0; // as a spreadsheet numbers it, the header being row 1
    CaseCells cells;       // by the header's names, result columns left out
    RowOutcome outcome;    // worked out from the six as kovcalc works a row out

    // The cell of the column a header would name so ("Peso (kg)" finds "peso"); empty when
    // the row has none.
    std::string_view cell(std::string_view column) const;
};

struct CaseSheet
{
    SheetForm form;
    std::vector<std::string> header; // UTF-8
    std::vector<CaseRow> rows;       // blank rows left out
    bool endsWithLineEnd = true;     // an append starts with one when not
};

// Reads a whole sheet (a case sheet is small). The reason as kovcalc gives it when it is not a
// sheet of the six values.
kovcore::Expected<CaseSheet> readCaseSheet(ByteSource &source, std::string_view name);

// What a reading one row at a time needs of the rows: the less, the quicker.
struct CaseRowWants
{
    // Only the rows of this tarea (as CaseRow::cell() has it); the others are passed over
    // before their cells are made or worked out.
    std::optional<std::string_view> task;
    // The heaviest safe object in each outcome, which takes most of a row's time.
    bool heaviestSafe = true;
    // The reading stops after the row of this number (and sheet.endsWithLineEnd is not known).
    std::optional<std::uint64_t> lastRow;
};

// The same reading one row at a time, for sheets too long to hold whole: `sheet` gets the
// sheet's form and header, and `each` every row as it is read (sheet.rows stays as it was),
// those `wants` asks for. The reason where readCaseSheet() gives none.
kovcore::Expected<void> forEachCaseRow(ByteSource &source, std::string_view name, CaseSheet &sheet,
                                       const std::function<void(CaseRow &)> &each,
                                       const CaseRowWants &wants = {});

// The bytes that, appended to the sheet's file, make one more row of it: each of the sheet's
// columns filled from the cell `cells` names it by (as a header would name it), the result
// columns it has with the case's results, the rest empty; in the sheet's separator, decimal
// mark, encoding and line end. Cells whose column the sheet lacks are not written; their
// names go to `unplaced` when given.
std::string rowToAppend(const CaseSheet &sheet, const CaseCells &cells,
                        std::vector<std::string> *unplaced = nullptr);

// A new sheet holding one case: a header of the cells' columns and the result columns, and its
// row, in `form` (by default what a Spanish spreadsheet opens: semicolons, decimal commas,
// UTF-8 with a byte-order mark, CR LF).
std::string newCaseSheet(const CaseCells &cells,
                         const SheetForm &form = {';', LineEnd::CrLf, true, false, ',', ',',
                                                  Encoding::Utf8});

} // namespace kovsheets
