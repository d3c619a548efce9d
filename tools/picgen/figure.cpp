// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "figure.hpp"

#include <QPainter>
#include <QPolygonF>

#include <cmath>
#include <numbers>

namespace picgen {

namespace {

// A limb between two joints, round at both ends: a circle at each joint and the band
// between them.
QPainterPath limb(QPointF a, double ra, QPointF b, double rb)
{
    // u runs along the limb and n across it. The two joints must differ, as unit() divides by
    // their distance.
    const QPointF u = unit(b - a);
    const QPointF n(-u.y(), u.x());
    QPainterPath first;
    first.addEllipse(a, ra, ra);
    QPainterPath second;
    second.addEllipse(b, rb, rb);
    QPainterPath band;
    // Each end of the band is as wide as its circle's diameter, so unequal radii give a tapering
    // limb.
    band.addPolygon(QPolygonF() << a + ra * n << b + rb * n << b - rb * n << a - ra * n);
    band.closeSubpath();
    // Uniting the pieces removes the edges inside the limb; drawn separately, each would show its
    // own outline.
    return first.united(band).united(second);
}

constexpr double outline = 5;
constexpr Ink skin = LightGrey;

void shape(QPainter &p, const QPainterPath &path, Ink fill)
{
    p.setPen(pen(Black, outline));
    p.setBrush(ink(fill));
    p.drawPath(path);
    p.setBrush(Qt::NoBrush);
}

} // namespace

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180;
}

QPointF fromDown(double degrees)
{
    // Screen y grows downwards, so the cosine goes to y: 0 gives (0, 1), 90 gives (1, 0) and 180
    // gives (0, -1).
    return {std::sin(radians(degrees)), std::cos(radians(degrees))};
}

QPointF fromUp(double degrees)
{
    // Mirrors the angle so that 0 points up while 90 still points right, as fromDown(90) does.
    return fromDown(180 - degrees);
}

QPointF unit(QPointF v)
{
    // v must not be zero, since its length is the divisor.
    return v / std::hypot(v.x(), v.y());
}

QRectF around(QPointF c, double r)
{
    return {c.x() - r, c.y() - r, 2 * r, 2 * r};
}

QPen pen(Ink i, double width, Qt::PenStyle style)
{
    QPen p(ink(i), width, style, Qt::RoundCap, Qt::RoundJoin);
    // Dash patterns count in pen widths: at width 7 a dash is 15.4 long and the gap 11.2. Round
    // caps add half a width to both ends of a dash, leaving 4.2 of the gap visible.
    if (style == Qt::DashLine)
        p.setDashPattern({2.2, 1.6});
    else if (style == Qt::DotLine)
        p.setDashPattern({0.6, 1.6});
    return p;
}

QPointF Person::headCentre() const
{
    // Upright, the centre is 0.52 + 0.412 = 0.932 of the height above the floor; the radius of
    // 0.068 brings the top of the head to exactly 1. The second term shifts it slightly forward,
    // square to the trunk.
    return hip() + h(0.412) * fromUp(trunk) + h(0.012) * fromUp(trunk + 90);
}

QPointF Person::eye() const
{
    // The face tilts by half the trunk's angle: bent 60 degrees, the person looks 30 below the
    // horizontal. head() uses the same half angle for the nose, so change both together.
    return headCentre()
           + headRadius() * (0.5 * fromUp(trunk * 0.5 + 90) + 0.2 * fromUp(trunk * 0.5));
}

QPainterPath Person::legs() const
{
    QPainterPath foot;
    // The sole lies on the floor at feet.y; the foot reaches 0.045 of the height behind the ankle
    // and 0.125 ahead of it.
    foot.addRoundedRect(QRectF(feet.x() - h(0.045), feet.y() - h(0.05), h(0.17), h(0.05)), h(0.02),
                        h(0.02));
    return foot.united(limb(ankle(), h(0.028), knee(), h(0.036)))
        .united(limb(knee(), h(0.04), hip(), h(0.062)));
}

QPainterPath Person::trunkShape() const
{
    return limb(hip(), h(0.064), shoulder(), h(0.062));
}

QPainterPath Person::head() const
{
    const QPointF c = headCentre();
    const double r = headRadius();
    const QPointF ahead = fromUp(trunk * 0.5 + 90);
    const QPointF up = fromUp(trunk * 0.5);
    QPainterPath nose;
    nose.addPolygon(QPolygonF() << c + r * (0.6 * ahead + 0.45 * up)
                                << c + r * (1.3 * ahead - 0.1 * up)
                                << c + r * (0.6 * ahead - 0.4 * up));
    QPainterPath skull;
    skull.addEllipse(c, r, r);
    // The neck joint is 0.35 from the hip and the skull's near edge about 0.412 - 0.068 = 0.344,
    // so they overlap and unite into one outline.
    return skull.united(nose).united(limb(shoulder(), h(0.026), neck(), h(0.026)));
}

QPainterPath Person::upperArm() const
{
    return limb(shoulder(), h(0.034), elbow(), h(0.027));
}

