// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "sheets/keypoints.hpp"

#include "entry/number.hpp"
#include "entry/text.hpp"
#include "model/photo_angles.hpp"
#include "sheets/row.hpp"

#include <cmath>
#include <optional>

namespace kovsheets {

namespace {

// Appends to what is there, so several faults of a row read as "a: x; b: y".
void addReason(std::string &reasons, std::string_view column, std::string_view why)
{
    if (!reasons.empty())
        reasons += "; ";
    reasons += column;
    reasons += ": ";
    reasons += why;
}

// Has three outcomes: a side; nothing with `understood` true, for a blank cell; and nothing with
// `understood` false, for text that names no side. The caller must check the flag to tell the last
// two apart.
std::optional<kovcore::Facing> facingNamed(std::string_view text, bool &understood)
{
    understood = true;
    // Most rows leave it blank or write it plainly: no need to normalise those.
    if (kovcore::isBlankText(text))
        return std::nullopt;
    if (text == "derecha")
        return kovcore::Facing::Right;
    if (text == "izquierda")
        return kovcore::Facing::Left;
    const std::string key = headerKey(text);
    for (const std::string_view right : {"derecha", "d", "der", "dcha", "right", "r"})
        if (key == right)
            return kovcore::Facing::Right;
    for (const std::string_view left : {"izquierda", "i", "izq", "izqda", "left", "l"})
        if (key == left)
            return kovcore::Facing::Left;
    // Text of which normalising leaves nothing counts as blank, not as a mistake.
    understood = key.empty();
    return std::nullopt;
}

} // namespace

// Turns the texts of a row's points into the texts of its three angles. On failure it returns
// false with the reasons appended and `angleTexts` untouched, as these are written only at the
// end.
bool keypointAngles(const KeypointTexts &cells, std::array<std::string, 3> &angleTexts,
                    std::string &reasons)
{
    const bool withPlumb = !kovcore::isBlankText(cells[jointKeypointCount]);
    std::array<double, keypointColumnCount> values{};
    bool allRead = true;
    for (std::size_t i = 0; i < keypointColumnCount; ++i) {
        // Without a plumb line its cells are neither read nor complained of; their values stay 0
        // and are not used.
        if (i >= jointKeypointCount && !withPlumb)
            break;
        const std::optional<double> value = kovcore::readNumber(cells[i]);
        // Infinities and NaN are refused along with unreadable text, so the geometry gets finite
        // coordinates only.
        if (value && std::isfinite(*value)) {
            values[i] = *value;
            continue;
        }
        // The loop goes on, so one pass reports all the bad cells it reads, and a bad facing with
        // them.
        allRead = false;
        addReason(reasons, keypointColumns[i],
                  kovcore::isBlankText(cells[i]) ? std::string("celda vacía")
                                                 : quoted(cells[i]) + " no es un número");
    }
    bool facingUnderstood = true;
    const std::optional<kovcore::Facing> facing
        = facingNamed(cells[facingColumnIndex], facingUnderstood);
    if (!facingUnderstood) {
        allRead = false;
        addReason(reasons, facingColumnName,
                  quoted(cells[facingColumnIndex]) + " no es derecha ni izquierda");
    }
    if (!allRead)
        return false;

    // The joints' columns come in the order the joints are placed.
    kovcore::PhotoPoints points;
    // Each point takes an x and a y, so changing the order of the keypoint columns means changing
    // these indexes too.
    points.l5s1 = {values[0], values[1]};
    points.shoulder = {values[2], values[3]};
    points.elbow = {values[4], values[5]};
    points.hands = {values[6], values[7]};
    if (withPlumb)
        points.plumb = kovcore::PlumbLine{{values[8], values[9]}, {values[10], values[11]}};
    const kovcore::PhotoMeasurement m = kovcore::measurePhotoAngles(points, facing);
    if (!m.angles) {
        std::string_view why = kovcore::photoProblemText(*m.problem);
        // The full stop goes because more text may follow: the column hint below, or another
        // reason after "; ".
        if (!why.empty() && why.back() == '.')
            why.remove_suffix(1);
        addReason(reasons, "puntos de la foto", why);
        if (*m.problem == kovcore::PhotoProblem::FacingUnclear)
            reasons += " (columna orienta)";
        return false;
    }
    for (std::size_t i = 0; i < angleTexts.size(); ++i) {
        const kovcore::Field field = kovcore::photoAngleFields[i];
        // Each angle is written as its field's rule asks, whole or not, in the order of
        // `photoAngleFields`, which the caller must follow when reading them.
        angleTexts[i]
            = kovcore::photoAngleText(kovcore::measuredAngle(*m.angles, field),
                                      kovcore::ruleFor(field).whole);
    }
    return true;
}

} // namespace kovsheets
