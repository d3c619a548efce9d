// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "case/rows.hpp"

#include "case/photo.hpp"

#include "sheets/columns.hpp"

#include <utility>

namespace kovcase {

namespace {

// What a version keeps until its page is drawn, packed in one text: its date and its six
// texts, each ended by a unit separator.
constexpr char unitSeparator = '\x1f';

// The separator ends each text instead of standing between them, so unpack() finds the last one
// like the others. A date and six texts make seven separators, even when some texts are empty.
std::string packed(const std::string &date, const FieldTexts &texts)
{
    std::string out = date + unitSeparator;
    for (const std::string &text : texts)
        out += text + unitSeparator;
    return out;
}

// Takes only what packed() made, as it does not check that a separator was found.
void unpack(std::string_view version, std::string &date, FieldTexts &texts)
{
    std::size_t at = version.find(unitSeparator);
    date.assign(version.substr(0, at));
    for (std::string &text : texts) {
        // With "D", "70" and an empty text packed first, the separators stand at 1, 4 and 5: the
        // first text is the two characters from 2, the second starts at 5 and ends there, empty.
        const std::size_t from = at + 1;
        at = version.find(unitSeparator, from);
        text.assign(version.substr(from, at - from));
    }
}

kovcore::CaseDetails detailsOf(const kovsheets::CaseRow &row)
{
    kovcore::CaseDetails details;
    for (const kovcore::DetailRule &rule : kovcore::detailRules)
        details.*rule.member = std::string(row.cell(rule.column));
    return details;
}

FieldTexts textsOf(const kovsheets::CaseRow &row)
{
    FieldTexts texts;
    // Each text is put at its field's index, so the order of the sheet's columns need not be that
    // of the fields.
    for (const kovsheets::InputColumn &column : kovsheets::inputColumns)
        texts[kovcore::indexOf(column.field)] = std::string(row.cell(column.name));
    return texts;
}

} // namespace

CaseContent contentOf(const kovsheets::CaseRow &row)
{
    return {detailsOf(row), textsOf(row)};
}

kovsheets::CaseCells cellsOf(const CaseContent &content)
{
    kovsheets::CaseCells cells;
    cells.emplace_back(std::string(kovcore::taskColumn), content.details.task);
    for (const kovsheets::InputColumn &column : kovsheets::inputColumns)
        cells.emplace_back(std::string(column.name), content.texts[kovcore::indexOf(column.field)]);
    // The task already went in as the first cell; without this check its column would appear
    // twice.
    for (const kovcore::DetailRule &rule : kovcore::detailRules)
        if (rule.column != kovcore::taskColumn)
            cells.emplace_back(std::string(rule.column), content.details.*rule.member);
    return cells;
}

std::uint64_t rowHash(const kovsheets::CaseRow &row)
{
    // FNV-1a over each cell's column and text, each ended by a byte no UTF-8 text holds.
    std::uint64_t hash = 14695981039346656037ULL;
    const auto add = [&hash](std::string_view bytes) {
        for (const char c : bytes) {
            // Through unsigned char, since a plain char may be negative for an accented letter's
            // bytes and would then change the hash's upper bits as well.
            hash ^= static_cast<unsigned char>(c);
            hash *= 1099511628211ULL;
        }
        // Without an end mark, "ab" then "c" would hash the same as "a" then "bc", and text moved
        // from one cell to the next could go unnoticed.
        hash ^= 0xFF;
        hash *= 1099511628211ULL;
    };
    for (const auto &[column, text] : row.cells) {
        add(column);
        add(text);
    }
    return hash;
}

TaskVersions taskVersions(const kovsheets::CaseSheet &sheet, std::string_view task,
                          const std::optional<RowOrigin> &origin)
{
    TaskVersions versions;
    for (const kovsheets::CaseRow &row : sheet.rows) {
        if (!row.outcome.computed || row.cell(kovcore::taskColumn) != task)
            continue;
        const CaseContent content = contentOf(row);
        // The number tells identical rows apart, and the hash rejects a row edited since it was
        // read. The place is taken before the push below, while the size is still this version's
        // index.
        if (origin && origin->row == row.row && origin->hash == rowHash(row))
            versions.shown = versions.cases.size();
        versions.cases.push_back(kovcore::caseFromTexts(content.details, content.texts));
    }
    return versions;
}

// Collects the rows the read hands over and leaves the choosing to the overload above, which
// checks the task again and drops rows without a result.
kovcore::Expected<TaskVersions> taskVersions(kovsheets::ByteSource &source, std::string_view name,
                                             std::string_view task,
                                             const std::optional<RowOrigin> &origin)
{
    kovsheets::CaseSheet sheet;
    kovsheets::CaseRowWants wants;
    wants.task = task;
    wants.heaviestSafe = false; // a version is worked out again whole from its texts
    const kovcore::Expected<void> read = kovsheets::forEachCaseRow(
        source, name, sheet, [&sheet](kovsheets::CaseRow &row) { sheet.rows.push_back(std::move(row)); },
        wants);
    if (!read)
        return kovcore::unexpected(read.error());
    return taskVersions(sheet, task, origin);
}

void SheetTasks::add(const kovsheets::CaseRow &row, std::string_view where)
{
    CaseContent content = contentOf(row);
    // A row without a task is a task of its own, named by where it stands.
    const std::string key
        = content.details.task.empty() ? std::string(where) : content.details.task;
    // For a task already known, emplace() changes nothing and gives its existing place. For a new
    // one, the place is right only because the task is pushed onto `all` straight after.
    auto [at, isNew] = index.emplace(key, all.size());
    if (isNew) {
        Task fresh;
        fresh.name = key;
        fresh.summary = {key, 0, 0, std::nullopt};
        all.push_back(std::move(fresh));
    }
    Task &task = all[at->second];
    // Packed before the details are moved away on the next step, since the date comes from them.
    task.kept.push_back(packed(content.details.date, content.texts));
    task.latest = std::move(content.details);
    task.summary.versions = static_cast<int>(task.kept.size());
    task.summary.force = row.outcome.force;
    task.summary.heaviestSafeHundredths = row.outcome.heaviestSafeHundredths;
    // Replaced even when this row has no photo, so that an earlier version's photo is not shown as
    // the latest's.
    task.photo = photoOf(row);
}

std::vector<SheetTasks::Task> SheetTasks::release()
{
    // The index holds places in `all`, so it must be emptied along with it; otherwise the next
    // add() of a known name would reach past the end.
    index.clear();
    return std::exchange(all, {});
}

std::vector<kovcore::ReportCase> SheetTasks::versionsOf(const Task &task)
{
    std::vector<kovcore::ReportCase> versions;
    versions.reserve(task.kept.size());
    FieldTexts texts;
    for (const std::string &v : task.kept) {
        // Starts from the latest details for every version; unpack() then replaces the date alone.
        kovcore::CaseDetails details = task.latest;
        unpack(v, details.date, texts);
        versions.push_back(kovcore::caseFromTexts(details, texts));
    }
    return versions;
}

} // namespace kovcase
