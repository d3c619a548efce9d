// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// The person the prompts show, and the marks drawn over it: arrows, and an angle at a joint
// with its sector, reference line and arc. Angles are in degrees, measured as the model
// measures them.
#pragma once

#include "bitmap.hpp"

#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>

#include <functional>

class QPainter;

namespace picgen {

double radians(double degrees);
// A direction measured the way the model measures the arm and forearm: 0 hanging straight
// down, 90 horizontal forward (to the right, the way the person faces), 180 straight up.
QPointF fromDown(double degrees);
// The trunk's direction from the hip: 0 upright, positive bent forward.
QPointF fromUp(double degrees);
QPointF unit(QPointF v);
QRectF around(QPointF centre, double radius);

// A round-capped pen; dashes and dots in the proportions the prompts use.
QPen pen(Ink colour, double width, Qt::PenStyle style = Qt::SolidLine);

// A person in profile facing right: the trunk from the upright, the upper arm and the
// forearm each from hanging straight down (the forearm too, not from the upper arm).
struct Person
{
    QPointF feet;        // the floor under the ankle
    double height = 600; // floor to the top of the head, standing upright
    double trunk = 0;
    double arm = 0;
    double forearm = 0;

    double h(double share) const { return share * height; }
    QPointF ankle() const { return feet - QPointF(0, h(0.045)); }
    QPointF knee() const { return feet - QPointF(0, h(0.285)); }
    QPointF hip() const { return feet - QPointF(0, h(0.52)); }
    double trunkLength() const { return h(0.30); }
    QPointF shoulder() const { return hip() + trunkLength() * fromUp(trunk); }
    QPointF neck() const { return hip() + h(0.35) * fromUp(trunk); }
    QPointF headCentre() const;
    double headRadius() const { return h(0.068); }
    double upperArmLength() const { return h(0.19); }
    double forearmLength() const { return h(0.15); }
    QPointF elbow() const { return shoulder() + upperArmLength() * fromDown(arm); }
    QPointF wrist() const { return elbow() + forearmLength() * fromDown(forearm); }
    QPointF hand() const { return wrist() + h(0.035) * fromDown(forearm); }
    QPointF eye() const;

    QPainterPath legs() const;
    QPainterPath trunkShape() const;
    QPainterPath head() const;
    QPainterPath upperArm() const;
    QPainterPath forearmShape() const;
};

enum class Part { None, Trunk, UpperArm, Forearm };

// The person with the measured part in red. Legs, trunk and head share one outline, the
// arm has its own in front of them. underMeasured draws what lies between the person and
// the measured part: the angle's sector, over the body but under the segment.
void drawPerson(QPainter &p, const Person &who, Part measured = Part::None,
                const std::function<void()> &underMeasured = {});

void arrowHead(QPainter &p, QPointF tip, QPointF direction, Ink colour, double size = 36);

// An angle at a joint, from the reference direction to the measured segment, both given as
// degrees from straight down. The filled sector goes under the person; the reference line,
// the segment's axis and the arc with its arrow go over.
struct Angle
{
    QPointF vertex;
    double radius;
    double reference;
    double segment;
    double referenceLength;
    double segmentLength;
};
void angleSector(QPainter &p, const Angle &a);
void angleLines(QPainter &p, const Angle &a);

// A dotted guide for a direction of the scale (90 or 180 degrees from straight down).
void guideLine(QPainter &p, QPointF from, double fromDownDegrees, double length);

} // namespace picgen
