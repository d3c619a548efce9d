// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include "cli/columns.hpp"
#include "entry/inputs.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kovcli {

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
    void evaluate(const RowTexts &texts, char decimalMark, RowOutcome &outcome);

private:
    // Every row that is worked out commits all six into it first, so nothing of an earlier
    // row is left in what the model reads.
    kovcore::InputValueSet inputs_;
    std::string reasons_;
    std::string shown_;
};

// A cell's text as a message quotes it: blanks trimmed, cut short when long.
std::string quoted(std::string_view text);

// Blanks (spaces, tabs, line breaks) trimmed from both ends.
std::string_view trimmed(std::string_view text);

} // namespace kovcli
