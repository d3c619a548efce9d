// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include "entry/fields.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kovcore {

// A point on a photo in pixels of its upright orientation: x to the right, y down.
struct ImagePoint
{
    double x = 0;
    double y = 0;

    friend bool operator==(const ImagePoint &, const ImagePoint &) = default;
};

// The way the person in the photo faces: towards the photo's right or left edge.
enum class Facing { Right, Left };

// Two points the user drew along something known to hang straight down (a door frame, a
// plumb line), for a photo taken with the camera tilted. Either end may come first: down is
// taken towards the end lower in the photo.
struct PlumbLine
{
    ImagePoint from;
    ImagePoint to;

    friend bool operator==(const PlumbLine &, const PlumbLine &) = default;
};

// The four points measured on a side view of the person, in the order they are placed.
enum class PhotoJoint { L5S1, Shoulder, Elbow, Hands };

struct PhotoPoints
{
    ImagePoint l5s1; // at the hip, where the posture figure puts the disc
    ImagePoint shoulder;
    ImagePoint elbow;
    ImagePoint hands;
    std::optional<PlumbLine> plumb; // none: the photo's own vertical is the vertical

    ImagePoint &operator[](PhotoJoint joint);
    const ImagePoint &operator[](PhotoJoint joint) const;
};

inline constexpr PhotoJoint allPhotoJoints[] = {PhotoJoint::L5S1, PhotoJoint::Shoulder,
                                                PhotoJoint::Elbow, PhotoJoint::Hands};

// The joint's name as the user reads it beside its point: "Hombro".
std::string_view photoJointName(PhotoJoint joint);
// The names of a plumb line's two points, as drawn: "Plomada, arriba" (0) and "Plomada, abajo".
std::string_view plumbPointName(int end);

// Why no angles could be measured.
enum class PhotoProblem {
    NotANumber,         // a coordinate is not a finite number
    TrunkHasNoLength,   // L5/S1 and the shoulder on the same spot
    ArmHasNoLength,     // shoulder and elbow on the same spot
    ForearmHasNoLength, // elbow and hands on the same spot
    PlumbHasNoLength,   // the plumb line's two points on the same spot
    PlumbIsLevel,       // a plumb line that lies exactly across the photo has no down
    FacingUnclear,      // facing to infer, and the hands straight above or below L5/S1
};

// What the user is told, in Spanish, when the angles cannot be measured.
std::string_view photoProblemText(PhotoProblem problem);

// The three angles in degrees, in the posture figure's conventions, so that the figure's own
// points measured back give the angles it was drawn from:
// - trunk: the shoulder from L5/S1, from the vertical, forward positive; leaning back is
//   negative; in (-180, 180];
// - upper arm: the elbow from the shoulder, and forearm: the hands from the elbow, each from
//   straight down, 90 forward, 180 straight up (the forearm from the vertical, not from the
//   arm); behind the body is negative; in [-90, 270).
// They are what was measured: the commit rules decide what the model uses.
struct PhotoAngles
{
    double trunk;
    double arm;
    double forearm;
    Facing facing; // as chosen, or as inferred
};

// The fields the three angles go into, in the order PhotoAngles gives them.
inline constexpr std::array<Field, 3> photoAngleFields = {Field::TrunkAngle, Field::ArmAngle,
                                                          Field::ForearmAngle};
// The angle of one of those fields.
double measuredAngle(const PhotoAngles &angles, Field field);

struct PhotoMeasurement
{
    std::optional<PhotoAngles> angles;
    std::optional<PhotoProblem> problem; // set exactly when there are no angles
};

// Measures the angles. With no facing given, the person is taken to face the side the hands
// are on, seen from L5/S1 across the vertical.
PhotoMeasurement measurePhotoAngles(const PhotoPoints &points,
                                    std::optional<Facing> facing = std::nullopt);

// A photo the angles were measured on and the points placed on it, as a case keeps it and its
// report shows it: the file, the SHA-256 that tells it is still the same, the points in the
// upright photo's pixels, the facing as chosen, and whether the report is to show it (it shows
// a worker; the user may leave it out).
struct PhotoRecord
{
    std::string file;   // the path it was opened from, UTF-8
    std::string sha256; // of its bytes, lower-case hex
    std::array<std::optional<ImagePoint>, 4> joints; // none for a point not placed
    std::optional<PlumbLine> plumb;
    std::optional<Facing> facing; // as chosen; none: the side of the hands
    bool inReport = true;

    bool operator==(const PhotoRecord &) const = default;
};

// The text a measured angle is entered as, as if typed: whole degrees for a field kept in whole
// degrees, else to a tenth, as close as points placed on a photo give it ("29.8", "100").
std::string photoAngleText(double degrees, bool wholeDegrees);

} // namespace kovcore
