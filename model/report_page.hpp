// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include "entry/case_entries.hpp"
#include "entry/inputs.hpp"
#include "model/assessment.hpp"
#include "model/case_details.hpp"
#include "model/figure.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kovcore {

// One assessed case: its details, the committed values and what became of each typed text.
struct ReportCase
{
    CaseDetails details;
    InputValueSet inputs;
    CaseEntries entries;
};

// A case built from one text per field as if each had been typed into its box and left, in the
// boxes' order: what a sheet row or an opened case goes through. An empty text of a field the
// model does not read leaves its box as never visited.
ReportCase caseFromTexts(const CaseDetails &details,
                         const std::array<std::string, fieldCount> &texts);

struct Colour
{
    std::uint8_t red, green, blue;
};

struct LabelledText
{
    std::string label;
    std::string text;
};

// A column of a table on the page: its heading, and how wide it is drawn.
struct TableColumn
{
    enum class Width {
        Fixed,     // `mm` wide
        OfHeading, // as wide as its heading, at least `mm`
        Rest,      // what the others leave of the line
    };
    std::string heading;
    Width width;
    double mm = 0;
};

// Everything a report page says, as words and the figure's points, so that the PDF, the
// printer, the plain text on the clipboard and kovcalc all say the same. UTF-8.
struct ReportPage
{
    std::string title;
    std::string date;
    // The details as detailRules places them: the header's two columns, and the paragraphs
    // after the method (observaciones, medidas propuestas).
    std::vector<LabelledText> detailsLeft;
    std::vector<LabelledText> detailsRight;
    std::vector<LabelledText> detailParagraphs;

    PostureFigure figure;
    std::string trunkLabel; // each angle as written beside its joint
    std::string armLabel;
    std::string forearmLabel;
    std::string objectLabel;

    struct ValueRow
    {
        std::string name; // with its unit
        std::string typed;
        std::string used;
        std::string note;
    };
    std::vector<std::string> valueHeadings;
    std::vector<ValueRow> values;

    std::string force;   // "281.33 kgf"
    std::string newtons; // "2759 N"
    std::string verdict;
    Colour verdictColour;
    std::string margin;
    std::string heaviest;
    std::string result; // the calculation in one paragraph, as the form's result box tells it

    struct CriterionRow
    {
        std::string name;
        std::string limit;
        std::string source;
        std::string thisCase;
        bool safe;
    };
    std::vector<std::string> criterionHeadings;
    std::vector<CriterionRow> criteria;
    std::string stricter;

    // Filled when the task has more than one version, oldest first: one heading and one cell
    // a row per column, in versionColumns' order.
    std::string versionsTitle;
    std::vector<TableColumn> versionColumns;
    std::vector<std::vector<std::string>> versions;
    std::string versionsNote; // which version this page is, and when not all are listed

    std::string methodTitle;
    std::string method;
    std::string signature; // with the evaluator's name when given
};

// The page of `current`; `versions` are the versions of its task in sheet order, and `shown`
// the one `current` is, when it is one of them (a case changed since it was opened or saved is
// none). The table lists them when there is another to compare with.
ReportPage reportPage(const ReportCase &current, std::span<const ReportCase> versions,
                      std::optional<std::size_t> shown);
// The same, `current` being the latest of `versions` (or alone, with none).
ReportPage reportPage(const ReportCase &current, std::span<const ReportCase> versions = {});

// The page as plain text, to paste into a document.
std::string plainText(const ReportPage &page);

// The footer of page n of m: "kov 1.0.0 — página 1 de 2".
std::string footerText(std::string_view version, int page, int pages);

// The change from one version's force to the next, in newtons and per cent: "+123 N (+4.5 %)".
std::string forceChange(double before, double after);

// The task list that opens a report of a whole sheet: one row per task, heaviest force first.
struct TaskSummary
{
    std::string task;
    int versions;
    double force; // of the latest version
    std::optional<int> heaviestSafeHundredths;
};
struct RowProblem
{
    std::string where; // "tareas.csv:5"
    std::string reason;
};
struct SummaryPage
{
    std::string title;
    std::string subtitle;
    std::vector<std::string> headings;
    std::vector<std::vector<std::string>> rows;
    std::vector<bool> rowSafe;
    std::string problemsTitle;
    std::vector<std::string> problems;
};
// A task list page over the tasks given, in the order given, and the rows without a result.
SummaryPage summaryPage(std::string_view sheetName, std::span<const TaskSummary> tasks,
                        std::span<const RowProblem> problems);

} // namespace kovcore
