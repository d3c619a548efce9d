// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "web/session.hpp"

#include "model/case_text.hpp"
#include "web/page_texts.hpp"

#include <cstddef>

namespace kovweb {

// Keeps one page's committed boxes, their notes and the last calculation. commit feeds a box's
// text to the core, which updates the shared inputs and entries; calculate then assesses those
// inputs and stores every text the getters return. resultState compares the present inputs with
// the values that calculation used, so a commit never has to invalidate the result itself.
PageSession::PageSession() = default;

kovcore::CommitOutcome PageSession::commit(kovcore::Field field, std::string_view typed)
{
    const kovcore::CommitOutcome outcome
        = kovcore::commitEntry(field, typed, inputs, entries).outcome;
    // Must follow commitEntry, since the note is read from the entry it has just updated.
    updateNote(field);
    return outcome;
}

void PageSession::updateNote(kovcore::Field field)
{
    const std::size_t i = kovcore::indexOf(field);
    // A committed entry wins over countedAsZero, so that flag can stay set after the box is filled
    // in: the commit's own note replaces the zero note.
    notes[i] = entries[i].committed ? kovcore::commitNote(entries[i])
               : countedAsZero[i]   ? kovcore::countedAsZeroNote(shown(field))
                                    : std::string();
}

const std::string &PageSession::shown(kovcore::Field field) const
{
    const kovcore::FieldEntry &entry = entries[kovcore::indexOf(field)];
    // Built once, on the first call, and static because shown returns a reference that must
    // outlive the call.
    static const std::array<std::string, kovcore::fieldCount> initialTexts = [] {
        std::array<std::string, kovcore::fieldCount> texts;
        for (const kovcore::Field f : kovcore::allFields)
            texts[kovcore::indexOf(f)] = kovcore::ruleFor(f).initialText;
        return texts;
    }();
    return entry.committed ? entry.shown : initialTexts[kovcore::indexOf(field)];
}

const std::string &PageSession::note(kovcore::Field field) const
{
    return notes[kovcore::indexOf(field)];
}

std::string PageSession::description(kovcore::Field field) const
{
    const std::string &marked = note(field);
    return marked.empty() ? kovcore::fieldDescription(field)
                          : marked + ". " + kovcore::fieldDescription(field);
}

void PageSession::calculate()
{
    for (const kovcore::Field field : kovcore::allFields) {
        if (!entries[kovcore::indexOf(field)].committed) {
            // Set before updateNote, which reads the flag to choose the zero note.
            countedAsZero[kovcore::indexOf(field)] = true;
            updateNote(field);
        }
    }
    assessment = kovcore::assess(inputs);
    shownForce = kovcore::resultText(assessment.force);
    lastVerdict = kovcore::verdictFor(assessment.force);
    lastReport = kovcore::resultReportText(assessment, entries);
    zeroNote = kovcore::countedAsZeroResultNote(entries);
    // Snapshot for resultState, taken from the same inputs that assess has just used.
    for (const kovcore::Field field : kovcore::allFields)
        usedByResult[kovcore::indexOf(field)] = kovcore::committedValue(inputs, field);
    calculated = true;
}

ResultState PageSession::resultState() const
{
    if (!calculated)
        return ResultState::NotYet;
    for (const kovcore::Field field : kovcore::allFields) {
        // Compares values, not edits: after a result worked with 70, committing 80 makes it out of
        // date, and committing 70 again makes it current without recalculating.
        if (kovcore::committedValue(inputs, field) != usedByResult[kovcore::indexOf(field)])
            return ResultState::OutOfDate;
    }
    return ResultState::Current;
}

} // namespace kovweb
