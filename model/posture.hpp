// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include "entry/inputs.hpp"

#include <optional>

namespace kovcore {

// Where the model places each segment's weight and end, as a share of the stature measured
// along the segment (L5/S1 up the trunk, the shoulder down the arm, the elbow down the
// forearm); only the upper arm's weight stands at a fixed distance, in metres. The force and the
// posture figure both measure the body by these.
struct SegmentLengths
{
    double trunkWeight;           // from L5/S1
    double shoulder;              // from L5/S1
    double upperArmWeightMetres;  // from the shoulder, whatever the stature
    double elbow;                 // from the shoulder
    double forearmWeight;         // from the elbow
    double hands;                 // from the elbow
};
inline constexpr SegmentLengths segments{0.101, 0.2337, 0.0827, 0.1896, 0.082, 0.1907};

// The part of the model that does not depend on the object's weight, worked out once per
// posture. The compression force and the heaviest safe object both go through
// forceWithObject(), so for the same six values they give the same force to the last bit.
struct PostureTerms
{
    double bodyMoment; // the summed moment of the trunk, upper arm and forearm weights
    double handLever;  // lever of the load, in metres
    double sinTrunk;
    double cosTrunk;
    double bodyCarried; // share of the body weight above L5/S1, kg
};

// The lever arms about L5/S1, in metres: how far forward of the disc each segment's weight
// and the load act.
struct LeverArms
{
    double trunk;
    double upperArm;
    double forearm;
    double hand;
};

LeverArms leverArms(double stature, double trunkAngle, double armAngle, double forearmAngle);

// committedNumber(value), and the variable then holds that number.
double normalise(DecimalValue &value);

PostureTerms postureTerms(double bodyWeight, double stature, double trunkAngle, double armAngle,
                          double forearmAngle);

// The same from the committed values, read as the model reads them; the set is left as it is.
PostureTerms postureTerms(const InputValueSet &inputs);

// The force's horizontal and vertical components, in kilograms-force.
struct ForceComponents
{
    double horizontal;
    double vertical;
};

ForceComponents forceComponents(const PostureTerms &posture, double objectWeight);

double forceWithObject(const PostureTerms &posture, double objectWeight);

// verdictCriterion.isSafe(forceWithObject(posture, objectWeight)), always the same answer, but
// mostly without the arctangent route.
bool safeWithObject(const PostureTerms &posture, double objectWeight);

// The heaviest safe object in hundredths of a kilogram, found by stepping from a start in
// 100..5000 with the exact force; nothing when 1.00 kg is unsafe.
std::optional<int> heaviestSafeFrom(const PostureTerms &posture, int startHundredths);

// The heaviest safe object for the posture, from the closed form's guess.
std::optional<int> heaviestSafeObjectHundredths(const PostureTerms &posture);

} // namespace kovcore
