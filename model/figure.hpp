// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include "entry/inputs.hpp"

#include <array>
#include <cstddef>
#include <vector>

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

// The figure as drawn in a frame of a page: millimetres from the frame's top left corner, y
// down. Everything a drawing puts there, so that what is drawn and what labels keep clear of
// are the same shapes.
struct FramePoint
{
    double x = 0;
    double y = 0;
};

struct FrameRect
{
    double left = 0, top = 0, right = 0, bottom = 0;

    double width() const { return right - left; }
    double height() const { return bottom - top; }
};

// A stroke with round ends: a limb, a line of the drawing.
struct FrameStroke
{
    FramePoint from, to;
    double halfWidth = 0;
};

// The labels of the figure, in the order they are placed.
enum class FigureLabel : std::size_t { Disc, Force, Trunk, Arm, Forearm, Object };
inline constexpr std::size_t figureLabelCount = 6;

struct FigureSize
{
    double width = 0, height = 0;
};

struct FigureDrawing
{
    double scale = 0;   // mm per metre
    FramePoint origin;  // where L5/S1 is
    FramePoint at(FigurePoint p) const { return {origin.x + p.x * scale, origin.y - p.y * scale}; }
    double mm(double metres) const { return metres * scale; }

    std::vector<FrameStroke> body; // legs, trunk, upper arm, forearm
    FramePoint headCentre;
    double headRadius = 0;
    FrameRect object;              // the load, hanging below the hands
    FrameStroke strap;             // from the hands to the load
    FrameStroke force;             // the arrow's shaft, from the disc
    FramePoint forceTip;
    FrameStroke floor;
    std::array<FrameStroke, 3> verticals; // the references the angles are measured from
    std::vector<FrameStroke> lines; // every thin line drawn (floor, verticals, arcs, arrowhead)
    // Each angle's arc, from the vertical to its segment: centre, radius, and the angles in
    // degrees counter-clockwise from three o'clock where it starts and how far it turns.
    struct Arc
    {
        FramePoint centre;
        double radius, from, span;
    };
    std::array<Arc, 3> arcs;
    std::array<FrameRect, figureLabelCount> labels;
};

// Lays the figure out in a frame of `frame` millimetres with labels of the sizes given (in
// FigureLabel's order): the person as large as leaves room, the load below the hands and off
// the body, each label near what it names, inside the frame, clear of the drawing and of the
// other labels.
FigureDrawing layOutFigure(const PostureFigure &figure, FigureSize frame,
                           const std::array<FigureSize, figureLabelCount> &labels);

} // namespace kovcore
