// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// The rows of a sheet as Abrir caso lists them: tarea, fecha, the force or why there is none.
// A list of a million rows is kept in a few dozen bytes a row, not as the rows' cells; the row
// chosen is read again, whole, from the sheet.
#pragma once

#include "entry/expected.hpp"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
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

    std::size_t size() const { return rows.size(); }
    std::string_view task(std::size_t i) const { return text(i, 0); }
    std::string_view date(std::size_t i) const { return text(i, 1); }
    // The force, when the row has a result; else reason() says why it has none.
    std::optional<double> force(std::size_t i) const;
    std::string_view reason(std::size_t i) const { return text(i, 2); }
    // Where it stands in the sheet, as a spreadsheet numbers it.
    std::uint64_t row(std::size_t i) const { return rows[i].row; }

    // The listed row `i` read whole from the sheet again; the reason when the sheet has
    // changed since it was listed and no longer has that row as it was.
    kovcore::Expected<kovsheets::CaseRow> reread(kovsheets::ByteSource &source,
                                                  std::string_view name, std::size_t i) const;

private:
    struct Row
    {
        std::uint64_t row : 40;
        std::uint64_t block : 24; // of the texts
        std::uint32_t at;         // in the block: the texts, each after its length
        std::uint32_t hash;       // part of rowHash(), to tell the row read again is the same
        double force;             // NaN when the row has no result
    };

    void add(const kovsheets::CaseRow &row);
    std::string_view text(std::size_t i, int which) const;

    std::deque<Row> rows; // in pieces, so that growing never holds two copies
    std::vector<std::string> blocks;
};

} // namespace kovcase
