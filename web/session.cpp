// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "web/session.hpp"

#include "model/compression.hpp"
#include "model/safety.hpp"
#include "web/page_texts.hpp"

namespace kovweb {

PageSession::PageSession()
{
    for (const kovcore::Field field : kovcore::allFields)
        boxes[kovcore::indexOf(field)].shown = kovcore::ruleFor(field).initialText;
}

kovcore::CommitOutcome PageSession::commit(kovcore::Field field, std::string_view typed)
{
    const kovcore::CommitResult committed = kovcore::commitBox(field, typed, inputs);
    BoxState &state = boxes[kovcore::indexOf(field)];
    state.committed = true;
    state.outcome = committed.outcome;
    state.typed = committed.outcome == kovcore::CommitOutcome::Kept ? std::string() : typed;
    state.shown = committed.shown;
    updateNote(state);
    return committed.outcome;
}

void PageSession::updateNote(BoxState &state)
{
    state.note = state.committed       ? commitNote(state.outcome, state.typed, state.shown)
                 : state.countedAsZero ? countedAsZeroNote(state.shown)
                                       : std::string();
}

const std::string &PageSession::shown(kovcore::Field field) const
{
    return boxes[kovcore::indexOf(field)].shown;
}

const std::string &PageSession::note(kovcore::Field field) const
{
    return boxes[kovcore::indexOf(field)].note;
}

std::string PageSession::description(kovcore::Field field) const
{
    const std::string &marked = note(field);
    return marked.empty() ? descriptionOf(field) : marked + ". " + descriptionOf(field);
}

void PageSession::calculate()
{
    std::vector<HeldValue> held;
    unvisited.clear();
    for (const kovcore::Field field : kovcore::allFields) {
        BoxState &state = boxes[kovcore::indexOf(field)];
        if (!state.committed) {
            unvisited.push_back(field);
            state.countedAsZero = true;
            updateNote(state);
        } else if (state.outcome == kovcore::CommitOutcome::HeldToUpper
                   || state.outcome == kovcore::CommitOutcome::HeldToLower) {
            held.push_back({field, state.typed, state.shown});
        }
    }

    // The model's own run, which leaves the set normalised, as the form's does.
    const double force = kovcore::compressionForce(inputs);
    assessment = {force, kovcore::forceNewtons(force),
                  kovcore::heaviestSafeObjectHundredths(inputs)};
    shownForce = kovcore::resultText(force);
    lastVerdict = kovcore::verdictFor(force);
    lastReport = reportText(assessment, shownForce, lastVerdict.text, held, unvisited);
    zeroNote = countedAsZeroResultNote(unvisited);
    for (const kovcore::Field field : kovcore::allFields)
        usedByResult[kovcore::indexOf(field)] = kovcore::committedValue(inputs, field);
    calculated = true;
}

ResultState PageSession::resultState() const
{
    if (!calculated)
        return ResultState::NotYet;
    for (const kovcore::Field field : kovcore::allFields) {
        if (kovcore::committedValue(inputs, field) != usedByResult[kovcore::indexOf(field)])
            return ResultState::OutOfDate;
    }
    return ResultState::Current;
}

} // namespace kovweb
