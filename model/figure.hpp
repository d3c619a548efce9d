// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include "entry/inputs.hpp"

namespace kovcore {

// A point of the posture figure in metres: x forward, the way the person faces; y up; the
// L5/S1 disc at the origin.
struct FigurePoint
{
    double x = 0;
    double y = 0;
};

// The person of a case in profile, facing forward, built from the values the model uses: the
// trunk leans `trunkAngle` degrees forward of the vertical about L5/S1, the upper arm and the
// forearm each hang at their angle from straight down (90 forward, 180 straight up; the
// forearm measured from the vertical, not from the upper arm), and the trunk, upper arm and
// forearm are the model's shares of the stature. The points where the segments' weights and
// the load act lie as far forward of the disc as the model's lever arms say. Legs and head
// are drawn to ordinary proportions only; the model has none.
struct PostureFigure
{
    double stature;
    double trunkAngle; // degrees, as used
    double armAngle;
    double forearmAngle;

    FigurePoint l5s1;
    FigurePoint trunkWeight; // where the trunk's weight acts
    FigurePoint shoulder;
    FigurePoint upperArmWeight; // where the upper arm's weight acts
    FigurePoint elbow;
    FigurePoint forearmWeight; // where the forearm's weight acts
    FigurePoint hands;         // the object hangs here
    FigurePoint neck;
    FigurePoint headCentre;
    double headRadius;
    FigurePoint knee;
    FigurePoint ankle;
    FigurePoint heel;
    FigurePoint toes;
    double floor; // y of the floor

    // A unit vector along the compression force on the disc, pointing onto it from above.
    FigurePoint forceDirection;
    // The angle of that force from the vertical, degrees, forward positive.
    double forceAngle;
};

PostureFigure postureFigure(double bodyWeight, double stature, double objectWeight,
                            double trunkAngle, double armAngle, double forearmAngle);

// The same from the committed values, read as the model reads them; the set is left as it is.
PostureFigure postureFigure(const InputValueSet &inputs);

} // namespace kovcore
