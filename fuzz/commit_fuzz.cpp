// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// Arbitrary bytes as box texts, through the commit rules, the model and the result text.
//
// Input: texts separated by '|'. The first fieldCount (n) are what the user types into the
// boxes (a box without one keeps what it shows). The next, if present, is the order of
// events, one byte b per step, with a = n + 2 actions:
//   b % a < n     leave box b % a, having typed its own text first when (b / a) is even;
//   b % a == n    the result box gains the focus: run the model and the result text;
//   b % a == n+1  type text (b / (a * n)) % n into box (b / a) % n, then leave it.
// Without it the boxes are visited once in the focus cycle. Every text also goes through a
// differential check of readNumber against a regular expression of the grammar.
#include "entry/commit.hpp"
#include "entry/fields.hpp"
#include "entry/inputs.hpp"
#include "entry/number.hpp"
#include "model/compression.hpp"
#include "model/criterion.hpp"
#include "model/result.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

namespace {

using kovcore::DecimalValue;
using kovcore::Field;
using kovcore::FieldRule;
using kovcore::InputValueSet;

using kovcore::fieldCount;
constexpr std::size_t maxSteps = 64;

// The steps' actions: leave one of the boxes, calculate, type another box's text and leave.
constexpr unsigned calculateAction = fieldCount;
constexpr unsigned typeElsewhereAction = fieldCount + 1;
constexpr unsigned actionCount = fieldCount + 2;
static_assert(actionCount <= 256, "every action can be given in one byte");

std::string printable(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7f && c != '\\') {
            out += c;
        } else {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02x", u);
            out += buffer;
        }
    }
    return out;
}

void require(bool ok, const char *what, std::string_view text = {})
{
    if (ok)
        return;
    std::fprintf(stderr, "commit_fuzz: %s [\"%s\"]\n", what, printable(text).c_str());
    std::abort();
}

bool inside(const FieldRule &rule, double value)
{
    return value >= rule.lower && value <= rule.upper;
}

bool sameDouble(double a, double b)
{
    return a == b && std::signbit(a) == std::signbit(b);
}

// The grammar written out plainly: blanks (spaces, tabs, line breaks), a sign, digits with at most
// one separator (the comma counts as the point only when there is no period, which one separator
// already says), at least one mantissa digit, an optional exponent, blanks.
bool grammarAccepts(std::string_view text)
{
    static const std::regex grammar(
        "[ \\t\\r\\n]*[+-]?([0-9]+([.,][0-9]*)?|[.,][0-9]+)([Ee][+-]?[0-9]+)?[ \\t\\r\\n]*");
    return std::regex_match(text.begin(), text.end(), grammar);
}

// std::regex recurses once or more per character; a run of digits or of blanks means the
// same to the grammar whatever its length, so long runs shrink to one before matching.
std::string shrinkRuns(std::string_view text)
{
    std::string out;
    char kind = 0;
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        const char k = (c >= '0' && c <= '9') ? '0' : blank ? ' ' : 0;
        if (k != 0 && k == kind)
            continue;
        kind = k;
        out += c;
    }
    return out;
}

// The value the grammar gives an accepted text, from std::from_chars of its normalised form;
// out of range is infinity when too large and zero when too small, with the text's sign.
double expectedValue(std::string_view text)
{
    std::string normal;
    std::size_t begin = text.find_first_not_of(" \t\r\n");
    const std::size_t end = text.find_last_not_of(" \t\r\n") + 1;
    if (text[begin] == '+')
        ++begin;
    for (std::size_t i = begin; i < end; ++i)
        normal += text[i] == ',' ? '.' : text[i];

    double value = 0;
    const char *last = normal.data() + normal.size();
    const auto [ptr, ec] = std::from_chars(normal.data(), last, value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        const double wide = std::strtod(normal.c_str(), nullptr);
        const double magnitude = std::isinf(wide) ? std::numeric_limits<double>::infinity() : 0.0;
        return std::copysign(magnitude, wide);
    }
    require(ec == std::errc() && ptr == last, "from_chars refuses a text the grammar accepts",
            text);
    return value;
}

