// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "cli/row.hpp"

#include "entry/commit.hpp"
#include "entry/inputs.hpp"
#include "model/assessment.hpp"

#include <string>

namespace kovcli {

namespace {

// The limit counts UTF-8 bytes, not characters, so a text of 41 bytes is cut even when it shows
// fewer than 40 characters.
constexpr std::size_t longestQuoted = 40;

// The separator goes in front of the second and later entries, so the list never ends in one. The
// caller appends what it has to say straight after the name.
void addNote(std::string &notes, std::string_view name)
{
    if (!notes.empty())
        notes += "; ";
    notes += name;
    notes += ": ";
}

// A number's text with the sheet's decimal mark: the typed and the used value of a held one.
void appendNumber(std::string &notes, std::string_view number, char decimalMark)
{
    // Either mark in the number counts as a decimal mark: with ',' asked for, "2.5" comes out as
    // "2,5".
    for (const char c : number)
        notes += (c == '.' || c == ',') ? decimalMark : c;
}

} // namespace

std::string_view trimmed(std::string_view text)
{
    const std::size_t begin = text.find_first_not_of(" \t\r\n");
    // A text that is empty or all blanks has no first character to keep, and substr() would throw
    // on npos.
    if (begin == std::string_view::npos)
        return {};
    // The result is a view into the caller's bytes and lasts only as long as they do. For " 12 "
    // the first kept index is 1 and the last is 2, giving a length of 2 + 1 - 1 = 2.
    return text.substr(begin, text.find_last_not_of(" \t\r\n") + 1 - begin);
}

std::string quoted(std::string_view text)
{
    text = trimmed(text);
    std::string out = "«";
    if (text.size() <= longestQuoted) {
        out += text;
    } else {
        std::size_t cut = longestQuoted;
        // text[cut] is the first byte left out. With an "ñ" in bytes 39 and 40, byte 40 continues
        // a character, so cut drops to 39 and the letter is left out whole.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut; // not inside a UTF-8 character
        out += text.substr(0, cut);
        out += "…";
    }
    // A cell may hold line breaks of its own; as spaces they keep the message on one line.
    for (char &c : out)
        if (c == '\n' || c == '\r' || c == '\t')
            c = ' ';
    return out + "»";
}

void evaluateRow(const RowTexts &texts, char decimalMark, RowOutcome &outcome)
{
    RowEvaluator().evaluate(texts, decimalMark, outcome);
}

void RowEvaluator::evaluate(const RowTexts &texts, char decimalMark, RowOutcome &outcome)
{
    // The caller may pass the same outcome for row after row. The force and newtons are not reset
    // here, so they mean something only when computed is true.
    outcome.computed = false;
    outcome.notes.clear();
    outcome.heaviestSafeHundredths.reset();

    reasons_.clear();
    // The loop goes on after a text that is not a number, so the notes name every column at fault
    // and not just the first.
    for (std::size_t i = 0; i < inputColumnCount; ++i) {
        const InputColumn &column = inputColumns[i]; // in the fields' order, as the texts are
        const std::string_view text = texts[i];
        switch (kovcore::commitNumber(column.field, text, inputs_, shown_)) {
        case kovcore::NumberCommit::NotANumber:
            addNote(reasons_, column.name);
            reasons_ += trimmed(text).empty() ? std::string("celda vacía")
                                              : quoted(text) + " no es un número";
            break;
        case kovcore::NumberCommit::Changed:
            // Held to the range or rounded to whole degrees: say what is used.
            addNote(outcome.notes, column.name);
            appendNumber(outcome.notes, trimmed(text), decimalMark);
            outcome.notes += " → ";
            appendNumber(outcome.notes, shown_, decimalMark);
            break;
        case kovcore::NumberCommit::AsTyped:
            break;
        }
    }
    if (!reasons_.empty()) {
        // The reasons take the place of any adjustments noted so far, which no longer matter
        // without a result. The swap leaves the old notes in reasons_, and the next call clears
        // them.
        outcome.notes.swap(reasons_);
        return;
    }

    const kovcore::Assessment assessment = kovcore::assess(inputs_);
    outcome.computed = true;
    outcome.force = assessment.force;
    outcome.newtons = assessment.newtons;
    outcome.heaviestSafeHundredths = assessment.heaviestSafeHundredths;
}

} // namespace kovcli
