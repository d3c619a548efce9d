// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "case/listed_rows.hpp"

#include "case/rows.hpp"
#include "model/case_details.hpp"
#include "sheets/cases.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kovcase {

namespace {

constexpr std::string_view dateColumn = kovcore::detailRuleOf(&kovcore::CaseDetails::date).column;
constexpr std::size_t blockBytes = std::size_t{1} << 20;

void appendLength(std::string &out, std::size_t size)
{
    do {
        const auto low = static_cast<unsigned char>(size & 0x7F);
        size >>= 7;
        out += static_cast<char>(size ? low | 0x80 : low);
    } while (size);
}

std::size_t lengthAt(std::string_view in, std::size_t &at)
{
    std::size_t size = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(in[at++]);
        size |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return size;
    }
}

} // namespace

kovcore::Expected<ListedRows> ListedRows::read(kovsheets::ByteSource &source, std::string_view name)
{
    ListedRows list;
    kovsheets::CaseSheet sheet;
    kovsheets::CaseRowWants wants;
    wants.heaviestSafe = false; // the list shows the force alone
    const kovcore::Expected<void> read = kovsheets::forEachCaseRow(
        source, name, sheet, [&list](kovsheets::CaseRow &row) { list.add(row); }, wants);
    if (!read)
        return kovcore::unexpected(read.error());
    return list;
}

void ListedRows::add(const kovsheets::CaseRow &row)
{
    const std::string_view texts[3] = {row.cell(kovcore::taskColumn), row.cell(dateColumn),
                                       row.outcome.computed ? std::string_view()
                                                            : std::string_view(row.outcome.notes)};
    std::size_t size = 0;
    for (const std::string_view text : texts)
        size += text.size() + 10;
    if (blocks.empty() || blocks.back().capacity() - blocks.back().size() < size)
        blocks.emplace_back().reserve(std::max(size, blockBytes));
    std::string &block = blocks.back();
    Row listed{};
    listed.row = row.row & ((std::uint64_t{1} << 40) - 1);
    listed.block = (blocks.size() - 1) & ((std::size_t{1} << 24) - 1);
    listed.at = static_cast<std::uint32_t>(block.size());
    listed.hash = static_cast<std::uint32_t>(rowHash(row));
    listed.force = row.outcome.computed ? row.outcome.force
                                        : std::numeric_limits<double>::quiet_NaN();
    for (const std::string_view text : texts) {
        appendLength(block, text.size());
        block += text;
    }
    rows.push_back(listed);
}

std::string_view ListedRows::text(std::size_t i, int which) const
{
    const std::string &block = blocks[rows[i].block];
    std::size_t at = rows[i].at;
    for (;; --which) {
        const std::size_t size = lengthAt(block, at);
        if (which == 0)
            return std::string_view(block).substr(at, size);
        at += size;
    }
}

std::optional<double> ListedRows::force(std::size_t i) const
{
    if (std::isnan(rows[i].force))
        return std::nullopt;
    return rows[i].force;
}

kovcore::Expected<kovsheets::CaseRow> ListedRows::reread(kovsheets::ByteSource &source,
                                                         std::string_view name,
                                                         std::size_t i) const
{
    const std::string task(this->task(i));
    kovsheets::CaseSheet sheet;
    kovsheets::CaseRowWants wants;
    wants.task = task;
    wants.lastRow = row(i);
    std::optional<kovsheets::CaseRow> found;
    const kovcore::Expected<void> read = kovsheets::forEachCaseRow(
        source, name, sheet,
        [&](kovsheets::CaseRow &row) {
            if (row.row == rows[i].row)
                found = std::move(row);
        },
        wants);
    if (!read)
        return kovcore::unexpected(read.error());
    if (!found || static_cast<std::uint32_t>(rowHash(*found)) != rows[i].hash)
        return kovcore::unexpected(std::string(name) + ":" + std::to_string(row(i))
                                   + ": la hoja ha cambiado desde que se leyó; ábrala de nuevo");
    return std::move(*found);
}

} // namespace kovcase