void checkReading(std::string_view text)
{
    const std::optional<double> got = kovcore::readNumber(text);
    const std::string shrunk = shrinkRuns(text);
    if (shrunk.size() > 2048)
        return; // no digit run to shrink: hardly ever a number, and too deep for std::regex
    const bool accepted = grammarAccepts(shrunk);
    require(got.has_value() == accepted,
            accepted ? "readNumber refuses a text of the grammar"
                     : "readNumber accepts a text outside the grammar",
            text);
    if (got)
        require(sameDouble(*got, expectedValue(text)),
                "readNumber gives another value than from_chars", text);
}

// What the model will read from a decimal variable.
double modelValue(const DecimalValue &value)
{
    if (const auto *text = std::get_if<std::string>(&value)) {
        const std::optional<double> number = kovcore::readNumber(*text);
        require(number.has_value(), "a variable holds a text that does not read", *text);
        return *number;
    }
    if (const auto *number = std::get_if<double>(&value))
        return *number;
    return 0.0;
}

// What a box's text and its variable must be to each other between events: what the box
// shows reads as what the variable holds. A box never left shows its initial text; its
// variable is uncommitted, or 0 once the model has counted it as that.
void checkBoxes(const std::array<std::string, fieldCount> &boxes,
                const std::array<bool, fieldCount> &left, const InputValueSet &inputs)
{
    for (const FieldRule &rule : kovcore::fieldRules) {
        const auto i = static_cast<std::size_t>(rule.field);
        const std::string &box = boxes[i];
        if (!left[i]) {
            require(box == rule.initialText, "a box never left does not show its initial text",
                    box);
            if (!rule.whole)
                require(std::holds_alternative<std::monostate>(inputs.decimal(rule.field))
                            || inputs.decimal(rule.field) == DecimalValue(0.0),
                        "a variable never committed is neither uncommitted nor 0", box);
            else
                require(inputs.whole(rule.field) == 0, "a whole number never committed is not 0",
                        box);
            continue;
        }
        if (rule.whole) {
            require(inside(rule, inputs.whole(rule.field)), "a whole number outside its bounds",
                    box);
            require(box == std::to_string(inputs.whole(rule.field)),
                    "a whole field's box does not show its integer", box);
            continue;
        }
        const DecimalValue &value = inputs.decimal(rule.field);
        require(!std::holds_alternative<std::monostate>(value),
                "a box left but its variable uncommitted", box);
        if (const auto *text = std::get_if<std::string>(&value)) {
            require(box == *text, "a box does not show the text its variable holds", box);
            require(inside(rule, modelValue(value)), "a variable holds a text outside the bounds",
                    *text);
        } else {
            const std::optional<double> shown = kovcore::readNumber(box);
            require(shown.has_value() && sameDouble(*shown, std::get<double>(value)),
                    "a box does not read as the number its variable holds", box);
            require(inside(rule, std::get<double>(value)),
                    "a variable holds a number outside the bounds", box);
        }
    }
}

