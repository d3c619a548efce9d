// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "model/photo_angles.hpp"

#include <charconv>
#include <cmath>
#include <numbers>

namespace kovcore {

// Turns points placed on a side-view photo into trunk, upper arm and forearm angles, and supplies
// the Spanish texts for points, problems and results. The measuring first rejects unusable
// coordinates, then fixes which way is down, then which way is forward, and only then takes the
// angles, since each step relies on the one before. A failure at any step returns a problem in
// place of angles. The functions keep no state between calls.
ImagePoint &PhotoPoints::operator[](PhotoJoint joint)
{
    switch (joint) {
    case PhotoJoint::L5S1:
        return l5s1;
    case PhotoJoint::Shoulder:
        return shoulder;
    case PhotoJoint::Elbow:
        return elbow;
    case PhotoJoint::Hands:
        break;
    }
    return hands;
}

const ImagePoint &PhotoPoints::operator[](PhotoJoint joint) const
{
    // The non-const overload only picks a member and writes nothing, so a const object stays
    // unmodified; a write added there would break this.
    return const_cast<PhotoPoints &>(*this)[joint];
}

std::string_view photoJointName(PhotoJoint joint)
{
    switch (joint) {
    case PhotoJoint::L5S1:
        return "L5/S1 (cadera)";
    case PhotoJoint::Shoulder:
        return "Hombro";
    case PhotoJoint::Elbow:
        return "Codo";
    case PhotoJoint::Hands:
        break;
    }
    return "Manos";
}

std::string_view plumbPointName(int end)
{
    return end == 0 ? "Plomada, arriba" : "Plomada, abajo";
}

std::string_view photoProblemText(PhotoProblem problem)
{
    // With no default case, a compiler can warn when a new problem lacks a text; the last
    // enumerator breaks out to the final return, which also catches out-of-range values.
    switch (problem) {
    case PhotoProblem::NotANumber:
        return "Un punto no tiene coordenadas válidas.";
    case PhotoProblem::TrunkHasNoLength:
        return "L5/S1 y el hombro están en el mismo sitio: no hay ángulo del tronco.";
    case PhotoProblem::ArmHasNoLength:
        return "El hombro y el codo están en el mismo sitio: no hay ángulo del brazo.";
    case PhotoProblem::ForearmHasNoLength:
        return "El codo y las manos están en el mismo sitio: no hay ángulo del antebrazo.";
    case PhotoProblem::PlumbHasNoLength:
        return "Los dos puntos de la plomada están en el mismo sitio: no marcan la vertical.";
    case PhotoProblem::PlumbIsLevel:
        return "La plomada está horizontal: no marca la vertical.";
    case PhotoProblem::FacingUnclear:
        break;
    }
    return "Las manos están justo encima o debajo de L5/S1: indique hacia dónde mira la persona.";
}

namespace {

struct Vector
{
    double x;
    double y;
};

Vector between(ImagePoint from, ImagePoint to)
{
    return {to.x - from.x, to.y - from.y};
}

// Exact comparison: points a fraction of a pixel apart still count as having a direction.
bool hasNoLength(Vector v)
{
    return v.x == 0 && v.y == 0;
}

bool finite(ImagePoint p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

double degrees(double radians)
{
    return radians * 180 / std::numbers::pi;
}

// An angle of std::atan2's, in [-180, 180], moved by a whole turn into [lowest, lowest + 360)
// for a `lowest` in [-180, 0].
double wrapFrom(double angle, double lowest)
{
    // One turn is enough because the input spans a single turn: with `lowest` -90, -120 becomes
    // 240, while 180 stays.
    if (angle < lowest)
        return angle + 360;
    if (angle >= lowest + 360)
        return angle - 360;
    return angle;
}

// The photo's frame turned so that its axes are the vertical and the horizontal: `down` is a
// unit vector pointing down, `across` the unit vector a quarter turn from it towards the
// photo's right edge.
struct Upright
{
    Vector down;
    Vector across;

    // Both projections are dot products with unit vectors, so results stay in pixels; a negative
    // value means above, or leftwards.
    double below(Vector v) const { return v.x * down.x + v.y * down.y; }
    double rightwards(Vector v) const { return v.x * across.x + v.y * across.y; }
};

} // namespace

PhotoMeasurement measurePhotoAngles(const PhotoPoints &points, std::optional<Facing> facing)
{
    // Leaves the angles empty, keeping the rule that exactly one of the two optionals is set.
    const auto fail = [](PhotoProblem problem) { return PhotoMeasurement{{}, problem}; };

    // Must precede the length checks: a NaN compares unequal to zero and would pass them as a real
    // length.
    if (!(finite(points.l5s1) && finite(points.shoulder) && finite(points.elbow)
          && finite(points.hands)))
        return fail(PhotoProblem::NotANumber);
    if (points.plumb && !(finite(points.plumb->from) && finite(points.plumb->to)))
        return fail(PhotoProblem::NotANumber);

    Upright upright{{0, 1}, {1, 0}};
    if (points.plumb) {
        Vector down = between(points.plumb->from, points.plumb->to);
        if (hasNoLength(down))
            return fail(PhotoProblem::PlumbHasNoLength);
        if (down.y == 0)
            return fail(PhotoProblem::PlumbIsLevel);
        // Flipping an upward line makes the order of its ends irrelevant.
        if (down.y < 0)
            down = {-down.x, -down.y};
        const double length = std::hypot(down.x, down.y);
        upright.down = {down.x / length, down.y / length};
        // For a plumb vector (3, 4) the length is 5, down is (0.6, 0.8) and across is (0.8, -0.6).
        upright.across = {upright.down.y, -upright.down.x};
    }

    const Vector trunk = between(points.l5s1, points.shoulder);
    const Vector arm = between(points.shoulder, points.elbow);
    const Vector forearm = between(points.elbow, points.hands);
    if (hasNoLength(trunk))
        return fail(PhotoProblem::TrunkHasNoLength);
    if (hasNoLength(arm))
        return fail(PhotoProblem::ArmHasNoLength);
    if (hasNoLength(forearm))
        return fail(PhotoProblem::ForearmHasNoLength);

    if (!facing) {
        // Measured along the corrected horizontal, so the plumb line has to be settled before
        // this.
        const double handsAcross = upright.rightwards(between(points.l5s1, points.hands));
        if (handsAcross == 0)
            return fail(PhotoProblem::FacingUnclear);
        facing = handsAcross > 0 ? Facing::Right : Facing::Left;
    }
    // Facing left mirrors only the horizontal part, so forward is positive either way.
    const double forwardSign = *facing == Facing::Right ? 1.0 : -1.0;
    const auto forward = [&](Vector v) { return forwardSign * upright.rightwards(v); };

    PhotoAngles angles{};
    angles.facing = *facing;
    // `below` is negated because the trunk is measured from straight up: a shoulder 50 px forward
    // and 86.6 px above L5/S1 gives about 30.
    angles.trunk = wrapFrom(degrees(std::atan2(forward(trunk), -upright.below(trunk))), -180);
    // A shoulder straight below L5/S1 gives 180, which wrapFrom moves to -180; this restores the
    // end that belongs to the range.
    if (angles.trunk == -180)
        angles.trunk = 180;
    // Starting at -90 keeps raised arms continuous past straight up: 190 stays 190 instead of
    // turning into -170.
    angles.arm = wrapFrom(degrees(std::atan2(forward(arm), upright.below(arm))), -90);
    angles.forearm = wrapFrom(degrees(std::atan2(forward(forearm), upright.below(forearm))), -90);
    return {angles, {}};
}

double measuredAngle(const PhotoAngles &angles, Field field)
{
    // Any field other than the first two yields the forearm angle, so callers should pass only
    // members of photoAngleFields.
    switch (field) {
    case Field::TrunkAngle:
        return angles.trunk;
    case Field::ArmAngle:
        return angles.arm;
    default:
        return angles.forearm;
    }
}

std::string photoAngleText(double degrees, bool wholeDegrees)
{
    const double tenths = wholeDegrees ? 1 : 10;
    // With one decimal, 29.84 becomes 298 and is written as "29", ".", "8".
    const double scaled = std::nearbyint(degrees * tenths);
    char digits[32];
    // The bound keeps the cast to an integer in range; a NaN fails the comparison and takes the
    // route below.
    if (std::fabs(scaled) < 1e12) {
        // The count of tenths (or degrees) written as an integer: the digits to_chars gives
        // their quotient in fixed notation, without its general rounding, which costs more
        // than the measuring itself.
        auto count = static_cast<long long>(scaled);
        char *out = digits;
        // The sign is written separately because -3 tenths has a whole part of 0, which would lose
        // it: the result is "-0.3".
        if (count < 0) {
            *out++ = '-';
            count = -count;
        }
        if (wholeDegrees)
            return std::string(digits, std::to_chars(out, digits + sizeof digits, count).ptr);
        // Two bytes are held back for the point and the last digit.
        out = std::to_chars(out, digits + sizeof digits - 2, count / 10).ptr;
        *out++ = '.';
        *out++ = static_cast<char>('0' + count % 10);
        return std::string(digits, out);
    }
    // Rounded as written, so that a "-0.0" comes out as "0.0".
    const double rounded = scaled / tenths + 0.0;
    const std::to_chars_result written = std::to_chars(
        digits, digits + sizeof digits, rounded, std::chars_format::fixed, wholeDegrees ? 0 : 1);
    return std::string(digits, written.ptr);
}

} // namespace kovcore
