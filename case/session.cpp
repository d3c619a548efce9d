// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "case/session.hpp"

#include "entry/commit.hpp"
#include "model/case_text.hpp"

#include <cstddef>

namespace kovcase {

using kovcore::Field;
using kovcore::indexOf;

std::string_view nameOf(ResultState state)
{
    switch (state) {
    case ResultState::NotYet:
        return "none";
    case ResultState::Current:
        return "current";
    case ResultState::FromZeros:
        return "incomplete";
    case ResultState::OutOfDate:
        break;
    }
    return "stale";
}

const kovcore::FieldEntry &Session::commit(Field field, std::string_view typed)
{
    const kovcore::FieldEntry &entry = kovcore::commitEntry(field, typed, values, fieldEntries);
    updateNote(field);
    return entry;
}

void Session::updateNote(Field field)
{
    const std::size_t i = indexOf(field);
    notes[i] = fieldEntries[i].committed ? kovcore::commitNote(fieldEntries[i])
               : countedAsZero[i]        ? kovcore::countedAsZeroNote(shown(field))
                                         : std::string();
}

std::string_view Session::shown(Field field) const
{
    const kovcore::FieldEntry &entry = fieldEntries[indexOf(field)];
    return entry.committed ? std::string_view(entry.shown) : kovcore::ruleFor(field).initialText;
}

BoxMark Session::mark(Field field) const
{
    const std::size_t i = indexOf(field);
    if (notes[i].empty())
        return BoxMark::None;
    return fieldEntries[i].committed ? BoxMark::NotAsTyped : BoxMark::CountedAsZero;
}

const std::string &Session::note(Field field) const
{
    return notes[indexOf(field)];
}

std::string Session::description(Field field) const
{
    const std::string &marked = note(field);
    if (marked.empty())
        return kovcore::fieldDescription(field);
    return marked + (marked.ends_with('.') ? " " : ". ") + kovcore::fieldDescription(field);
}

void Session::calculate()
{
    for (const Field field : kovcore::allFields) {
        if (kovcore::countedAsZero(fieldEntries, field)) {
            countedAsZero[indexOf(field)] = true;
            updateNote(field);
        }
    }
    // The same calculation kovcalc makes; the set is left as the boxes committed it.
    lastAssessment = kovcore::assess(values);
    shownForce = kovcore::resultText(lastAssessment.force);
    verdict = kovcore::verdictFor(lastAssessment.force);
    lastReport = kovcore::resultReportText(lastAssessment, fieldEntries);
    lastSpokenReport = kovcore::spokenResultReport(lastAssessment, fieldEntries);
    zeroNote = kovcore::countedAsZeroResultNote(fieldEntries);
    conclusionText = zeroNote.empty() ? std::string(verdict.text)
                                      : std::string(kovcore::incompleteCase);
    for (const Field field : kovcore::allFields)
        usedByResult[indexOf(field)] = kovcore::committedValue(values, field);
    calculated = true;
}

ResultState Session::resultState() const
{
    if (!calculated)
        return ResultState::NotYet;
    // A value the force does not read cannot put it out of date.
    for (const kovcore::FieldRule &rule : kovcore::fieldRules) {
        if (rule.usedByModel
            && kovcore::committedValue(values, rule.field) != usedByResult[indexOf(rule.field)])
            return ResultState::OutOfDate;
    }
    return countedZero() ? ResultState::FromZeros : ResultState::Current;
}

bool Session::verdictGreyed() const
{
    const ResultState state = resultState();
    return state == ResultState::OutOfDate || state == ResultState::FromZeros;
}

std::string Session::heaviestSafeLine() const
{
    if (!calculated || countedZero())
        return {};
    return kovcore::heaviestSafeLine(lastAssessment.heaviestSafeHundredths);
}

std::string Session::outOfDateText()
{
    return std::string(text(Text::NoLongerMatches)) + ". " + std::string(text(Text::Recalculate))
           + ".";
}

std::string Session::outOfDateDescription() const
{
    return outOfDateText() + " " + std::string(text(Text::LastCalculation)) + " " + lastReport;
}

} // namespace kovcase