// One box left: the commit against the rules, worked out here on their own terms. lastShown
// is what the box showed after its last commit, its initial text if it was never left.
std::string checkedCommit(Field field, const std::string &typed, InputValueSet &inputs,
                          const std::string &lastShown)
{
    const FieldRule &rule = kovcore::ruleFor(field);
    const InputValueSet before = inputs;
    const std::optional<double> number = kovcore::readNumber(typed);
    const kovcore::CommitResult result = kovcore::commitBox(field, typed, inputs);
    const std::string &written = result.shown;
    require(result.typed.has_value() == number.has_value()
                && (!number || sameDouble(*result.typed, *number)),
            "the commit did not tell what the text read as", typed);
    kovcore::CommitOutcome outcome = kovcore::CommitOutcome::Kept;
    if (!number)
        outcome = kovcore::CommitOutcome::NotANumber;
    else if (*number > rule.upper)
        outcome = kovcore::CommitOutcome::HeldToUpper;
    else if (*number < rule.lower)
        outcome = kovcore::CommitOutcome::HeldToLower;
    else if (rule.whole && *number != std::nearbyint(*number))
        outcome = kovcore::CommitOutcome::Rounded;
    require(result.outcome == outcome, "the commit did not tell what it did", typed);

    // Not a number: the box gets back exactly what it showed after its last commit, however
    // many calculations came since, and that text is committed as if typed.
    if (!number)
        require(written == lastShown, "not a number, and the last good text did not come back",
                typed);

    for (const FieldRule &other : kovcore::fieldRules)
        if (other.field != field)
            require(before.decimal(other.field) == inputs.decimal(other.field)
                        && before.whole(other.field) == inputs.whole(other.field),
                    "a commit changed another field's value", typed);

    if (rule.whole) {
        // The box showed an integer inside the bounds: the last good value.
        auto expected = static_cast<std::int16_t>(*kovcore::readNumber(lastShown));
        if (number) {
            const double held = *number > rule.upper   ? rule.upper
                                : *number < rule.lower ? rule.lower
                                                       : *number;
            expected = static_cast<std::int16_t>(std::nearbyint(held)); // halves to even
        }
        require(inputs.whole(field) == expected,
                "a whole number not rounded and held as the rules say", typed);
        require(written == std::to_string(expected),
                "a whole field's box not written back as its integer", typed);
        return written;
    }

    const DecimalValue &after = inputs.decimal(rule.field);
    if (!number) {
        require(after == DecimalValue(written), "the restored text was not committed as typed",
                typed);
    } else if (*number > rule.upper) {
        require(written == rule.upperText && after == DecimalValue(rule.upper),
                "not held to the upper bound", typed);
    } else if (*number < rule.lower) {
        require(written == rule.lowerText && after == DecimalValue(rule.lower),
                "not held to the lower bound", typed);
    } else {
        require(written == typed && after == DecimalValue(typed),
                "a text inside the bounds was not kept as typed", typed);
    }

    const std::optional<double> shown = kovcore::readNumber(written);
    require(shown.has_value() && inside(rule, *shown),
            "the written-back text does not read inside the bounds", written);
    return written;
}

bool resultPattern(const std::string &text)
{
    static const std::regex pattern("[0-9]*\\.[0-9]{0,2}");
    return std::regex_match(text, pattern);
}

// The result box gains the focus.
void checkedCalculation(InputValueSet &inputs)
{
    const InputValueSet before = inputs;

    const double r = kovcore::compressionForce(inputs);
    require(std::isfinite(r) && r >= 0, "the force is not a finite number >= 0", std::to_string(r));
    for (const FieldRule &rule : kovcore::fieldRules) {
        if (rule.whole) {
            require(inputs.whole(rule.field) == before.whole(rule.field),
                    "the model changed a whole number");
            continue;
        }
        const double expected = modelValue(before.decimal(rule.field));
        const DecimalValue &value = inputs.decimal(rule.field);
        require(std::holds_alternative<double>(value)
                    && sameDouble(std::get<double>(value), expected),
                "the model did not leave the number it read", std::to_string(expected));
    }
    require(sameDouble(kovcore::compressionForce(inputs), r), "a second run gives another force",
            std::to_string(r));

    const std::string text = kovcore::resultText(r);
    require(resultPattern(text), "the result text does not have the pattern", text);
    const std::optional<double> shown = kovcore::readNumber(text);
    if (shown)
        require(std::fabs(*shown - r) <= 0.005 + 1e-12 * r,
                "the result text is not the force to two places", text);
    else
        require(text == "." && r < 0.005,
                "a result text that does not read stands for more than zero", text);

    const kovcore::Verdict verdict = kovcore::verdictFor(r);
    const kovcore::Criterion &criterion = kovcore::verdictCriterion;
    if (criterion.inUnit(r) < criterion.limit)
        require(verdict.text == "El levantamiento es seguro" && verdict.red == 0
                    && verdict.green == 0 && verdict.blue == 128,
                "a force below the limit is not safe in dark blue", text);
    else
        require(verdict.text == "El levantamiento es peligroso" && verdict.red == 128
                    && verdict.green == 0 && verdict.blue == 0,
                "a force at the limit or above is not dangerous in dark red", text);
}

