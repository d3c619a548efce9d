// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// A case and a sheet row, each made from the other, and the versions of a task: the rows of a
// sheet that share its tarea, in sheet order. The form's menu and kovcalc --informe both take
// them from here.
#pragma once

#include "case/document.hpp"
#include "model/case_details.hpp"
#include "model/photo_angles.hpp"
#include "model/report_page.hpp"
#include "sheets/cases.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovcase {

// A sheet row as a case, and a case as the cells of a row: the task first, the six values,
// then the other details in detailRules' order.
CaseContent contentOf(const kovsheets::CaseRow &row);
kovsheets::CaseCells cellsOf(const CaseContent &content);

// A row's cells as read, in one number: a row that changed in the sheet since has another.
std::uint64_t rowHash(const kovsheets::CaseRow &row);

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
// The same read from the sheet a row at a time, the other tasks' rows passed over unread.
kovcore::Expected<TaskVersions> taskVersions(kovsheets::ByteSource &source, std::string_view name,
                                             std::string_view task,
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
        std::optional<kovcore::PhotoRecord> photo; // the latest version's, if it has one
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

} // namespace kovcase
