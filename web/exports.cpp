// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// What the page calls in the WebAssembly core. A text goes in through the buffer that
// kov_input_buffer() hands out, which stays where it is until a larger one is asked for, so
// the page writes into it in place; a text comes back as a pointer into the module's memory, with
// its length in bytes from kov_text_length(), valid until the next call. Fields are numbered
// in the boxes' order, 0 to kov_field_count() - 1.
#include "entry/fields.hpp"
#include "model/case_text.hpp"
#include "model/result.hpp"
#include "model/safety.hpp"
#include "web/page_texts.hpp"
#include "web/session.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#define KOV_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

kovweb::PageSession *session = nullptr;
std::string input;
std::string text; // the last text handed out, when it had to be made
std::size_t textLength = 0;

kovweb::PageSession &current()
{
    if (!session)
        session = new kovweb::PageSession;
    return *session;
}

const char *handOut(std::string_view view)
{
    textLength = view.size();
    return view.data();
}

const char *handOut(std::string &&made)
{
    text = std::move(made);
    textLength = text.size();
    return text.data();
}

kovcore::Field fieldAt(int index)
{
    if (index < 0 || index >= static_cast<int>(kovcore::fieldCount))
        index = 0;
    return kovcore::allFields[static_cast<std::size_t>(index)];
}

std::uint32_t rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return static_cast<std::uint32_t>(red) << 16 | static_cast<std::uint32_t>(green) << 8 | blue;
}

} // namespace

KOV_EXPORT(kov_text_length) std::uint32_t kov_text_length()
{
    return static_cast<std::uint32_t>(textLength);
}

// Forgets everything typed and calculated: a fresh form.
KOV_EXPORT(kov_reset) void kov_reset()
{
    delete session;
    session = new kovweb::PageSession;
}

KOV_EXPORT(kov_field_count) int kov_field_count()
{
    return static_cast<int>(kovcore::fieldCount);
}

KOV_EXPORT(kov_field_id) const char *kov_field_id(int field)
{
    return handOut(kovcore::ruleFor(fieldAt(field)).boxName);
}

KOV_EXPORT(kov_field_name) const char *kov_field_name(int field)
{
    return handOut(kovcore::ruleFor(fieldAt(field)).accessibleName);
}

// "en kilogramos, de 40 a 150": what the page writes under the box's name.
KOV_EXPORT(kov_field_hint) const char *kov_field_hint(int field)
{
    return handOut(kovweb::hintOf(fieldAt(field)));
}

KOV_EXPORT(kov_field_question) const char *kov_field_question(int field)
{
    return handOut(kovcore::promptQuestion(fieldAt(field)));
}

// The field's prompt picture for 1x (scale 1) or 2x screens (scale 2), relative to the page.
KOV_EXPORT(kov_field_picture) const char *kov_field_picture(int field, int scale)
{
    return handOut(kovweb::webPicture(fieldAt(field), scale));
}

KOV_EXPORT(kov_field_initial) const char *kov_field_initial(int field)
{
    return handOut(kovcore::ruleFor(fieldAt(field)).initialText);
}

// The fixed texts around the boxes: 0 the title, 1 the result's label, 2 the conclusion's
// label, 3 the result's accessible name, 4 the conclusion's, 5 the hint that returning to the
// result recalculates, 6 what the result box does before its first calculation.
KOV_EXPORT(kov_page_text) const char *kov_page_text(int which)
{
    constexpr std::string_view texts[] = {
        kovweb::titleText,  kovweb::resultLabelText, kovweb::conclusionLabelText,
        kovweb::resultName, kovweb::conclusionName,  kovweb::recalculateHint,
        kovweb::resultHint,
    };
    if (which < 0 || which >= static_cast<int>(std::size(texts)))
        return handOut(std::string_view());
    return handOut(texts[which]);
}

// 0xRRGGBB: 0 the background of a marked box, 1 the grey of an out-of-date result, 2 the grey
// of a greyed verdict.
KOV_EXPORT(kov_page_colour) std::uint32_t kov_page_colour(int which)
{
    constexpr std::uint32_t colours[] = {kovweb::markBackground, kovweb::outOfDateFigureGrey,
                                         kovweb::greyedVerdictGrey};
    return which >= 0 && which < static_cast<int>(std::size(colours)) ? colours[which] : 0;
}

