// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "case/session.hpp"

#include "entry/commit.hpp"
#include "model/case_text.hpp"

#include <cstddef>
#include <utility>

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
    // Reached by OutOfDate alone, whose case breaks out of the switch. With no default there, a
    // compiler can warn when a new state is left without a name.
    return "stale";
}

namespace {

// What each box is for, and its note once a calculation counts it as 0: the same for every
// case, so said once for all of them.
struct BoxTexts
{
    std::array<std::string, kovcore::fieldCount> purposes;
    std::array<std::string, kovcore::fieldCount> zeroNotes;
};

const BoxTexts &boxTexts()
{
    // Built on the first call and kept until the program ends, so sessions share one copy and the
    // reference stays good.
    static const BoxTexts texts = [] {
        BoxTexts made;
        for (const Field field : kovcore::allFields) {
            const std::size_t i = indexOf(field);
            made.purposes[i] = kovcore::fieldDescription(field);
            // A box counted as 0 was never committed: it still shows its opening text.
            made.zeroNotes[i] = kovcore::countedAsZeroNote(kovcore::ruleFor(field).initialText);
        }
        return made;
    }();
    return texts;
}

} // namespace

// Each box starts with its purpose as description and no note. updateBox() counts on this: while
// the note stays empty it returns without touching the description.
Session::Session()
{
    const BoxTexts &texts = boxTexts();
    for (std::size_t i = 0; i < kovcore::fieldCount; ++i)
        boxes[i].description = texts.purposes[i];
}

// Brings back the state of a new session. Every member that calculate() or commit() fills must be
// cleared here too, or the next case would show something of the last one.
void Session::reset()
{
    values = {};
    const BoxTexts &texts = boxTexts();
    for (std::size_t i = 0; i < kovcore::fieldCount; ++i) {
        fieldEntries[i] = {};
        calculatedEntries[i] = {};
        countedAsZero[i] = false;
        // A box without a note already says its purpose alone (updateBox keeps it so).
        BoxView &view = boxes[i];
        if (!view.note.empty()) {
            view.mark = BoxMark::None;
            view.note.clear();
            view.description.assign(texts.purposes[i]);
        }
    }
    calculated = false;
    usedByResult = {};
    lastAssessment = {};
    verdict = {};
    shownForce.clear();
    lastReport.reset();
    lastSpokenReport.reset();
    zeroNote.clear();
    conclusionText.clear();
}

// updateBox() reads the entry that commitEntry() has just been given to fill, so it has to come
// second. The result is not touched: resultState() finds out by itself whether the new value puts
// it out of date.
Session::Committed Session::commit(Field field, std::string_view typed)
{
    const std::size_t i = indexOf(field);
    const kovcore::FieldEntry &entry = kovcore::commitEntry(field, typed, values, fieldEntries[i]);
    updateBox(i);
    return {entry, boxes[i]};
}

void Session::updateBox(std::size_t i)
{
    const kovcore::FieldEntry &entry = fieldEntries[i];
    // A committed entry goes first: countedAsZero[i] stays set after the user fills the box in,
    // and must not bring the zero note back.
    std::string note = entry.committed ? kovcore::commitNote(entry)
                       : countedAsZero[i] ? boxTexts().zeroNotes[i]
                                          : std::string();
    BoxView &view = boxes[i];
    // Most commits leave a box as it was; its description is made again only when its note
    // changes.
    if (note == view.note)
        return;
    view.mark = note.empty()     ? BoxMark::None
                : entry.committed ? BoxMark::NotAsTyped
                                  : BoxMark::CountedAsZero;
    const std::string &purpose = boxTexts().purposes[i];
    // The note and the purpose are read out as two sentences, so a full stop is added only when
    // the note does not already end in one.
    view.description
        = note.empty() ? purpose : note + (note.ends_with('.') ? " " : ". ") + purpose;
    view.note = std::move(note);
}

std::string_view Session::shown(Field field) const
{
    const kovcore::FieldEntry &entry = fieldEntries[indexOf(field)];
    // Until its first commit a box shows the opening text of its rule.
    return entry.committed ? std::string_view(entry.shown) : kovcore::ruleFor(field).initialText;
}

const BoxView &Session::box(Field field) const
{
    return boxes[indexOf(field)];
}

void Session::calculate()
{
    for (const Field field : kovcore::allFields) {
        // The flag is only ever set here, not cleared; it is reset() that clears it.
        if (kovcore::countedAsZero(fieldEntries, field)) {
            const std::size_t i = indexOf(field);
            countedAsZero[i] = true;
            updateBox(i);
        }
    }
    // The same calculation kovcalc makes; the set is left as the boxes committed it.
    lastAssessment = kovcore::assess(values);
    shownForce = kovcore::resultText(lastAssessment.force);
    verdict = kovcore::verdictFor(lastAssessment.force);
    // The reports describe this calculation, so they need the entries as they are now; later
    // commits change fieldEntries but not this copy.
    calculatedEntries = fieldEntries;
    // Both reports are made on request. Dropping them here makes the next request build them from
    // the new assessment.
    lastReport.reset();
    lastSpokenReport.reset();
    zeroNote = kovcore::countedAsZeroResultNote(fieldEntries);
    // With any box counted as 0 the conclusion says the case is incomplete in place of the
    // verdict's text, though `verdict` itself is still set.
    conclusionText.assign(zeroNote.empty() ? verdict.text : kovcore::incompleteCase);
    for (const Field field : kovcore::allFields)
        usedByResult[indexOf(field)] = kovcore::committedValue(values, field);
    calculated = true;
}

// Compares values instead of noting that something was edited: after 70 is changed to 80 the
// result is out of date, and typing 70 again makes it match without a new calculation. Being out
// of date is checked first, so it hides that boxes were counted as 0.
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

// Follows the last calculation and does not ask resultState(), so an out-of-date result keeps its
// line.
std::string Session::heaviestSafeLine() const
{
    if (!calculated || countedZero())
        return {};
    return kovcore::heaviestSafeLine(lastAssessment.heaviestSafeHundredths);
}

std::string Session::outOfDateText()
{
    // The two texts carry no full stop of their own, as they are also used apart; both are added
    // here.
    return std::string(text(Text::NoLongerMatches)) + ". " + std::string(text(Text::Recalculate))
           + ".";
}

std::string Session::outOfDateDescription() const
{
    // report() is built from the entries kept at the calculation, so what follows "Último
    // cálculo:" tells the old values and not those now in the boxes.
    return outOfDateText() + " " + std::string(text(Text::LastCalculation)) + " " + report();
}

const std::string &Session::report() const
{
    // Made at the first request and kept until calculate() or reset() drops it. Before any
    // calculation the empty text is kept in the same way.
    if (!lastReport)
        lastReport = calculated ? kovcore::resultReportText(lastAssessment, calculatedEntries)
                                : std::string();
    return *lastReport;
}

const std::string &Session::spokenReport() const
{
    // Kept apart from lastReport, so asking for one report does not build the other.
    if (!lastSpokenReport)
        lastSpokenReport = calculated
                               ? kovcore::spokenResultReport(lastAssessment, calculatedEntries)
                               : std::string();
    return *lastSpokenReport;
}

} // namespace kovcase
