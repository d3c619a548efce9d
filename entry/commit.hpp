// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include "entry/fields.hpp"
#include "entry/inputs.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace kovcore {

// Commits the box's text into the set; returns the text to write back into the box.
// A text inside the field's range is kept as typed ("1.40" stays "1.40"); one outside is
// replaced by the nearer bound. A text that is not a number is replaced by the field's last
// good text, what the box showed after its last commit (its initial text if it was never
// committed), which is then committed instead.
std::string commit(Field field, std::string_view boxText, InputValueSet &inputs);

// What a commit did with the text, so that the form can say so beside the box.
enum class CommitOutcome {
    Kept,        // a number inside the range, stored as typed
    Rounded,     // a whole field's number inside the range that was not whole: rounded
    HeldToUpper, // above the range: the upper bound is used
    HeldToLower, // below the range: the lower bound is used
    NotANumber,  // the field's last good text is used instead
};

struct CommitResult
{
    std::string shown; // what commit() returns: the text to write back into the box
    CommitOutcome outcome;
    std::optional<double> typed; // what the text read as; nothing when it was not a number
};

// commit(), telling also what it did: one reading of the text for both.
CommitResult commitBox(Field field, std::string_view boxText, InputValueSet &inputs);

// The same rules for a caller with no box to write back to, without copying any text: a text
// that is a number goes into the set as the number it reads as, which is what the model would
// read from the kept text. A text that is not a number leaves the set as it was. Only when the
// value is not the typed one (held to a bound, a whole field's number rounded) is `shown` given the
// text the box would show.
enum class NumberCommit { NotANumber, AsTyped, Changed };
NumberCommit commitNumber(Field field, std::string_view text, InputValueSet &inputs,
                          std::string &shown);

} // namespace kovcore
