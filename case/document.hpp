// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// One case as a document: its details, its session (the six boxes and the result), the sheet
// row it came from or was last saved as, and whether anything typed or detailed since it was
// last saved, exported or printed would be lost. Also how a case and a sheet row become each
// other, and the versions of a task: the rows of a sheet that share its tarea, in sheet order.
// The form's menu and kovcalc --informe both work through here.
#pragma once

#include "case/session.hpp"
#include "model/case_details.hpp"
#include "model/report_page.hpp"
#include "sheets/cases.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovcase {

// The six texts as typed, indexed by Field.
using FieldTexts = std::array<std::string, kovcore::fieldCount>;

// What a sheet row keeps of a case, and what the case is compared by to tell whether it changed.
struct CaseContent
{
    kovcore::CaseDetails details;
    FieldTexts texts;

    bool operator==(const CaseContent &) const = default;
};

// A sheet row as a case, and a case as the cells of a row: the task first, the six values,
// then the other details in detailRules' order.
CaseContent contentOf(const kovsheets::CaseRow &row);
kovsheets::CaseCells cellsOf(const CaseContent &content);

// What the user typed into each box: the text kept, or the one held, rounded or refused (the
// result columns say what was used, as kovcalc works them out again). Empty for a box never
// visited.
FieldTexts typedTexts(const kovcore::CaseEntries &entries);

// A row's cells as read, in one number: a row that changed in the sheet since has another.
std::uint64_t rowHash(const kovsheets::CaseRow &row);

// The row a case came from or was last saved as.
struct RowOrigin
{
    std::string sheet;      // the sheet's path, UTF-8
    std::uint64_t row = 0;  // as a spreadsheet numbers it
    std::uint64_t hash = 0; // rowHash() of the row as read

    bool operator==(const RowOrigin &) const = default;
};

// The versions of one task in a sheet, oldest first, each as the page shows it.
struct TaskVersions
{
    std::vector<kovcore::ReportCase> cases;
    std::optional<std::size_t> shown; // the version the case on the screen is, if it is one
};

// The rows of `sheet` whose tarea is `task`, each once, in sheet order; `shown` marks the one
// that is `origin` (the same row, as it was read then). A row without a result is no version.
TaskVersions taskVersions(const kovsheets::CaseSheet &sheet, std::string_view task,
                          const std::optional<RowOrigin> &origin = {});

// The tasks of whole sheets, read a row at a time and kept small (a few dozen bytes a version),
// in the order they first appear: what kovcalc --informe lists and pages.
class SheetTasks
{
public:
    struct Task
    {
        std::string name;              // its tarea, or where the row stands when it has none
        kovcore::CaseDetails latest;   // every detail of its latest version
        std::vector<std::string> kept; // each version's date and six texts, packed
        kovcore::TaskSummary summary;
    };

    // A row with a result; `where` ("tareas.csv:5") names a task for a row without a tarea.
    void add(const kovsheets::CaseRow &row, std::string_view where);

    const std::vector<Task> &tasks() const { return all; }
    // The tasks handed over (to be sorted, say); the collection starts afresh.
    std::vector<Task> release();
    // The versions of a task, each worked out again from its texts, with the latest details
    // (and each version's own date).
    static std::vector<kovcore::ReportCase> versionsOf(const Task &task);

private:
    std::vector<Task> all;
    std::map<std::string, std::size_t, std::less<>> index; // by name, into all
};

class CaseDocument
{
public:
    Session &session() { return caseSession; }
    const Session &session() const { return caseSession; }

    const kovcore::CaseDetails &details() const { return caseDetails; }
    void setDetails(const kovcore::CaseDetails &details);
    // Whether the details were given or asked for (a report or a save asks the first time).
    bool detailsAsked() const { return asked; }

    const std::optional<RowOrigin> &origin() const { return rowOrigin; }
    // The case on the screen is still its origin row, as that was read or written: it is that
    // version of its task, not a new one.
    bool isOrigin() const { return rowOrigin && content() == originContent; }

    // The case as a row would keep it now.
    CaseContent content() const;

    // Something typed or detailed since the case was opened, saved, exported or printed would
    // be lost: a fresh case on which nothing was typed has nothing to lose.
    bool changed() const;

    // A fresh case: the opening texts, nothing committed, no details, no origin.
    void reset();
    // The row `origin` names, as if its texts were typed into the boxes and left, and its
    // details given.
    void open(const kovsheets::CaseRow &row, RowOrigin origin);
    // The case was written (saved as `savedAs`, or exported or printed when none): nothing is
    // lost from here on.
    void kept(const std::optional<RowOrigin> &savedAs = std::nullopt);

    // The case on the screen as the page shows it.
    kovcore::ReportCase reportCase() const;

private:
    Session caseSession;
    kovcore::CaseDetails caseDetails;
    bool asked = false;
    std::optional<RowOrigin> rowOrigin;
    CaseContent keptContent;   // as it was last opened, saved, exported or printed
    CaseContent originContent; // as it was when opened from or saved as rowOrigin
};

} // namespace kovcase
