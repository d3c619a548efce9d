// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// What the page calls in the WebAssembly core. A text goes in through the buffer that
// kov_input_buffer() hands out, which stays where it is until a larger one is asked for, so
// the page writes into it in place and says how many bytes it wrote; a text comes back as a pointer into the module's memory, with
// its length in bytes from kov_text_length(), valid until the next call. Fields are numbered
// in the boxes' order, 0 to kov_field_count() - 1. Everything else the page shows is asked for
// by name: the face's texts and colours (case/face.hpp) and the result's state.
#include "case/face.hpp"
#include "case/session.hpp"
#include "entry/fields.hpp"
#include "model/case_text.hpp"
#include "model/photo_angles.hpp"
#include "model/safety.hpp"
#include "web/page_texts.hpp"

#include <cstdint>
#include <string>
#include <string_view>

#define KOV_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

kovcase::Session session;
kovcore::PhotoMeasurement photoMeasured;
std::string input;
std::string text; // the last text handed out, when it had to be made
std::size_t textLength = 0;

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

// The first `bytes` of the input buffer: what the page wrote there last.
std::string_view inputText(std::uint32_t bytes)
{
    return std::string_view(input).substr(0, bytes);
}

kovcore::Field fieldAt(int index)
{
    if (index < 0 || index >= static_cast<int>(kovcore::fieldCount))
        index = 0;
    return kovcore::allFields[static_cast<std::size_t>(index)];
}

} // namespace

KOV_EXPORT(kov_text_length) std::uint32_t kov_text_length()
{
    return static_cast<std::uint32_t>(textLength);
}