QPainterPath Person::forearmShape() const
{
    // The fist's centre is 0.035 past the wrist, less than the two radii together (0.032 + 0.021),
    // so it joins the forearm without a gap.
    QPainterPath fist;
    fist.addEllipse(hand(), h(0.032), h(0.032));
    return limb(elbow(), h(0.026), wrist(), h(0.021)).united(fist);
}

void drawPerson(QPainter &p, const Person &who, Part measured,
                const std::function<void()> &underMeasured)
{
    // The default callback is empty, and calling an empty std::function throws.
    const auto under = [&] {
        if (underMeasured)
            underMeasured();
    };
    // Has to follow the shape holding the head, whose fill would otherwise cover it.
    const auto eye = [&] {
        p.setPen(Qt::NoPen);
        p.setBrush(ink(Black));
        p.drawEllipse(who.eye(), who.h(0.007), who.h(0.007));
        p.setBrush(Qt::NoBrush);
    };
    switch (measured) {
    case Part::Trunk:
        // The head is drawn twice: first under the sector with the legs, then again over the red
        // trunk, which would otherwise hide the neck. The eye waits for the second one.
        shape(p, who.legs().united(who.head()), skin);
        under();
        shape(p, who.trunkShape(), Red);
        shape(p, who.head(), skin);
        eye();
        shape(p, who.upperArm().united(who.forearmShape()), skin);
        break;
    case Part::UpperArm:
        shape(p, who.legs().united(who.trunkShape()).united(who.head()), skin);
        eye();
        // The forearm comes before the sector so that the red upper arm, painted last, lies over
        // both at the elbow.
        shape(p, who.forearmShape(), skin);
        under();
        shape(p, who.upperArm(), Red);
        break;
    case Part::Forearm:
        shape(p, who.legs().united(who.trunkShape()).united(who.head()), skin);
        eye();
        shape(p, who.upperArm(), skin);
        under();
        shape(p, who.forearmShape(), Red);
        break;
    case Part::None:
        shape(p, who.legs().united(who.trunkShape()).united(who.head()), skin);
        eye();
        // Nothing is red here, but the callback still runs, between body and arm.
        under();
        shape(p, who.upperArm().united(who.forearmShape()), skin);
        break;
    }
}

void arrowHead(QPainter &p, QPointF tip, QPointF direction, Ink colour, double size)
{
    // Only the heading of direction counts, not its length. A size of 30 puts the base 30 behind
    // the tip and makes it 27 wide.
    const QPointF u = unit(direction);
    const QPointF n(-u.y(), u.x());
    p.setPen(pen(colour, 2));
    p.setBrush(ink(colour));
    p.drawPolygon(QPolygonF() << tip << tip - size * u + 0.45 * size * n
                              << tip - size * u - 0.45 * size * n);
    p.setBrush(Qt::NoBrush);
}

void angleSector(QPainter &p, const Angle &a)
{
    // Without a pen the sector has no border; angleLines() draws the lines and the arc over it
    // later.
    p.setPen(Qt::NoPen);
    p.setBrush(ink(Yellow));
    // Qt counts angles counter-clockwise from three o'clock; straight down is -90 there.
    p.drawPie(around(a.vertex, a.radius), int((a.reference - 90) * 16),
              int((a.segment - a.reference) * 16));
    p.setBrush(Qt::NoBrush);
}

void angleLines(QPainter &p, const Angle &a)
{
    p.setPen(pen(Blue, 7, Qt::DashLine));
    p.drawLine(a.vertex, a.vertex + a.referenceLength * fromDown(a.reference));
    p.setPen(pen(Black, 4));
    p.drawLine(a.vertex, a.vertex + a.segmentLength * fromDown(a.segment));
    const double span = a.segment - a.reference;
    p.setPen(pen(Black, 6));
    // Qt takes sixteenths of a degree: from reference 0 to segment 90 the arc starts at -1440 and
    // spans 1440, from straight down round to the right. A negative span runs the other way.
    p.drawArc(around(a.vertex, a.radius), int((a.reference - 90) * 16), int(span * 16));
    // The arrow at the segment's end, along the arc's way round.
    const double end = radians(a.segment);
    // This is the derivative of fromDown(), the tangent towards growing angles: at 90 it is (0,
    // -1), upwards. A negative span reverses it.
    const QPointF along = (span > 0 ? 1.0 : -1.0) * QPointF(std::cos(end), -std::sin(end));
    arrowHead(p, a.vertex + a.radius * fromDown(a.segment), along, Black, 30);
    p.setPen(pen(Black, 2));
    p.setBrush(ink(Black));
    // Drawn last, so the dot covers the line ends meeting at the joint.
    p.drawEllipse(a.vertex, 7, 7);
    p.setBrush(Qt::NoBrush);
}

void guideLine(QPainter &p, QPointF from, double fromDownDegrees, double length)
{
    p.setPen(pen(DarkGrey, 4, Qt::DotLine));
    p.drawLine(from, from + length * fromDown(fromDownDegrees));
}

} // namespace picgen
