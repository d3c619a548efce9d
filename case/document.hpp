// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// One case as a document: its details, its session (the six boxes and the result), the sheet
// row it came from or was last saved as, and whether anything typed or detailed since it was
// last saved, exported or printed would be lost. How it and a sheet row become each other, and
// the versions of its task, are in case/rows.hpp.
#pragma once

#include "case/session.hpp"
#include "model/case_details.hpp"
#include "model/report_page.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// What the user typed into each box: the text kept, or the one held, rounded or refused (the
// result columns say what was used, as kovcalc works them out again). Empty for a box never
// visited.
FieldTexts typedTexts(const kovcore::CaseEntries &entries);

// The row a case came from or was last saved as.
struct RowOrigin
{
    std::string sheet;      // the sheet's path, UTF-8
    std::uint64_t row = 0;  // as a spreadsheet numbers it
    std::uint64_t hash = 0; // rowHash() of the row as read

    bool operator==(const RowOrigin &) const = default;
};

class CaseDocument
{
public:
    CaseDocument() { reset(); }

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

    // The case as a row would keep it now; a box never visited shows its opening text, and a
    // visit that commits that text changes nothing.
    CaseContent content() const;

    // Something typed or detailed since the case was opened, saved, exported or printed would
    // be lost: a fresh case on which nothing was typed has nothing to lose.
    bool changed() const;

    // A fresh case: the opening texts, nothing committed, no details, no origin.
    void reset();
    // The row `origin` names, as if its texts were typed into the boxes and left, and its
    // details given: a fresh case otherwise.
    void open(const CaseContent &row, RowOrigin origin);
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
