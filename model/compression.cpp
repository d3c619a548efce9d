// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "model/compression.hpp"

#include "entry/fields.hpp"
#include "model/criterion.hpp"
#include "model/posture.hpp"

#include <array>
#include <cmath>

namespace kovcore {

namespace {

// The ten-digit value of pi the model has always used; the results depend on it in the last
// digits (sin of 180 degrees is not exactly 0), so it is not the full-precision constant.
constexpr double modelPi = 3.141592654;

double sinDegrees(double x)
{
    return std::sin((x * modelPi) / 180);
}
double cosDegrees(double x)
{
    return std::cos((x * modelPi) / 180);
}

} // namespace

double normalise(DecimalValue &value)
{
    // Stored back so the next run reads the same value without reading the text again.
    const double number = committedNumber(value);
    value = number;
    return number;
}

// Every line below is one IEEE operation at a time, in the written grouping; the library is
// built with contraction into fused multiply-adds turned off. The object's weight enters
// only as the last term of the moment and in the vertical component, so everything before
// those is the same for every object.
namespace {

// Shares of the stature; the upper arm's own term carries no stature factor.
LeverArms leverArmsFrom(double S, double sinT, double sinB, double sinA)
{
    const SegmentLengths &l = segments;
    return {(l.trunkWeight * S) * sinT, l.shoulder * (S * sinT) + sinB * l.upperArmWeightMetres,
            (l.shoulder * (S * sinT) + (l.elbow * S) * sinB) + (l.forearmWeight * S) * sinA,
            (l.shoulder * (S * sinT) + (l.elbow * S) * sinB) + (l.hands * S) * sinA};
}

} // namespace

LeverArms leverArms(double S, double T, double B, double A)
{
    return leverArmsFrom(S, sinDegrees(T), sinDegrees(B), sinDegrees(A));
}

PostureTerms postureTerms(double W, double S, double T, double B, double A)
{
    const double sinT = sinDegrees(T);
    const LeverArms lever = leverArmsFrom(S, sinT, sinDegrees(B), sinDegrees(A));
    return {((0.363 * W) * lever.trunk + (0.062 * W) * lever.upperArm) + (0.05 * W) * lever.forearm,
            lever.hand, sinT, cosDegrees(T), 0.475 * W};
}

PostureTerms postureTerms(const InputValueSet &inputs)
{
    return postureTerms(
        committedValue(inputs, Field::BodyWeight), committedValue(inputs, Field::Stature),
        committedValue(inputs, Field::TrunkAngle), committedValue(inputs, Field::ArmAngle),
        committedValue(inputs, Field::ForearmAngle));
}

// forceWithObject(), safeWithObject() and the figure's force arrow share them bit for bit.
ForceComponents forceComponents(const PostureTerms &posture, double P)
{
    const double F = 20 * (posture.bodyMoment + P * posture.handLever);
    return {F * posture.sinTrunk, ((F * posture.cosTrunk) + posture.bodyCarried) + P};
}

double forceWithObject(const PostureTerms &posture, double P)
{
    const auto [horizontal, vertical] = forceComponents(posture, P);

    // With no horizontal component the arctangent route is 0/0; the force is then the
    // vertical component alone.
    if (horizontal == 0.0)
        return std::fabs(vertical);

    const double phi = std::atan(horizontal / vertical);
    return horizontal / std::sin(phi);
}

bool safeWithObject(const PostureTerms &posture, double P)
{
    const auto [horizontal, vertical] = forceComponents(posture, P);

    // For v > 0, h / sin(atan(h / v)) is sqrt(h² + v²) in exact arithmetic. Computed, it is a
    // division, atan, sin and a division, each within an ulp or so of its exact result, and
    // neither atan nor sin magnifies a relative error on the way (sin(atan x) is
    // x / sqrt(1 + x²)); the length below is a few roundings off too, and taking it into the
    // criterion's unit one more. The two agree to well within 1e-14 relatively, so where the
    // length is more than 1e-9 of the limit away from it, the length alone decides the
    // comparison. The bounds keep the squares and the quotient clear of overflow and
    // subnormals.
    constexpr double tiny = 0x1p-400;
    constexpr double huge = 0x1p400;
    constexpr Criterion criterion = verdictCriterion;
    const double h = std::fabs(horizontal);
    if (vertical > tiny && vertical < huge && h > tiny && h < huge) {
        const double length
            = criterion.inUnit(std::sqrt(horizontal * horizontal + vertical * vertical));
        constexpr double margin = 1e-9 * criterion.limit;
        if (length < criterion.limit - margin)
            return true;
        if (length > criterion.limit + margin)
            return false;
    }
    return criterion.isSafe(forceWithObject(posture, P)); // too close to call, or an odd case
}

double compressionForce(InputValueSet &inputs)
{
    // Every decimal field replaced by the number it stands for; a whole field already is one.
    std::array<double, fieldCount> value{};
    for (const Field field : allFields)
        value[indexOf(field)]
            = ruleFor(field).whole ? inputs.whole(field) : normalise(inputs.decimal(field));
    const auto of = [&value](Field field) { return value[indexOf(field)]; };
    return forceWithObject(postureTerms(of(Field::BodyWeight), of(Field::Stature),
                                        of(Field::TrunkAngle), of(Field::ArmAngle),
                                        of(Field::ForearmAngle)),
                           of(Field::ObjectWeight));
}

} // namespace kovcore
