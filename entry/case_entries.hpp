// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include "entry/commit.hpp"
#include "entry/fields.hpp"
#include "entry/inputs.hpp"

#include <array>
#include <string>
#include <string_view>

namespace kovcore {

// What became of the text typed into one field of a case, kept beside the case's
// InputValueSet so that notes and reports can say it in words: whether the field was ever
// committed, what its last commit did, what was typed and what the box shows since. All
// texts are UTF-8. Whoever commits a box (the form, the page) keeps one per field; the notes
// and the result report (model/case_text.hpp) are built from them.
struct FieldEntry
{
    bool committed = false;                      // false until the box is first left
    CommitOutcome outcome = CommitOutcome::Kept; // of the last commit
    std::string typed; // as typed, when the last commit did not keep it; empty otherwise
    std::string shown; // what the box got back from the last commit; empty before it

    bool heldToBound() const
    {
        return outcome == CommitOutcome::HeldToUpper || outcome == CommitOutcome::HeldToLower;
    }
};

// One entry per field, indexed by Field.
using CaseEntries = std::array<FieldEntry, fieldCount>;

// commitBox() of the typed text into the set, recorded as the field's entry, which is
// returned: its `shown` goes back into the box.
const FieldEntry &commitEntry(Field field, std::string_view typed, InputValueSet &inputs,
                              CaseEntries &entries);
// The same into the field's entry, for a caller that holds it already.
const FieldEntry &commitEntry(Field field, std::string_view typed, InputValueSet &inputs,
                              FieldEntry &entry);

} // namespace kovcore
