// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// One case's six boxes and its result, as the form and the page both work them: a box is left
// with a text in it (commit), the result box takes the focus (calculate), and in between each
// asks what a box shows, how it is marked and what it tells, and what state the result is in.
// The windows keep no rule of their own: they paint what this says.
#pragma once

#include "case/face.hpp"
#include "entry/case_entries.hpp"
#include "entry/fields.hpp"
#include "entry/inputs.hpp"
#include "model/assessment.hpp"
#include "model/result.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kovcase {

enum class ResultState {
    NotYet,    // no calculation yet
    Current,   // the last calculation used the values the boxes hold, each of them visited
    FromZeros, // as Current, but boxes never visited were counted as 0: the case is incomplete
    OutOfDate, // a value the last calculation used has changed since
};

// The state as the page names it: "none", "current", "incomplete", "stale".
std::string_view nameOf(ResultState state);

// What a box shows beside its text.
struct BoxView
{
    BoxMark mark = BoxMark::None;
    // What a marked box says of its value (held, rounded, restored, or counted as 0 by a
    // calculation); empty while the box holds what was typed.
    std::string note;
    // What a screen reader hears of the box after its name: the note first, when it has one,
    // then what the box is for.
    std::string description;
};

class Session
{
public:
    Session();
    // Back to a fresh case, as Session() makes it, in place: the page starts one a case, and
    // the boxes' descriptions keep the room they had.
    void reset();

    // A box is left with this text in it: the commit rules (entry/commit.hpp), and the box's
    // mark and note after them. Gives what became of the text (its `shown` is what the box now
    // shows) and the box as it is to be shown.
    struct Committed
    {
        const kovcore::FieldEntry &entry;
        const BoxView &box;
    };
    Committed commit(kovcore::Field field, std::string_view typed);

    // The box's text: what its last commit gave back, or the field's opening text.
    std::string_view shown(kovcore::Field field) const;
    const BoxView &box(kovcore::Field field) const;
    BoxMark mark(kovcore::Field field) const { return box(field).mark; }
    const std::string &note(kovcore::Field field) const { return box(field).note; }
    const std::string &description(kovcore::Field field) const { return box(field).description; }

    // The result box takes the focus: boxes the force reads and that were never visited count
    // as 0 (kovcore::countedAsZero) and are marked so; the model runs on what has been
    // committed.
    void calculate();

    ResultState resultState() const;
    // The verdict is not to be taken as it stands: out of date, or from zeros.
    bool verdictGreyed() const;
    // The last calculation counted boxes as 0, whether or not it is out of date since.
    bool countedZero() const { return !zeroNote.empty(); }

    // Of the last calculation; empty (or zero) before the first.
    const kovcore::Assessment &assessment() const { return lastAssessment; }
    const std::string &resultText() const { return shownForce; }
    std::string_view verdictText() const { return verdict.text; }
    // What the conclusion box says: the verdict, or, when boxes were counted as 0, that the case
    // is incomplete, for a force worked out with zeros supports no verdict.
    const std::string &conclusion() const { return conclusionText; }
    std::uint32_t verdictColour() const { return rgb(verdict.red, verdict.green, verdict.blue); }
    // What the result tells, in words (model/case_text.hpp), whole and as a screen reader hears
    // it after the figure: of the last calculation, whatever was committed since. Each is made
    // the first time it is asked for.
    const std::string &report() const;
    const std::string &spokenReport() const;
    // The note under a result worked out with boxes counted as 0, naming them; empty otherwise.
    const std::string &countedAsZeroNote() const { return zeroNote; }
    // kovcalc's line for the heaviest safe object ("Peso máximo seguro del objeto en esta
    // postura: 7.90 kg"); empty before a calculation and for one that counted boxes as 0.
    std::string heaviestSafeLine() const;

    // What an out-of-date result tells, short, and with the report of the calculation it kept.
    static std::string outOfDateText();
    std::string outOfDateDescription() const;

    const kovcore::InputValueSet &inputs() const { return values; }
    const kovcore::CaseEntries &entries() const { return fieldEntries; }

private:
    void updateBox(std::size_t index);

    kovcore::InputValueSet values;
    kovcore::CaseEntries fieldEntries;
    // Boxes a calculation counted as 0 before they were ever committed, and each box's view.
    std::array<bool, kovcore::fieldCount> countedAsZero{};
    std::array<BoxView, kovcore::fieldCount> boxes;

    bool calculated = false;
    std::array<double, kovcore::fieldCount> usedByResult{};
    kovcore::Assessment lastAssessment{};
    kovcore::CaseEntries calculatedEntries; // the entries as the last calculation had them
    kovcore::Verdict verdict{};
    std::string shownForce;
    mutable std::optional<std::string> lastReport; // made on the first ask
    mutable std::optional<std::string> lastSpokenReport;
    std::string zeroNote;
    std::string conclusionText;
};

} // namespace kovcase
