// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "sheets/row.hpp"

#include "entry/commit.hpp"
#include "entry/text.hpp"
#include "model/assessment.hpp"
#include "model/case_text.hpp"
#include "model/result.hpp"
#include "model/safety.hpp"

#include <charconv>
#include <string>

namespace kovsheets {

namespace {

// Turns the texts of one row into an outcome, and an outcome into the texts to be written.
// RowEvaluator::evaluate commits each cell into inputs it keeps between rows, gathering reasons
// for refusal apart from notes on changed values. One reason is enough to leave the row
// uncomputed; otherwise the assessment's figures go into the outcome. ResultTexts then formats
// those figures, or leaves them empty for a row that was not computed.
constexpr std::size_t longestQuoted = 41; // UTF-16 code units, the ellipsis included

// Starts a note and leaves its end open: the caller appends what it has to say after the colon.
// Two notes come out as "a: x; b: y".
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
    // Either mark is replaced, so with a comma as the sheet's mark both "12.5" and "12,5" become
    // "12,5".
    for (const char c : number)
        notes += (c == '.' || c == ',') ? decimalMark : c;
}

} // namespace

// Force and newtons keep their old values, so `computed` must be checked before they are read.
void RowOutcome::refuse(std::string_view why)
{
    computed = false;
    notes.assign(why);
}

ResultTexts::ResultTexts(const RowOutcome &outcome)
    : force(outcome.computed ? kovcore::resultText(outcome.force) : std::string()),
      verdict(outcome.computed ? kovcore::verdictFor(outcome.force).text : std::string_view("")),
      heaviestSafe(outcome.computed && outcome.heaviestSafeHundredths
                       ? kovcore::hundredthsText(*outcome.heaviestSafeHundredths)
                       : std::string()),
      notes(outcome.notes)
{
    if (outcome.computed) {
        // std::to_chars writes no terminating null, so the view's length comes from the end
        // pointer. The view is good only as long as newtonDigits is.
        char *const end
            = std::to_chars(newtonDigits, newtonDigits + sizeof newtonDigits, outcome.newtons).ptr;
        newtons = {newtonDigits, static_cast<std::size_t>(end - newtonDigits)};
    }
}

std::string quoted(std::string_view text)
{
    return kovcore::inGuillemets(text, longestQuoted);
}

// Four digits or fewer stay ungrouped: 1234 gives "1234", 12345 gives "12.345".
std::string groupedCount(std::uint64_t count)
{
    std::string digits = std::to_string(count);
    if (digits.size() <= 4)
        return digits;
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A point goes in where the digits left are a multiple of three: for 1234567, before i = 1
        // and i = 4, giving "1.234.567".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += '.';
        grouped += digits[i];
    }
    return grouped;
}

void evaluateRow(const RowTexts &texts, char decimalMark, RowOutcome &outcome)
{
    RowEvaluator().evaluate(texts, decimalMark, outcome);
}

void RowEvaluator::evaluate(const RowTexts &texts, char decimalMark, RowOutcome &outcome,
                            bool heaviestSafe)
{
    outcome.computed = false;
    outcome.notes.clear();
    outcome.heaviestSafeHundredths.reset();
    reasons_.clear();
    // A bad cell doesn't end the loop, so the refusal names every column at fault.
    for (std::size_t i = 0; i < inputColumnCount; ++i) {
        const InputColumn &column = inputColumns[i]; // in the fields' order, as the texts are
        const std::string_view text = texts[i];
        switch (kovcore::commitNumber(column.field, text, inputs_, shown_)) {
        case kovcore::NumberCommit::NotANumber:
            if (!column.required && kovcore::isBlankText(text)) {
                // Not given, and not needed: nothing of an earlier row stays in its place.
                inputs_.decimal(column.field) = {};
                inputs_.whole(column.field) = 0;
                break;
            }
            addNote(reasons_, column.name);
            reasons_ += kovcore::isBlankText(text) ? std::string("celda vacía")
                                                   : quoted(text) + " no es un número"
                                                         + kovcore::unseenCharactersNote(text);
            break;
        case kovcore::NumberCommit::Changed:
            // Held to the range or rounded to whole degrees: say what is used.
            addNote(outcome.notes, column.name);
            appendNumber(outcome.notes, kovcore::trimmed(text), decimalMark);
            outcome.notes += " → ";
            appendNumber(outcome.notes, shown_, decimalMark);
            break;
        case kovcore::NumberCommit::AsTyped:
            break;
        }
    }
    if (!reasons_.empty()) {
        outcome.computed = false;
        // The reasons replace any notes on changed values, which don't matter in a row without
        // results; the swapped-out text is cleared at the next call.
        outcome.notes.swap(reasons_);
        return;
    }

    const kovcore::Assessment assessment
        = heaviestSafe ? kovcore::assess(inputs_) : kovcore::assessForce(inputs_);
    outcome.computed = true;
    outcome.force = assessment.force;
    outcome.newtons = assessment.newtons;
    outcome.heaviestSafeHundredths = assessment.heaviestSafeHundredths;
}

} // namespace kovsheets
