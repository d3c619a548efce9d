// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "model/figure.hpp"

#include "entry/fields.hpp"
#include "model/posture.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kovcore {

namespace {

// Turns a case's weights, stature and angles into a side view of the person lifting.
// postureFigure() places the joints, weights and force direction in metres, with the L5/S1 disc at
// the origin, x forward and y up. layOutFigure() scales that into a frame whose y runs down and
// looks for a free place for each label. The distance helpers between them serve twice: to keep
// the load off the body, then the labels off the drawing. Labels keep their given size, so the
// layout is redone at smaller scales until they fit or the attempts run out.
double radians(double degrees)
{
    return degrees * std::numbers::pi / 180;
}

// A segment's direction hanging at `degrees` from straight down, forward positive.
FigurePoint fromDown(double degrees)
{
    // 0 degrees gives (0, -1), straight down, and 90 gives (1, 0), straight ahead.
    return {std::sin(radians(degrees)), -std::cos(radians(degrees))};
}

// The trunk's direction leaning `degrees` forward of the upright.
FigurePoint fromUp(double degrees)
{
    return {std::sin(radians(degrees)), std::cos(radians(degrees))};
}

// `direction` must have length 1, as fromUp() and fromDown() return it, or the distance comes out
// scaled.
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
    // The x of trunkWeight, upperArmWeight, forearmWeight and hands equals the lever arms
    // leverArmsFrom() computes in model/compression.cpp, apart from the digits of pi, so a change
    // to the geometry has to be made in both places.
    f.trunkWeight = along(f.l5s1, l.trunkWeight * S, trunk);
    f.shoulder = along(f.l5s1, l.shoulder * S, trunk);
    // This distance is in metres, not a share of the stature; the lever arm's term is unscaled in
    // the same way.
    f.upperArmWeight = along(f.shoulder, l.upperArmWeightMetres, arm);
    f.elbow = along(f.shoulder, l.elbow * S, arm);
    f.forearmWeight = along(f.elbow, l.forearmWeight * S, forearm);
    f.hands = along(f.elbow, l.hands * S, forearm);

    // Drawn only: a head on the line of the trunk and straight legs under the disc, sized so
    // that the upright figure stands about as tall as the stature.
    f.neck = along(f.l5s1, 0.27 * S, trunk);
    f.headRadius = 0.065 * S;
    // With an upright trunk the top of the head is 0.335 S + 0.065 S = 0.4 S above the disc and
    // the floor 0.6 S below it, 1.0 S in all. The neck ends at 0.27 S, where the head's circle
    // begins, so these shares change together.
    f.headCentre = along(f.l5s1, 0.335 * S, trunk);
    f.floor = -0.6 * S;
    f.knee = {0, -0.315 * S};
    f.ankle = {0, -0.57 * S};
    f.heel = {-0.025 * S, f.floor};
    f.toes = {0.09 * S, f.floor};

    // The compression force's line, from the model's own components.
    const ForceComponents force = forceComponents(postureTerms(W, S, T, B, A), P);
    // A zero force has no direction and would divide by zero, so the line then points straight
    // down.
    const double length = std::hypot(force.horizontal, force.vertical);
    if (length > 0)
        f.forceDirection = {-force.horizontal / length, -force.vertical / length};
    else
        f.forceDirection = {0, -1};
    // The horizontal part goes first, so the angle is measured from the vertical: no horizontal
    // part gives 0 when the vertical is positive, and two equal positive parts give 45.
    f.forceAngle = std::atan2(force.horizontal, force.vertical) * 180 / std::numbers::pi;
    return f;
}

PostureFigure postureFigure(const InputValueSet &inputs)
{
    // All six arguments are doubles, so the compiler cannot catch a swap: the object's weight is
    // third here, while postureTerms() does not take it.
    return postureFigure(
        committedValue(inputs, Field::BodyWeight), committedValue(inputs, Field::Stature),
        committedValue(inputs, Field::ObjectWeight), committedValue(inputs, Field::TrunkAngle),
        committedValue(inputs, Field::ArmAngle), committedValue(inputs, Field::ForearmAngle));
}

} // namespace kovcore

