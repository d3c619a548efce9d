// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include "entry/case_entries.hpp"
#include "entry/inputs.hpp"
#include "model/assessment.hpp"
#include "model/case_details.hpp"
#include "model/figure.hpp"
#include "model/photo_angles.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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

// How a verdict stands, for its colour: safe, dangerous, or not to be taken (a case counted
// with zeros, which is incomplete).
enum class Standing { Safe, Dangerous, Incomplete };

struct LabelledText
{
    std::string label;
    std::string text;
};

// Everything a report page says, as words and the figure's points, so that the PDF, the
// printer, the plain text on the clipboard and kovcalc all say the same. UTF-8.
struct ReportPage
{
    std::string title;
    std::string frame; // the regulation the evaluation stands under
    std::string date;
    // The details as detailRules places them: the header's two columns, and the paragraphs
    // after the method (observaciones, medidas propuestas).
    std::vector<LabelledText> detailsLeft;
    std::vector<LabelledText> detailsRight;
    std::vector<LabelledText> detailParagraphs;
    // The measures proposed, a row each: the measure, its priority, who and by when (the
    // columns as detailRules gives them, the measure first).
    std::vector<LabelledText> measureColumns;
    std::vector<std::vector<std::string>> measureRows;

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

    std::string force;   // "281,33 kgf"
    std::string newtons; // "2759 N"
    std::string verdict; // or that the case is incomplete
    Colour verdictColour;
    Standing standing;
    // A case counted with zeros says so, names the boxes, and has no figure: the frame says
    // why instead.
    std::string incompleteNote;
    std::string figureMissing;
    std::string margin;
    std::string heaviest;

    struct CriterionRow
    {
        std::string name;
        std::string limit;
        std::string source;
        std::string thisCase;
        Standing standing;
    };
    std::vector<std::string> criterionHeadings;
    std::vector<CriterionRow> criteria;
    std::string stricter;  // what the verdict's threshold is, beside the cited limits
    std::string nioshZone; // the case's zone of the NIOSH limits and what the guide asks in it

    // Filled when the task has another version to compare with, oldest first, every one: a
    // heading and, in each row, a cell per column, from one list of columns.
    std::string versionsTitle;
    std::vector<std::string> versionHeadings;
    std::vector<std::vector<std::string>> versions;
    std::vector<Standing> versionStanding; // each row's verdict, for its colour
    std::size_t versionVerdictColumn = 0;  // the column that says it
    std::string versionsNote;              // which of them this page is, or that it is none
    std::optional<std::size_t> shownVersion; // the row of this page's case, drawn in bold

    std::string methodTitle;
    std::string method;
    std::string signature; // with the evaluator's name when given

    // The photo the angles were measured on, with its points, when the report is to show it;
    // and the line that names it, in the page and in the copied text.
    std::optional<PhotoRecord> photo;
    std::string photoLine;
};

// The page with the case's photo, when there is one and the user has not left it out.
void attachPhoto(ReportPage &page, const std::optional<PhotoRecord> &photo);

// The page of `current`; `versions` are the versions of its task in sheet order, and `shown`
// the one `current` is, when it is one of them (a case changed since it was opened or saved is
// none). The table lists them when there is another to compare with.
ReportPage reportPage(const ReportCase &current, std::span<const ReportCase> versions,
                      std::optional<std::size_t> shown);
// The same, `current` being the latest of `versions` (or alone, with none).
ReportPage reportPage(const ReportCase &current, std::span<const ReportCase> versions = {});

// The sections of a case's page, in the order the page and the copied text both give them.
// The signature is the page's foot, not a section: there is nothing to sign in a pasted text.
enum class ReportSection {
    Heading,  // title and regulation
    Details,  // the header's two columns
    Result,   // the values, the force and the verdict (beside the figure on the page)
    Photo,    // the photo the angles were measured on
    Criteria, // the cited limits and the NIOSH zone
    Versions, // the task's versions, when there is another to compare with
    Method,
    Paragraphs, // observaciones and the like, those given
    Measures,   // the measures proposed, when there are any
};
struct ReportSectionRule
{
    ReportSection section;
    std::string_view name;
    // What the section says as plain text; empty when the page has none of it.
    std::string (*text)(const ReportPage &);
};
extern const std::array<ReportSectionRule, 9> reportSections;

// The page as plain text, to paste into a document: each section's text, in order, a blank
// line between.
std::string plainText(const ReportPage &page);

// The footer of page n of m: "kov 1.0.0 — página 1 de 2".
std::string footerText(std::string_view version, int page, int pages);

// The change from one version's force to the next, in newtons and per cent: "+123 N (+4,5 %)".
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
    std::vector<LabelledText> details; // empresa, evaluador, fecha, those given
    std::vector<std::string> headings;
    std::vector<std::vector<std::string>> rows;
    std::vector<bool> rowSafe;
    std::string problemsTitle;
    std::vector<std::string> problems;
};
// Who and when a sheet's report is by: each given by an option, or else what the sheet's rows
// say in their column (the one value, or the values they give, or the dates from the first to
// the last).
class SheetWho
{
public:
    void addRow(std::string_view company, std::string_view evaluator, std::string_view date);
    void give(std::string CaseDetails::*member, std::string text); // an option's
    std::vector<LabelledText> details() const;

private:
    struct Seen
    {
        std::vector<std::string> values; // distinct, in sheet order, a few
        std::size_t more = 0;            // distinct ones past those
        std::optional<std::string> given;
    };
    Seen company, evaluator, date;
    std::string firstDate, lastDate; // by the calendar, of the dates that read as dd/mm/aaaa
};

// A task list page over the tasks given, in the order given, and the rows without a result;
// `details` head it.
SummaryPage summaryPage(std::string_view sheetName, std::span<const TaskSummary> tasks,
                        std::span<const RowProblem> problems,
                        std::vector<LabelledText> details = {});

} // namespace kovcore