// Forgets everything typed and calculated: a fresh form.
KOV_EXPORT(kov_reset) void kov_reset()
{
    session.reset();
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
    return handOut(kovcore::unitAndRange(fieldAt(field)));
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

// Room for at least `bytes` of text. It only grows: the page keeps the buffer it was given and
// asks again only for a longer text.
KOV_EXPORT(kov_input_buffer) char *kov_input_buffer(std::uint32_t bytes)
{
    if (input.size() < bytes)
        input.resize(bytes);
    return input.data();
}

// The face's text named by the first `bytes` of the kov_input_buffer() text; empty for a name
// it does not have.
KOV_EXPORT(kov_face_text) const char *kov_face_text(std::uint32_t bytes)
{
    return handOut(kovcase::textNamed(inputText(bytes)).value_or(std::string_view()));
}

// The face's colour named by the first `bytes` of the kov_input_buffer() text, as 0xRRGGBB;
// -1 for a name it does not have.
KOV_EXPORT(kov_face_colour) std::int32_t kov_face_colour(std::uint32_t bytes)
{
    const auto rgb = kovcase::colourNamed(inputText(bytes));
    return rgb ? static_cast<std::int32_t>(*rgb) : -1;
}

// The box is left with the first `bytes` of the kov_input_buffer() text in it. Returns 1 when
// the text was refused, not being a number (the box gets its last good text back, and the page
// beeps), 0 otherwise.
KOV_EXPORT(kov_commit) int kov_commit(int field, std::uint32_t bytes)
{
    const kovcore::FieldEntry &entry = session.commit(fieldAt(field), inputText(bytes)).entry;
    return entry.outcome == kovcore::CommitOutcome::NotANumber ? 1 : 0;
}

KOV_EXPORT(kov_shown) const char *kov_shown(int field)
{
    return handOut(session.shown(fieldAt(field)));
}

KOV_EXPORT(kov_note) const char *kov_note(int field)
{
    return handOut(std::string_view(session.note(fieldAt(field))));
}

KOV_EXPORT(kov_description) const char *kov_description(int field)
{
    return handOut(std::string_view(session.description(fieldAt(field))));
}

KOV_EXPORT(kov_calculate) void kov_calculate()
{
    session.calculate();
}

// "none" before the first calculation, "current" while it matches the boxes, "incomplete"
// when it counted boxes as 0, "stale" once a value it used has changed.
KOV_EXPORT(kov_result_state) const char *kov_result_state()
{
    return handOut(kovcase::nameOf(session.resultState()));
}

// The verdict shows grey: out of date, or worked out with a box counted as 0.
KOV_EXPORT(kov_verdict_grey) int kov_verdict_grey()
{
    return session.verdictGreyed() ? 1 : 0;
}

KOV_EXPORT(kov_force) double kov_force()
{
    return session.assessment().force;
}

KOV_EXPORT(kov_result_text) const char *kov_result_text()
{
    return handOut(std::string_view(session.resultText()));
}

KOV_EXPORT(kov_verdict_text) const char *kov_verdict_text()
{
    return handOut(session.verdictText());
}

// What the conclusion says: the verdict, or that the case is incomplete.
KOV_EXPORT(kov_conclusion) const char *kov_conclusion()
{
    return handOut(std::string_view(session.conclusion()));
}

KOV_EXPORT(kov_verdict_colour) std::uint32_t kov_verdict_colour()
{
    return session.verdictColour();
}

KOV_EXPORT(kov_newtons) double kov_newtons()
{
    return static_cast<double>(session.assessment().newtons);
}

KOV_EXPORT(kov_newtons_text) const char *kov_newtons_text()
{
    return handOut(kovweb::newtonsText(session.assessment()));
}

// The heaviest safe object in hundredths of a kilogram; -1 when not even 1 kg is safe.
KOV_EXPORT(kov_heaviest_hundredths) int kov_heaviest_hundredths()
{
    return session.assessment().heaviestSafeHundredths.value_or(-1);
}

// "7.90", as the object box would take it; empty when there is none.
KOV_EXPORT(kov_heaviest_text) const char *kov_heaviest_text()
{
    const auto &heaviest = session.assessment().heaviestSafeHundredths;
    return handOut(heaviest ? kovcore::hundredthsText(*heaviest) : std::string());
}

KOV_EXPORT(kov_heaviest_line) const char *kov_heaviest_line()
{
    return handOut(session.heaviestSafeLine());
}

KOV_EXPORT(kov_report) const char *kov_report()
{
    return handOut(std::string_view(session.report()));
}

KOV_EXPORT(kov_stale_note) const char *kov_stale_note()
{
    return handOut(kovcase::Session::outOfDateText());
}

KOV_EXPORT(kov_zero_note) const char *kov_zero_note()
{
    return handOut(std::string_view(session.countedAsZeroNote()));
}

// The three angles of points placed on a photo, by the form's rule: L5/S1 (at the hip), the
// shoulder, the elbow and the hands in the photo's upright pixels; `facing` 0 for the side of
// the hands, 1 right, 2 left; with `plumb`, two points of a plumb line give the vertical. 0 when
// measured, 1 when not (kov_photo_problem() says why).
KOV_EXPORT(kov_photo_measure)
int kov_photo_measure(double hipX, double hipY, double shoulderX, double shoulderY, double elbowX,
                      double elbowY, double handsX, double handsY, int facing, int plumb,
                      double plumbFromX, double plumbFromY, double plumbToX, double plumbToY)
{
    kovcore::PhotoPoints points{{hipX, hipY}, {shoulderX, shoulderY}, {elbowX, elbowY},
                                {handsX, handsY}, {}};
    if (plumb != 0)
        points.plumb = kovcore::PlumbLine{{plumbFromX, plumbFromY}, {plumbToX, plumbToY}};
    const std::optional<kovcore::Facing> faces
        = facing == 1   ? std::optional(kovcore::Facing::Right)
          : facing == 2 ? std::optional(kovcore::Facing::Left)
                        : std::nullopt;
    photoMeasured = kovcore::measurePhotoAngles(points, faces);
    return photoMeasured.angles ? 0 : 1;
}

// The text the last measured angle of the field is entered as; empty for a field no angle
// of the photo goes into, or when nothing was measured.
KOV_EXPORT(kov_photo_angle_text) const char *kov_photo_angle_text(int field)
{
    const kovcore::Field f = fieldAt(field);
    if (!photoMeasured.angles)
        return handOut(std::string_view());
    for (const kovcore::Field measured : kovcore::photoAngleFields)
        if (measured == f)
            return handOut(kovcore::photoAngleText(kovcore::measuredAngle(*photoMeasured.angles, f),
                                                   kovcore::ruleFor(f).whole));
    return handOut(std::string_view());
}

KOV_EXPORT(kov_photo_problem) const char *kov_photo_problem()
{
    return handOut(photoMeasured.problem ? kovcore::photoProblemText(*photoMeasured.problem)
                                         : std::string_view());
}

// A point's name on the photo: 0 L5/S1 (cadera), 1 Hombro, 2 Codo, 3 Manos, then the plumb
// line's 4 and 5.
KOV_EXPORT(kov_photo_point_name) const char *kov_photo_point_name(int point)
{
    if (point == 4 || point == 5)
        return handOut(kovcore::plumbPointName(point - 4));
    const int at = point < 0 || point > 3 ? 0 : point;
    return handOut(kovcore::photoJointName(kovcore::allPhotoJoints[at]));
}