namespace kovcore {

namespace {

FramePoint operator+(FramePoint a, FramePoint b)
{
    return {a.x + b.x, a.y + b.y};
}
FramePoint operator-(FramePoint a, FramePoint b)
{
    return {a.x - b.x, a.y - b.y};
}
FramePoint operator*(FramePoint a, double k)
{
    return {a.x * k, a.y * k};
}

// Each max() is 0 while the point lies between the two edges, so a point inside gives 0. It needs
// left <= right and top <= bottom, whichever way y runs.
double pointToRect(FramePoint p, const FrameRect &r)
{
    const double dx = std::max({r.left - p.x, 0.0, p.x - r.right});
    const double dy = std::max({r.top - p.y, 0.0, p.y - r.bottom});
    return std::hypot(dx, dy);
}

double pointToSegment(FramePoint p, FramePoint a, FramePoint b)
{
    const FramePoint ab = b - a;
    const double length2 = ab.x * ab.x + ab.y * ab.y;
    // t is the foot of the perpendicular as a share of the segment, clamped to its ends: from (0,
    // 0) to (10, 0), the point (13, 4) gives 1.3, held to 1, and a distance of 5. A segment of no
    // length, such as the disc's mark, is measured from its one point.
    const double t = length2 > 0
                         ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / length2, 0.0, 1.0)
                         : 0.0;
    const FramePoint q = a + ab * t;
    return std::hypot(p.x - q.x, p.y - q.y);
}

// Each segment's ends must lie strictly on opposite sides of the other. Mere touching or lying
// along the same line gives false; strokeToRect() finds those cases through its point distances.
bool segmentsCross(FramePoint a, FramePoint b, FramePoint c, FramePoint d)
{
    const auto side = [](FramePoint p, FramePoint q, FramePoint r) {
        return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    };
    const double d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// The shortest distance between a stroke's centre line and a rectangle, 0 when they meet.
double strokeToRect(const FrameStroke &s, const FrameRect &r)
{
    if (pointToRect(s.from, r) == 0 || pointToRect(s.to, r) == 0)
        return 0;
    const FramePoint corners[]
        = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    // Once the two are known not to meet, the nearest pair includes an end of the stroke or a
    // corner of the rectangle, so checking those is enough.
    double best = std::min(pointToRect(s.from, r), pointToRect(s.to, r));
    for (int i = 0; i < 4; ++i) {
        if (segmentsCross(s.from, s.to, corners[i], corners[(i + 1) % 4]))
            return 0;
        best = std::min(best, pointToSegment(corners[i], s.from, s.to));
    }
    return best;
}

// Rectangles closer than `gap` count as overlapping; exactly `gap` apart they do not.
bool rectsOverlap(const FrameRect &a, const FrameRect &b, double gap)
{
    return a.left < b.right + gap && b.left < a.right + gap && a.top < b.bottom + gap
           && b.top < a.bottom + gap;
}

// The body's strokes in metres (y up, mapped the same way as the frame's y down): legs, trunk,
// upper arm, forearm.
std::vector<FrameStroke> bodyStrokes(const PostureFigure &f, double S)
{
    const auto p = [](FigurePoint q) { return FramePoint{q.x, q.y}; };
    const double leg = 0.045 * S / 2;
    return {{p(f.l5s1), p(f.knee), leg},           {p(f.knee), p(f.ankle), leg},
            {p(f.ankle), p(f.heel), leg},          {p(f.heel), p(f.toes), leg},
            {p(f.l5s1), p(f.neck), 0.075 * S / 2}, {p(f.shoulder), p(f.elbow), 0.035 * S / 2},
            {p(f.elbow), p(f.hands), 0.03 * S / 2}};
}

// The load below the hands, in metres: under them when that is off the body, else moved
// forward, away from the body, until it is.
FrameRect loadBox(const PostureFigure &f, double S, const std::vector<FrameStroke> &body)
{
    // A forearm hanging straight down does not push the box aside: the strap leaves 0.03 S, more
    // than the forearm's half width plus `clear`, 0.015 S + 0.012 S = 0.027 S.
    const double side = 0.09 * S, strap = 0.03 * S, clear = 0.012 * S;
    FrameRect box;
    // Steps of 0.01 S reach at most 0.6 S forward. Beside legs at x = 0 the centre must pass 0.045
    // S + 0.0225 S + 0.012 S = 0.0795 S, so hands right above them give step 8. If no step is
    // clear, the last box is returned as it is.
    for (int step = 0; step <= 60; ++step) {
        const double centre = f.hands.x + step * 0.01 * S;
        box = {centre - side / 2, f.hands.y - strap - side, centre + side / 2, f.hands.y - strap};
        bool clearOfBody
            = pointToRect({f.headCentre.x, f.headCentre.y}, box) > f.headRadius + clear;
        for (const FrameStroke &limb : body)
            clearOfBody = clearOfBody && strokeToRect(limb, box) > limb.halfWidth + clear;
        if (clearOfBody)
            break;
    }
    return box;
}

} // namespace

FigureDrawing layOutFigure(const PostureFigure &f, FigureSize frame,
                           const std::array<FigureSize, figureLabelCount> &labelSizes)
{
    // A stature of 0 would leave no extent to divide by; with 1 the margins alone keep the width
    // at 0.42 or more.
    const double S = f.stature > 0 ? f.stature : 1.0;
    const std::vector<FrameStroke> bodyInMetres = bodyStrokes(f, S);
    const FrameRect load = loadBox(f, S, bodyInMetres); // y up: top < bottom in metres too
    const FigurePoint tail{f.l5s1.x + f.forceDirection.x * 0.3 * S,
                           f.l5s1.y + f.forceDirection.y * 0.3 * S};

    // The person's own extent, in metres.
    double minX = std::min(f.heel.x, f.headCentre.x - f.headRadius);
    double maxX = std::max(f.toes.x, f.headCentre.x + f.headRadius);
    double minY = f.floor, maxY = f.headCentre.y + f.headRadius;
    for (const FigurePoint q :
         {f.shoulder, f.elbow, f.hands, f.neck, tail, FigurePoint{load.left, load.top},
          FigurePoint{load.right, load.bottom}}) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    minX -= 0.2 * S;  // room for the labels beside the disc and the trunk
    maxX += 0.22 * S; // and beside the load
    maxY += 0.04 * S;
    // The tighter dimension decides: an extent of 1 by 2 in a frame of 100 by 100 gives min(100,
    // 50) = 50.
    const double fitted = std::min(frame.width / (maxX - minX), frame.height / (maxY - minY));

    // As large as leaves every label a place; smaller until it does.
    FigureDrawing d;
    // The last attempt draws at 0.92^15, about 0.29 of the fitted scale. If that fails too, its
    // drawing is still returned, with the labels from the first unplaced one on left as `d = {}`
    // set them.
    for (int attempt = 0; attempt < 16; ++attempt) {
        // Clears the strokes of the previous attempt, which push_back would otherwise add to.
        d = {};
        d.scale = fitted * std::pow(0.92, attempt);
        // Centres the extent in the frame: minX lands at half the spare width, and maxY, since y
        // is flipped, at half the spare height from the top.
        d.origin = {(frame.width - (maxX - minX) * d.scale) / 2 - minX * d.scale,
                    (frame.height - (maxY - minY) * d.scale) / 2 + maxY * d.scale};
        const auto at = [&](FigurePoint q) { return d.at(q); };
        for (const FrameStroke &limb : bodyInMetres)
            d.body.push_back(
                {at({limb.from.x, limb.from.y}), at({limb.to.x, limb.to.y}), d.mm(limb.halfWidth)});
        d.headCentre = at(f.headCentre);
        d.headRadius = d.mm(f.headRadius);
        // In metres load.bottom is the higher edge, so it becomes the top on the frame.
        const FramePoint loadTopLeft = at({load.left, load.bottom});
        const FramePoint loadBottomRight = at({load.right, load.top});
        d.object = {loadTopLeft.x, loadTopLeft.y, loadBottomRight.x, loadBottomRight.y};
        const FramePoint hands = at(f.hands);
        // When the box was moved forward, the clamp ends the strap at the nearest top corner
        // instead of in the air.
        d.strap = {hands, {std::clamp(hands.x, d.object.left, d.object.right), d.object.top}, 0.15};
        d.force = {at(f.l5s1), at(tail), 0.35};
        d.forceTip = at(tail);

        constexpr double thin = 0.15;
        d.floor = {at({minX + 0.05 * S, f.floor}), at({maxX - 0.05 * S, f.floor}), thin};
        // Each vertical is longer than its arc's radius (0.3 S against 0.12 S at the disc), so the
        // arc starts on the line.
        d.verticals
            = {FrameStroke{at(f.l5s1), at({f.l5s1.x, f.l5s1.y + 0.3 * S}), thin},
               FrameStroke{at(f.shoulder), at({f.shoulder.x, f.shoulder.y - 0.15 * S}), thin},
               FrameStroke{at(f.elbow), at({f.elbow.x, f.elbow.y - 0.12 * S}), thin}};
        d.lines = {d.floor, d.verticals[0], d.verticals[1], d.verticals[2]};
        // The arcs run from each vertical to its segment, counter-clockwise from three o'clock.
        d.arcs = {FigureDrawing::Arc{at(f.l5s1), d.mm(0.12 * S), 90, -f.trunkAngle},
                  FigureDrawing::Arc{at(f.shoulder), d.mm(0.08 * S), -90, f.armAngle},
                  FigureDrawing::Arc{at(f.elbow), d.mm(0.07 * S), -90, f.forearmAngle}};
        for (const FigureDrawing::Arc &arc : d.arcs) {
            constexpr int pieces = 12;
            const auto on = [&](int i) {
                // A trunk angle of 30 runs from 90 to 60 degrees, which is forward of the upright.
                // The sine is subtracted below because y runs down.
                const double a = radians(arc.from + arc.span * i / pieces);
                return FramePoint{arc.centre.x + arc.radius * std::cos(a),
                                  arc.centre.y - arc.radius * std::sin(a)};
            };
            for (int i = 0; i < pieces; ++i)
                d.lines.push_back({on(i), on(i + 1), thin});
        }
        // The arrowhead and the disc's mark.
        const FramePoint along = d.force.to - d.force.from;
        const double length = std::hypot(along.x, along.y);
        if (length > 0) {
            const FramePoint unit = along * (1 / length), across{-unit.y, unit.x};
            const FramePoint back = d.forceTip - unit * 2.6;
            d.lines.push_back({d.forceTip, back + across * 1.2, 0.3});
            d.lines.push_back({d.forceTip, back - across * 1.2, 0.3});
        }
        // A stroke of no length is a dot, its half width the radius; labels stay 1.6 + 0.6 = 2.2
        // from its centre.
        d.lines.push_back({d.force.from, d.force.from, 1.6});

        // What a label keeps clear of.
        constexpr double gap = 0.6;
        // Reads the strokes gathered above, so everything a label must avoid has to be in `d`
        // before the first call.
        const auto clearOfDrawing = [&](const FrameRect &r) {
            if (r.left < 0.3 || r.top < 0.3 || r.right > frame.width - 0.3
                || r.bottom > frame.height - 0.3)
                return false;
            if (pointToRect(d.headCentre, r) <= d.headRadius + gap
                || rectsOverlap(r, d.object, gap))
                return false;
            for (const std::vector<FrameStroke> *strokes : {&d.body, &d.lines})
                for (const FrameStroke &s : *strokes)
                    if (strokeToRect(s, r) <= s.halfWidth + gap)
                        return false;
            // The strap and the force's line are in neither list above, so they are tested on
            // their own.
            for (const FrameStroke &s : {d.strap, d.force})
                if (strokeToRect(s, r) <= s.halfWidth + gap)
                    return false;
            return true;
        };

        // Each label near what it names, tried first in the direction where it reads best,
        // then round about and further off.
        const double arcMiddle[]
            = {90 - f.trunkAngle / 2, -90 + f.armAngle / 2, -90 + f.forearmAngle / 2};
        const auto onArc = [&](std::size_t i) {
            const FigureDrawing::Arc &arc = d.arcs[i];
            const double a = radians(arcMiddle[i]);
            return FramePoint{arc.centre.x + arc.radius * std::cos(a),
                              arc.centre.y - arc.radius * std::sin(a)};
        };
        struct Wanted
        {
            FramePoint anchor;
            double direction; // degrees, counter-clockwise from three o'clock
        };
        const FramePoint forceAway = length > 0 ? along * (1 / length) : FramePoint{0, 1};
        // The order is shared with labelSizes and d.labels: disc, force tip, trunk, arm and
        // forearm arcs, load. The force's y is negated to turn a frame direction into a
        // counter-clockwise angle: straight down, (0, 1), gives -90.
        const std::array<Wanted, figureLabelCount> wanted{
            Wanted{d.force.from, 180},
            Wanted{d.forceTip, std::atan2(-forceAway.y, forceAway.x) * 180 / std::numbers::pi},
            Wanted{onArc(0), 150},
            Wanted{onArc(1), arcMiddle[1] + 0},
            Wanted{onArc(2), arcMiddle[2] + 0},
            Wanted{{d.object.right, (d.object.top + d.object.bottom) / 2}, 0}};
        bool placedAll = true;
        // Earlier labels have first choice and are not moved again; one that finds no place ends
        // the attempt.
        for (std::size_t i = 0; i < figureLabelCount && placedAll; ++i) {
            const FigureSize size = labelSizes[i];
            bool placed = false;
            // All 24 directions are tried at one distance before the next, so a near place in
            // another direction wins over a far one in the preferred direction.
            for (const double r : {0.8, 1.6, 2.6, 4.0, 6.0, 8.5, 11.0, 14.0, 18.0, 23.0, 29.0}) {
                for (int k = 0; k < 24 && !placed; ++k) {
                    // Steps of 15 degrees alternate sides up to k = 23, which gives +12, or 180
                    // degrees, so the full circle is covered once.
                    const int turn = (k + 1) / 2 * (k % 2 ? 1 : -1); // 0, +1, -1, +2, -2...
                    const double a = radians(wanted[i].direction + turn * 15.0);
                    const FramePoint unit{std::cos(a), -std::sin(a)};
                    // Adding half the label's size along the direction leaves exactly r between
                    // anchor and label when it is horizontal or vertical.
                    const FramePoint centre
                        = wanted[i].anchor + unit * r
                          + FramePoint{unit.x * size.width / 2, unit.y * size.height / 2};
                    const FrameRect box{centre.x - size.width / 2, centre.y - size.height / 2,
                                        centre.x + size.width / 2, centre.y + size.height / 2};
                    bool free = clearOfDrawing(box);
                    // Only labels before i have a place in this attempt.
                    for (std::size_t j = 0; j < i && free; ++j)
                        free = !rectsOverlap(box, d.labels[j], 0.8);
                    if (free) {
                        d.labels[i] = box;
                        placed = true;
                    }
                }
                if (placed)
                    break;
            }
            placedAll = placed;
        }
        if (placedAll)
            break;
    }
    return d;
}

} // namespace kovcore
