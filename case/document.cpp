// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "case/document.hpp"

#include "entry/fields.hpp"

namespace kovcase {

FieldTexts typedTexts(const kovcore::CaseEntries &entries)
{
    FieldTexts texts;
    for (const kovcore::Field field : kovcore::allFields) {
        const kovcore::FieldEntry &entry = entries[kovcore::indexOf(field)];
        texts[kovcore::indexOf(field)]
            = entry.outcome == kovcore::CommitOutcome::Kept ? entry.shown : entry.typed;
    }
    return texts;
}

void CaseDocument::setDetails(const kovcore::CaseDetails &details)
{
    caseDetails = details;
    asked = true;
}

CaseContent CaseDocument::content() const
{
    CaseContent now{caseDetails, typedTexts(caseSession.entries())};
    // Only boxes without a commit get their opening text; a committed box keeps what typedTexts()
    // gave, even if that is empty.
    for (const kovcore::FieldRule &rule : kovcore::fieldRules)
        if (!caseSession.entries()[kovcore::indexOf(rule.field)].committed)
            now.texts[kovcore::indexOf(rule.field)] = rule.initialText;
    return now;
}

bool CaseDocument::changed() const
{
    // Compared by value, with no dirty flag: a text edited from 170 to 171 and back to 170 counts
    // as unchanged.
    return content() != keptContent;
}

void CaseDocument::reset()
{
    // In place, so that whoever paints the session keeps reaching it.
    caseSession = Session();
    caseDetails = {};
    asked = false;
    rowOrigin.reset();
    // Must come last, since content() reads the session and details cleared above.
    keptContent = originContent = content();
}

void CaseDocument::open(const CaseContent &given, RowOrigin origin)
{
    reset();
    for (const kovcore::Field field : kovcore::allFields)
        caseSession.commit(field, given.texts[kovcore::indexOf(field)]);
    setDetails(given.details);
    rowOrigin = std::move(origin);
    // Taken from the session after the commits, not from `given`, so changed() starts out false
    // even where a commit alters a text.
    keptContent = originContent = content();
}

void CaseDocument::kept(const std::optional<RowOrigin> &savedAs)
{
    keptContent = content();
    // Without `savedAs` the origin stays: after an edited row is exported, changed() is false but
    // isOrigin() is false too.
    if (savedAs) {
        rowOrigin = savedAs;
        originContent = keptContent;
    }
}

kovcore::ReportCase CaseDocument::reportCase() const
{
    return {caseDetails, caseSession.inputs(), caseSession.entries()};
}

} // namespace kovcase
