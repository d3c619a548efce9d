// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// One page's assessment: the six boxes' values and marks, and the last calculation, worked the
// way the form works them. The page hands over a box's text as the box is left and shows what
// comes back; it keeps no rule of its own.
#pragma once

#include "entry/case_entries.hpp"
#include "entry/commit.hpp"
#include "entry/fields.hpp"
#include "entry/inputs.hpp"
#include "model/assessment.hpp"
#include "model/result.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kovweb {

// The light amber behind a box whose value is not what was typed, and the grey of a result and
// verdict not to be taken as they stand (out of date, or worked out with boxes counted as 0),
// as 0xRRGGBB: the form's.
inline constexpr std::uint32_t markBackground = 0xFFF4CE;
inline constexpr std::uint32_t outOfDateGrey = 0x5F5F5F;

enum class ResultState { NotYet, Current, OutOfDate };

class PageSession
{
public:
    PageSession();

    // A box is left with this text in it; returns what the commit did. shown() is then what
    // the box must show.
    kovcore::CommitOutcome commit(kovcore::Field field, std::string_view typed);
    const std::string &shown(kovcore::Field field) const;

    // The note of a marked box (held, rounded, restored, or counted as 0 by a calculation);
    // empty while the box holds what was typed.
    const std::string &note(kovcore::Field field) const;
    // What a screen reader tells of the box beyond its name: the note first, when there is one.
    std::string description(kovcore::Field field) const;

    // The result box takes the focus: the model on what has been committed.
    void calculate();

    ResultState resultState() const;
    // The last calculation counted some box as 0: its verdict shows grey, as an out-of-date one.
    bool countedZero() const { return !zeroNote.empty(); }

    double force() const { return assessment.force; }
    const kovcore::Assessment &lastAssessment() const { return assessment; }
    const std::string &resultText() const { return shownForce; }
    const kovcore::Verdict &verdict() const { return lastVerdict; }
    const std::string &report() const { return lastReport; }
    const std::string &countedZeroNote() const { return zeroNote; }

private:
    void updateNote(kovcore::Field field);

    kovcore::InputValueSet inputs;
    kovcore::CaseEntries entries;
    // Boxes a calculation counted as 0 before they were ever committed, and each box's note.
    std::array<bool, kovcore::fieldCount> countedAsZero{};
    std::array<std::string, kovcore::fieldCount> notes;
    bool calculated = false;
    std::array<double, kovcore::fieldCount> usedByResult{};
    kovcore::Assessment assessment{};
    kovcore::Verdict lastVerdict{};
    std::string shownForce;
    std::string lastReport;
    std::string zeroNote;
};

} // namespace kovweb
