// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// The rows of a sheet as Abrir caso lists them: tarea, fecha, the force or why there is none.
// A list of a million rows is kept in eight bytes a row and its texts, not as the rows' cells;
// the row chosen is read again, whole, from the sheet.
#pragma once

#include "entry/expected.hpp"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Kept free of the sheet headers, so that a Qt unit (whose "slots" is a keyword) may include it.
namespace kovsheets {
class ByteSource;
struct CaseRow;
} // namespace kovsheets

namespace kovcase {

class ListedRows
{
public:
    // Every row of the sheet as readCaseSheet() gives them, read a row at a time.
    static kovcore::Expected<ListedRows> read(kovsheets::ByteSource &source, std::string_view name);

    std::size_t size() const { return forces.size(); }
    std::string_view task(std::size_t i) const { return text(i, 0); }
    std::string_view date(std::size_t i) const { return text(i, 1); }
    // The force, when the row has a result; else reason() says why it has none.
    std::optional<double> force(std::size_t i) const;
    std::string_view reason(std::size_t i) const { return text(i, 2); }
    // Where it stands in the sheet, as a spreadsheet numbers it.
    std::uint64_t row(std::size_t i) const;

    // The listed row `i` read whole from the sheet again; the reason when the sheet has
    // changed since it was listed and that row no longer shows as it was listed (its tarea,
    // its fecha, its force or why it has none).
    kovcore::Expected<kovsheets::CaseRow> reread(kovsheets::ByteSource &source,
                                                  std::string_view name, std::size_t i) const;

private:
    void add(const kovsheets::CaseRow &row);
    std::string_view text(std::size_t i, int which) const;

    // A sheet of six values alone has a row every 30 bytes: each row keeps its force and its
    // texts, each after its length, and little else.
    static constexpr std::size_t rowsAnchored = 16;
    std::deque<double> forces; // NaN for a row without a result; in pieces, never two copies
    std::vector<std::string> blocks;               // the rows' texts, one after another
    std::vector<std::size_t> firstInBlock;         // the first row whose texts each block holds
    std::vector<std::uint32_t> anchors;            // where every 16th row's texts start
    // A row's number is its place in the list plus a step that changes at blank lines and
    // cells across lines: each change, from which row and to what.
    std::vector<std::pair<std::size_t, std::uint64_t>> steps;
};

} // namespace kovcase
