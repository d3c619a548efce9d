// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "entry/case_entries.hpp"

#include <utility>

namespace kovcore {

// Commits typed text into the value set and records the result in the field's entry; this form
// finds that entry by the field's index.
const FieldEntry &commitEntry(Field field, std::string_view typed, InputValueSet &inputs,
                              CaseEntries &entries)
{
    return commitEntry(field, typed, inputs, entries[indexOf(field)]);
}

const FieldEntry &commitEntry(Field field, std::string_view typed, InputValueSet &inputs,
                              FieldEntry &entry)
{
    CommitResult committed = commitBox(field, typed, inputs);
    entry.committed = true;
    entry.outcome = committed.outcome;
    // Kept text is not recorded, and clearing removes what an earlier commit of the same field
    // left there.
    if (committed.outcome == CommitOutcome::Kept)
        entry.typed.clear();
    else
        entry.typed.assign(typed);
    entry.shown = std::move(committed.shown);
    return entry;
}

} // namespace kovcore
