// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include "entry/inputs.hpp"
#include "sheets/columns.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kovsheets {

// One row's result.
struct RowOutcome
{
    bool computed = false;
    double force = 0;
    std::int64_t newtons = 0;
    std::optional<int> heaviestSafeHundredths;
    // When computed: the values held to a bound or rounded ("pobjeto: 60 → 50"), joined by
    // "; ". Otherwise why there is no result.
    std::string notes;

    // The row has no result, for `why`.
    void refuse(std::string_view why);
};

// A row's result cells as they are written, made once for whichever writer writes them:
// empty when the row has no result, but for the notes.
struct ResultTexts
{
    explicit ResultTexts(const RowOutcome &outcome);

    // Each has data even when empty, as the writer's result cells need.
    std::string force;               // the form's "281.33"
    std::string_view newtons = "";   // whole newtons, in newtonDigits
    std::string_view verdict = "";   // the verdict's words
    std::string heaviestSafe;        // "7.90"; empty when not even 1 kg is safe
    std::string_view notes;          // their numbers already have the sheet's decimal mark

    // The text of the result column outputColumns[column], as that column's row says.
    std::string_view operator[](std::size_t column) const
    {
        switch (outputColumns[column].cell) {
        case ResultCell::Force:
            return force;
        case ResultCell::Newtons:
            return newtons;
        case ResultCell::Verdict:
            return verdict;
        case ResultCell::HeaviestSafe:
            return heaviestSafe;
        case ResultCell::Notes:
            return notes;
        }
        return notes; // not reached: every cell is named above
    }

private:
    char newtonDigits[24];
};

using RowTexts = std::array<std::string_view, inputColumnCount>;

// Commits the six typed texts (UTF-8, in the columns' order) as the form commits them and
// works the posture out. A text that is not a number gives no result: in a sheet there is no
// earlier value that restoring could stand for. The numbers in the notes are written with
// `decimalMark`.
void evaluateRow(const RowTexts &texts, char decimalMark, RowOutcome &outcome);

// evaluateRow() for a sheet's rows one after another: the set of values and the scratch texts
// are kept from row to row rather than made again for each.
class RowEvaluator
{
public:
    // Without `heaviestSafe` the outcome has no heaviest safe object (most of a row's work).
    void evaluate(const RowTexts &texts, char decimalMark, RowOutcome &outcome,
                  bool heaviestSafe = true);

private:
    // Every row that is worked out commits all six into it first, so nothing of an earlier
    // row is left in what the model reads.
    kovcore::InputValueSet inputs_;
    std::string reasons_;
    std::string shown_;
};

// A cell's text as a message quotes it: «…», blanks trimmed, cut short when long, its line
// breaks and tabs shown as spaces.
std::string quoted(std::string_view text);

// A count as Spanish writes it: "1.000.000"; four digits stay together ("1000").
std::string groupedCount(std::uint64_t count);

} // namespace kovsheets