std::vector<std::string> split(const std::uint8_t *data, std::size_t size)
{
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '|')
            parts.emplace_back();
        else
            parts.back() += static_cast<char>(data[i]);
    }
    return parts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::vector<std::string> parts = split(data, size);
    for (const std::string &part : parts)
        checkReading(part);

    // Each text alone, into every field of a fresh form.
    for (std::size_t t = 0; t < parts.size() && t <= fieldCount; ++t)
        for (const FieldRule &rule : kovcore::fieldRules) {
            InputValueSet fresh;
            checkedCommit(rule.field, parts[t], fresh, std::string(rule.initialText));
        }

    std::array<std::optional<std::string>, fieldCount> typed;
    for (std::size_t f = 0; f < fieldCount && f < parts.size(); ++f)
        typed[f] = parts[f];
    std::string steps;
    if (parts.size() > fieldCount)
        steps = parts[fieldCount].substr(0, maxSteps);
    else
        for (unsigned step = 0; step <= calculateAction; ++step)
            steps += static_cast<char>(step); // the focus cycle, then the result box

    InputValueSet inputs;
    std::array<std::string, fieldCount> boxes;     // what each box shows now
    std::array<std::string, fieldCount> committed; // what it showed after its last commit
    std::array<bool, fieldCount> left{};
    for (const FieldRule &rule : kovcore::fieldRules) {
        boxes[static_cast<std::size_t>(rule.field)] = rule.initialText;
        committed[static_cast<std::size_t>(rule.field)] = rule.initialText;
    }
    auto leave = [&](std::size_t box) {
        boxes[box] = checkedCommit(static_cast<Field>(box), boxes[box], inputs, committed[box]);
        committed[box] = boxes[box];
        left[box] = true;
        checkBoxes(boxes, left, inputs);
    };
    auto calculate = [&] {
        checkedCalculation(inputs);
        checkBoxes(boxes, left, inputs);
    };

    for (const char c : steps) {
        const auto b = static_cast<unsigned char>(c);
        const unsigned action = b % actionCount;
        if (action < fieldCount) {
            if ((b / actionCount) % 2 == 0 && typed[action])
                boxes[action] = *typed[action];
            leave(action);
        } else if (action == calculateAction) {
            calculate();
        } else if (action == typeElsewhereAction) {
            const std::size_t box = (b / actionCount) % fieldCount;
            const std::size_t from = (b / (actionCount * fieldCount)) % fieldCount;
            if (typed[from])
                boxes[box] = *typed[from];
            leave(box);
        }
    }
    calculate();

    // One more lap without typing: every box commits what it shows, and nothing moves. When
    // every box had been left before, the force stays the same too.
    const bool allLeft = std::find(left.begin(), left.end(), false) == left.end();
    const std::array<std::string, fieldCount> shownBefore = boxes;
    const double before = kovcore::compressionForce(inputs);
    for (std::size_t box = 0; box < fieldCount; ++box) {
        leave(box);
        require(boxes[box] == shownBefore[box], "committing what a box shows changed it",
                shownBefore[box]);
    }
    if (allLeft)
        require(sameDouble(kovcore::compressionForce(inputs), before),
                "the same boxes give another force", boxes[0]);
    calculate();
    return 0;
}
