// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// One page's assessment: the six boxes' values and marks, and the last calculation, worked the
// way the form works them. The page hands over a box's text as the box is left and shows what
// comes back; it keeps no rule of its own.
#pragma once

#include "entry/commit.hpp"
#include "entry/fields.hpp"
#include "entry/inputs.hpp"
#include "model/assessment.hpp"
#include "model/result.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kovweb {

// The light amber behind a box whose value is not what was typed, and the grey of a result and
// verdict that no longer match the boxes (5.2:1 on white), as 0xRRGGBB.
inline constexpr std::uint32_t markBackground = 0xFFF4CE;
inline constexpr std::uint32_t outOfDateGrey = 0x6D6D6D;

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
    bool countedZero() const { return !unvisited.empty(); }

    double force() const { return assessment.force; }
    const kovcore::Assessment &lastAssessment() const { return assessment; }
    const std::string &resultText() const { return shownForce; }
    const kovcore::Verdict &verdict() const { return lastVerdict; }
    const std::string &report() const { return lastReport; }
    const std::string &countedZeroNote() const { return zeroNote; }

private:
    struct BoxState
    {
        bool committed = false;
        bool countedAsZero = false; // by a calculation, before the box was ever committed
        kovcore::CommitOutcome outcome = kovcore::CommitOutcome::Kept;
        std::string typed; // as typed, when it was not kept
        std::string shown; // what the box shows: its initial text until committed
        std::string note;
    };
    void updateNote(BoxState &state);

    kovcore::InputValueSet inputs;
    std::array<BoxState, kovcore::fieldCount> boxes;
    bool calculated = false;
    std::array<double, kovcore::fieldCount> usedByResult{};
    kovcore::Assessment assessment{};
    kovcore::Verdict lastVerdict{};
    std::string shownForce;
    std::string lastReport;
    std::vector<kovcore::Field> unvisited;
    std::string zeroNote;
};

} // namespace kovweb
