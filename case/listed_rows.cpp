// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "case/listed_rows.hpp"

#include "model/case_details.hpp"
#include "sheets/cases.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kovcase {

namespace {

constexpr std::string_view dateColumn = kovcore::detailRuleOf(&kovcore::CaseDetails::date).column;
constexpr std::size_t blockBytes = std::size_t{1} << 20;

// Writes the size seven bits at a time, lowest group first, with the top bit set on each byte that
// has another after it: 5 is the single byte 0x05, 300 becomes 0xAC 0x02. The loop runs once even
// for 0, so an empty text still has its length byte.
void appendLength(std::string &out, std::size_t size)
{
    do {
        const auto low = static_cast<unsigned char>(size & 0x7F);
        size >>= 7;
        out += static_cast<char>(size ? low | 0x80 : low);
    } while (size);
}

// The reverse of appendLength(). `at` must stand on the first byte of a length, and is left on the
// byte after it, where the text itself begins.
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
    // A read that fails part way gives only its error; the rows listed so far are dropped.
    if (!read)
        return kovcore::unexpected(read.error());
    return list;
}

void ListedRows::add(const kovsheets::CaseRow &row)
{
    // text() counts by this order: 0 the task, 1 the date, 2 the reason. A row with a result
    // stores an empty reason, so every row has three texts and can be stepped over alike.
    const std::string_view texts[3] = {row.cell(kovcore::taskColumn), row.cell(dateColumn),
                                       row.outcome.computed ? std::string_view()
                                                            : std::string_view(row.outcome.notes)};
    std::size_t size = 0;
    // Ten bytes is the longest length appendLength() writes for a 64-bit size, seven bits to a
    // byte.
    for (const std::string_view text : texts)
        size += text.size() + 10;
    const std::size_t i = forces.size();
    // A row's texts are never split between blocks, and a block takes only what fits in its
    // reserve, so a full one is not copied to grow. A row larger than blockBytes gets a block
    // reserved to its own size.
    if (blocks.empty() || blocks.back().capacity() - blocks.back().size() < size) {
        blocks.emplace_back().reserve(std::max(size, blockBytes));
        firstInBlock.push_back(i);
    }
    std::string &block = blocks.back();
    if (i % rowsAnchored == 0)
        anchors.push_back(static_cast<std::uint32_t>(block.size())); // under blockBytes, or 0
    // Rows 2, 3, 4 of the sheet all give step 2 and share one entry, {0, 2}. If a blank line then
    // puts the fourth at 6, its step is 3 and {3, 3} is added.
    const std::uint64_t step = row.row - i;
    if (steps.empty() || steps.back().second != step)
        steps.emplace_back(i, step);
    forces.push_back(row.outcome.computed ? row.outcome.force
                                          : std::numeric_limits<double>::quiet_NaN());
    for (const std::string_view text : texts) {
        appendLength(block, text.size());
        block += text;
    }
}

std::uint64_t ListedRows::row(std::size_t i) const
{
    // The change in force is the last one at or before `i`: with {0, 2} and {3, 3}, place 4 is row
    // 7. The first row added always records a change at 0, so there is one to step back to for any
    // listed row.
    const auto after = std::upper_bound(
        steps.begin(), steps.end(), i,
        [](std::size_t at, const std::pair<std::size_t, std::uint64_t> &s) { return at < s.first; });
    return i + std::prev(after)->second;
}

std::string_view ListedRows::text(std::size_t i, int which) const
{
    const auto after = std::upper_bound(firstInBlock.begin(), firstInBlock.end(), i);
    const std::size_t block = static_cast<std::size_t>(after - firstInBlock.begin()) - 1;
    const std::string_view texts = blocks[block];
    // From the nearest row before whose start is known: the anchored one, or the block's first.
    const std::size_t anchored = i - i % rowsAnchored;
    std::size_t from = anchored;
    std::size_t at = anchors[anchored / rowsAnchored];
    // An anchor counts from the start of its own row's block. For row 20 the anchor is row 16; if
    // the block holding row 20 begins at row 18, that offset belongs to the block before, and the
    // walk starts at row 18 instead.
    if (anchored < firstInBlock[block]) {
        from = firstInBlock[block];
        at = 0;
    }
    for (; from < i; ++from)
        for (int t = 0; t < 3; ++t) {
            const std::size_t size = lengthAt(texts, at);
            at += size;
        }
    for (;; --which) {
        const std::size_t size = lengthAt(texts, at);
        if (which == 0)
            return texts.substr(at, size);
        at += size;
    }
}

std::optional<double> ListedRows::force(std::size_t i) const
{
    if (std::isnan(forces[i]))
        return std::nullopt;
    return forces[i];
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
            // Other rows may share the task, so the row number decides which one is kept.
            if (row.row == this->row(i))
                found = std::move(row);
        },
        wants);
    if (!read)
        return kovcore::unexpected(read.error());
    const auto asListed = [&](const kovsheets::CaseRow &again) {
        if (again.cell(dateColumn) != date(i) || again.outcome.computed != force(i).has_value())
            return false;
        // The force is compared exactly, with no tolerance. forces[i] is not NaN here, since the
        // check above has already matched whether there is a result.
        return again.outcome.computed ? again.outcome.force == forces[i]
                                      : again.outcome.notes == reason(i);
    };
    if (!found || !asListed(*found))
        return kovcore::unexpected(std::string(name) + ":" + std::to_string(row(i))
                                   + ": la hoja ha cambiado desde que se leyó; ábrala de nuevo");
    return std::move(*found);
}

} // namespace kovcase
