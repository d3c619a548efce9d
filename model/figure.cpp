// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "model/figure.hpp"

#include "entry/fields.hpp"
#include "model/posture.hpp"

#include <cmath>
#include <numbers>

namespace kovcore {

namespace {

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180;
}

// A segment's direction hanging at `degrees` from straight down, forward positive.
FigurePoint fromDown(double degrees)
{
    return {std::sin(radians(degrees)), -std::cos(radians(degrees))};
}

// The trunk's direction leaning `degrees` forward of the upright.
FigurePoint fromUp(double degrees)
{
    return {std::sin(radians(degrees)), std::cos(radians(degrees))};
}

FigurePoint along(FigurePoint from, double length, FigurePoint direction)
{
    return {from.x + length * direction.x, from.y + length * direction.y};
}

} // namespace

PostureFigure postureFigure(double W, double S, double P, double T, double B, double A)
{
    PostureFigure f{};
    f.stature = S;
    f.trunkAngle = T;
    f.armAngle = B;
    f.forearmAngle = A;

    // The segments as the model measures them (model/posture.hpp).
    const FigurePoint trunk = fromUp(T);
    const FigurePoint arm = fromDown(B);
    const FigurePoint forearm = fromDown(A);
    const SegmentLengths &l = segments;
    f.l5s1 = {0, 0};
    f.trunkWeight = along(f.l5s1, l.trunkWeight * S, trunk);
    f.shoulder = along(f.l5s1, l.shoulder * S, trunk);
    f.upperArmWeight = along(f.shoulder, l.upperArmWeightMetres, arm);
    f.elbow = along(f.shoulder, l.elbow * S, arm);
    f.forearmWeight = along(f.elbow, l.forearmWeight * S, forearm);
    f.hands = along(f.elbow, l.hands * S, forearm);

    // Drawn only: a head on the line of the trunk and straight legs under the disc, sized so
    // that the upright figure stands about as tall as the stature.
    f.neck = along(f.l5s1, 0.27 * S, trunk);
    f.headRadius = 0.065 * S;
    f.headCentre = along(f.l5s1, 0.335 * S, trunk);
    f.floor = -0.6 * S;
    f.knee = {0, -0.315 * S};
    f.ankle = {0, -0.57 * S};
    f.heel = {-0.025 * S, f.floor};
    f.toes = {0.09 * S, f.floor};

    // The compression force's line, from the model's own components.
    const ForceComponents force = forceComponents(postureTerms(W, S, T, B, A), P);
    const double length = std::hypot(force.horizontal, force.vertical);
    if (length > 0)
        f.forceDirection = {-force.horizontal / length, -force.vertical / length};
    else
        f.forceDirection = {0, -1};
    f.forceAngle = std::atan2(force.horizontal, force.vertical) * 180 / std::numbers::pi;
    return f;
}

PostureFigure postureFigure(const InputValueSet &inputs)
{
    return postureFigure(
        committedValue(inputs, Field::BodyWeight), committedValue(inputs, Field::Stature),
        committedValue(inputs, Field::ObjectWeight), committedValue(inputs, Field::TrunkAngle),
        committedValue(inputs, Field::ArmAngle), committedValue(inputs, Field::ForearmAngle));
}

} // namespace kovcore