// Room for at least `bytes` of typed text. It only grows: the page keeps the buffer it was
// given and asks again only for a longer text.
KOV_EXPORT(kov_input_buffer) char *kov_input_buffer(std::uint32_t bytes)
{
    if (input.size() < bytes)
        input.resize(bytes);
    return input.data();
}

// The box is left with the first `bytes` of the kov_input_buffer() text in it. Returns 1 when
// the text was refused, not being a number (the box gets its last good text back, and the page
// beeps), 0 otherwise.
KOV_EXPORT(kov_commit) int kov_commit(int field, std::uint32_t bytes)
{
    const std::string_view typed(input.data(), std::min<std::size_t>(bytes, input.size()));
    return current().commit(fieldAt(field), typed) == kovcore::CommitOutcome::NotANumber ? 1 : 0;
}

KOV_EXPORT(kov_shown) const char *kov_shown(int field)
{
    return handOut(std::string_view(current().shown(fieldAt(field))));
}

KOV_EXPORT(kov_note) const char *kov_note(int field)
{
    return handOut(std::string_view(current().note(fieldAt(field))));
}

KOV_EXPORT(kov_description) const char *kov_description(int field)
{
    return handOut(current().description(fieldAt(field)));
}

KOV_EXPORT(kov_calculate) void kov_calculate()
{
    current().calculate();
}

// 0 before the first calculation, 1 while it matches the boxes, 2 once a box has changed.
KOV_EXPORT(kov_result_state) int kov_result_state()
{
    return static_cast<int>(current().resultState());
}

// The verdict shows grey: out of date, or worked out with a box counted as 0.
KOV_EXPORT(kov_verdict_grey) int kov_verdict_grey()
{
    const kovweb::PageSession &s = current();
    return s.resultState() == kovweb::ResultState::OutOfDate || s.countedZero() ? 1 : 0;
}

KOV_EXPORT(kov_force) double kov_force()
{
    return current().force();
}

KOV_EXPORT(kov_result_text) const char *kov_result_text()
{
    return handOut(std::string_view(current().resultText()));
}

KOV_EXPORT(kov_verdict_text) const char *kov_verdict_text()
{
    return handOut(current().verdict().text);
}

KOV_EXPORT(kov_verdict_colour) std::uint32_t kov_verdict_colour()
{
    const kovcore::Verdict &v = current().verdict();
    return rgb(v.red, v.green, v.blue);
}

KOV_EXPORT(kov_newtons) double kov_newtons()
{
    return static_cast<double>(current().lastAssessment().newtons);
}

KOV_EXPORT(kov_newtons_text) const char *kov_newtons_text()
{
    return handOut(kovweb::newtonsText(current().lastAssessment()));
}

// The heaviest safe object in hundredths of a kilogram; -1 when not even 1 kg is safe.
KOV_EXPORT(kov_heaviest_hundredths) int kov_heaviest_hundredths()
{
    return current().lastAssessment().heaviestSafeHundredths.value_or(-1);
}

// "7.90", as the object box would take it; empty when there is none.
KOV_EXPORT(kov_heaviest_text) const char *kov_heaviest_text()
{
    const auto &heaviest = current().lastAssessment().heaviestSafeHundredths;
    return handOut(heaviest ? kovcore::hundredthsText(*heaviest) : std::string());
}

KOV_EXPORT(kov_heaviest_line) const char *kov_heaviest_line()
{
    return handOut(kovweb::heaviestSafeLine(current().lastAssessment()));
}

KOV_EXPORT(kov_report) const char *kov_report()
{
    return handOut(std::string_view(current().report()));
}

KOV_EXPORT(kov_stale_note) const char *kov_stale_note()
{
    return handOut(kovweb::outOfDateNote());
}

KOV_EXPORT(kov_zero_note) const char *kov_zero_note()
{
    return handOut(std::string_view(current().countedZeroNote()));
}
