// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "prompts.hpp"

#include "bitmap.hpp"
#include "entry/fields.hpp"
#include "figure.hpp"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <array>
#include <cmath>
#include <string_view>

namespace picgen {

namespace {

constexpr int promptWidth = 758;
constexpr int promptHeight = 941;

// Imagen stretches a prompt to 3975 x 4215 twips, wider for its height than the bitmap.
// The page is drawn in units that come out equal both ways once stretched: as tall as the
// bitmap and as wide as those proportions make it; the painter narrows it into the bitmap,
// and Imagen widens it back, so circles stay round and letters keep their shape.
constexpr double shownWidth = 3975;
constexpr double shownHeight = 4215;
constexpr double pageHeight = promptHeight;
constexpr double pageWidth = pageHeight * shownWidth / shownHeight; // about 887

// Text and lines in the prompts are hard-edged: antialiased edges would fall between the
// sixteen colours.
QFont sans(int pixelSize, bool bold, bool antialiased = false)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setStyleStrategy(antialiased ? QFont::PreferAntialias : QFont::NoAntialias);
    return f;
}

// The largest font, up to maxSize, in which text fits the given width.
QFont fitted(const QString &text, int maxSize, bool bold, int width)
{
    for (int size = maxSize; size > 12; --size) {
        const QFont f = sans(size, bold);
        if (QFontMetrics(f).horizontalAdvance(text) <= width)
            return f;
    }
    return sans(12, bold);
}

void centredText(QPainter &p, const QString &text, const QFont &font, Ink colour, double centreX,
                 double baseline)
{
    // As outlines, filled hard-edged: text drawn through the page's narrowing would otherwise
    // come out antialiased at the larger sizes.
    const int w = QFontMetrics(font).horizontalAdvance(text);
    QPainterPath outline;
    outline.addText(QPointF(centreX - w / 2.0, baseline), font, text);
    p.fillPath(outline, ink(colour));
}

// Text whose centre is at the point.
void labelAt(QPainter &p, const QString &text, const QFont &font, Ink colour, QPointF centre)
{
    const QFontMetrics m(font);
    centredText(p, text, font, colour, centre.x(), centre.y() + (m.ascent() - m.descent()) / 2.0);
}

// The question in large bold letters, its unit in brackets, the range, and a note when the
// measurement needs one.
struct Question
{
    QString question;
    QString unit;
    QString range;
    QString note;
};

constexpr double margin = 24;
constexpr double floorY = 892;

// Returns where the header ends.
double drawQuestion(QPainter &p, const Question &q)
{
    const int width = int(pageWidth - 2 * margin);
    struct Line
    {
        const QString &text;
        QFont font;
        Ink colour;
        double gap;
    };
    const Line lines[] = {
        {q.question, fitted(q.question, 50, true, width), DarkBlue, 12},
        {q.unit, fitted(q.unit, 42, true, width), DarkBlue, 12},
        {q.range, fitted(q.range, 44, true, width), DarkRed, 8},
        {q.note, fitted(q.note, 40, true, width), DarkRed, 6},
    };
    double y = 0;
    for (const Line &line : lines) {
        if (line.text.isEmpty())
            continue;
        const QFontMetrics m(line.font);
        y += line.gap + m.ascent();
        centredText(p, line.text, line.font, line.colour, pageWidth / 2, y);
        y += m.descent();
    }
    y += 14;
    p.setPen(pen(DarkBlue, 4));
    p.drawLine(QPointF(margin, y), QPointF(pageWidth - margin, y));
    return y;
}

void drawFloor(QPainter &p, double y)
{
    p.setPen(pen(DarkGrey, 3));
    for (double x = margin + 18; x < pageWidth - margin; x += 28)
        p.drawLine(QPointF(x, y + 4), QPointF(x - 16, y + 22));
    p.setPen(pen(Black, 6));
    p.drawLine(QPointF(margin, y), QPointF(pageWidth - margin, y));
}

// The common opening of every prompt: a white page drawn hard-edged in the sixteen colours,
// the question at its top, and the floor when the person stands on it.
class PromptPage
{
public:
    PromptPage(const Question &question, bool floor)
        : image(promptWidth, promptHeight, QImage::Format_RGB32)
    {
        image.fill(ink(White));
        p.begin(&image);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.scale(promptWidth / pageWidth, 1);
        headerEnd = drawQuestion(p, question);
        if (floor)
            drawFloor(p, floorY);
    }

    QPainter &painter() { return p; }
    double top() const { return headerEnd; } // where the header ends

    QImage finish()
    {
        p.end();
        return image;
    }

private:
    QImage image;
    QPainter p;
    double headerEnd = 0;
};

const QString deg = QStringLiteral("\u00b0");
QString degrees(int value)
{
    return QString::number(value) + deg;
}
QFont labelFont()
{
    return sans(46, true);
}

// Body weight: a person standing on a platform scale, beside its dial.
void bodyWeightScene(QPainter &p, double)
{

    const QRectF platform(130, floorY - 44, 550, 36);
    const double columnX = 635;
    const QPointF dialCentre(columnX, 400);
    const double dialRadius = 128;

    // The platform on its feet, and the column up from its front end to the dial.
    p.setPen(pen(Black, 5));
    p.setBrush(ink(DarkGrey));
    p.drawRect(QRectF(platform.left() + 20, platform.bottom(), 30, floorY - platform.bottom()));
    p.drawRect(QRectF(platform.right() - 50, platform.bottom(), 30, floorY - platform.bottom()));
    p.drawRect(QRectF(columnX - 18, dialCentre.y(), 36, platform.top() - dialCentre.y()));
    p.setBrush(ink(DarkCyan));
    p.drawRoundedRect(platform, 10, 10);
    p.setBrush(Qt::NoBrush);

    Person who;
    who.height = 560;
    who.feet = QPointF(300, platform.top());
    drawPerson(p, who);

    // The dial: ticks round three quarters of it, the needle, and the unit.
    p.setPen(pen(Black, 6));
    p.setBrush(ink(DarkBlue));
    p.drawEllipse(dialCentre, dialRadius, dialRadius);
    p.setBrush(ink(White));
    p.drawEllipse(dialCentre, dialRadius - 18, dialRadius - 18);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i <= 22; ++i) {
        const double a = 225 - i * (270.0 / 22); // counter-clockwise from three o'clock
        const QPointF dir(std::cos(radians(a)), -std::sin(radians(a)));
        const double inner = i % 2 == 0 ? dialRadius - 52 : dialRadius - 40;
        p.setPen(pen(Black, i % 2 == 0 ? 6 : 3));
        p.drawLine(dialCentre + inner * dir, dialCentre + (dialRadius - 26) * dir);
    }
    const double needle = 140;
    const QPointF needleDir(std::cos(radians(needle)), -std::sin(radians(needle)));
    p.setPen(pen(Red, 8));
    p.drawLine(dialCentre - 16 * needleDir, dialCentre + (dialRadius - 36) * needleDir);
    p.setPen(pen(Black, 2));
    p.setBrush(ink(Black));
    p.drawEllipse(dialCentre, 11, 11);
    labelAt(p, QStringLiteral("kg"), sans(46, true), DarkBlue, dialCentre + QPointF(0, 56));
}

// Stature: an upright person beside a measuring rod, an arrow from the floor to the crown.
void statureScene(QPainter &p, double)
{

    Person who;
    who.height = 590;
    who.feet = QPointF(280, floorY);
    drawPerson(p, who);
    const double crown = floorY - who.height;

    // The rod with its ticks, and the head-piece resting on the crown.
    const double rodX = 520;
    p.setPen(pen(Black, 4));
    p.setBrush(ink(Yellow));
    p.drawRect(QRectF(rodX, crown - 50, 36, floorY - crown + 50));
    for (int i = 1; i * 20 < floorY - crown + 40; ++i) {
        const double y = floorY - i * 20;
        p.setPen(pen(Black, i % 5 == 0 ? 4 : 2));
        p.drawLine(QPointF(rodX, y), QPointF(rodX + (i % 5 == 0 ? 26 : 13), y));
    }
    p.setPen(pen(Black, 4));
    p.setBrush(ink(DarkCyan));
    const double pieceLeft = who.headCentre().x() - 40;
    p.drawRect(QRectF(pieceLeft, crown - 16, rodX + 36 - pieceLeft, 16));
    p.setBrush(Qt::NoBrush);

    // The double arrow from the floor to the crown.
    const double arrowX = 665;
    p.setPen(pen(DarkGrey, 3, Qt::DashLine));
    p.drawLine(QPointF(rodX + 36, crown), QPointF(arrowX + 40, crown));
    p.setPen(pen(Red, 8));
    p.drawLine(QPointF(arrowX, floorY - 20), QPointF(arrowX, crown + 20));
    arrowHead(p, QPointF(arrowX, crown), QPointF(0, -1), Red, 44);
    arrowHead(p, QPointF(arrowX, floorY), QPointF(0, 1), Red, 44);
    labelAt(p, QStringLiteral("m"), sans(80, true), DarkRed,
            QPointF(arrowX + 80, (crown + floorY) / 2));
}

// Object weight: an upright person holding a box in both hands.
void objectWeightScene(QPainter &p, double)
{

    Person who;
    who.height = 590;
    who.feet = QPointF(250, floorY);
    who.arm = 20;
    who.forearm = 90;
    // The box is held by its side: in front of the body, behind the arm.
    const QPointF hand = who.hand();
    const QRectF box(hand.x() - 80, hand.y() - 70, 250, 190);
    drawPerson(p, who, Part::None, [&] {
        p.setPen(pen(Black, 6));
        p.setBrush(ink(DarkYellow));
        p.drawRect(box);
        p.setPen(pen(Black, 3));
        p.drawLine(box.topLeft() + QPointF(0, 36), box.topRight() + QPointF(0, 36));
        p.setBrush(Qt::NoBrush);
        labelAt(p, QStringLiteral("kg"), sans(80, true), White, box.center() + QPointF(40, 30));
    });

    // The weight pulls the box down.
    const QPointF from(box.center().x() + 40, box.bottom() + 16);
    const QPointF to(from.x(), floorY - 16);
    p.setPen(pen(Red, 10));
    p.drawLine(from, to - QPointF(0, 30));
    arrowHead(p, to, QPointF(0, 1), Red, 48);
}

// Trunk angle: the trunk bent forward from the upright, the vertical drawn from the hip.
void trunkAngleScene(QPainter &p, double)
{

    Person who;
    who.height = 700;
    who.feet = QPointF(330, floorY);
    who.trunk = 35;
    // Measured along the back rather than the trunk's middle line, which is parallel to it:
    // the angle then opens beside the trunk, where the trunk does not cover it.
    const double backOffset = 0.064 * who.height + 12; // the trunk's half width, and its outline
    const QPointF back = who.hip() + backOffset * fromUp(who.trunk - 90);
    const Angle a{back,
                  0.75 * who.trunkLength(),
                  180,
                  180 - who.trunk,
                  1.0 * who.trunkLength(),
                  1.15 * who.trunkLength()};
    drawPerson(p, who, Part::Trunk, [&] { angleSector(p, a); });
    angleLines(p, a);

    const QPointF upright = a.vertex + a.referenceLength * fromDown(180);
    labelAt(p, degrees(0) + QStringLiteral(" (de pie)"), labelFont(), DarkBlue,
            upright + QPointF(0, -30));
}

// Arm angle: the upper arm swung forward from hanging straight down.
void armAngleScene(QPainter &p, double top)
{
    // Drawn large, cut at the thighs: the angle is what matters here.
    Person who;
    who.height = 820;
    who.feet = QPointF(330, top + 250 + 0.82 * who.height);
    who.arm = 60;
    who.forearm = 60;
    const QPointF shoulder = who.shoulder();
    const double reach = 1.35 * who.upperArmLength();
    const Angle a{shoulder, 0.8 * who.upperArmLength(), 0, who.arm,
                  reach,    1.25 * who.upperArmLength()};

    guideLine(p, shoulder, 90, reach);
    guideLine(p, shoulder, 180, shoulder.y() - top - 30);
    drawPerson(p, who, Part::UpperArm, [&] { angleSector(p, a); });
    angleLines(p, a);

    const QFont f = labelFont();
    labelAt(p, degrees(0), f, DarkBlue, shoulder + reach * fromDown(0) + QPointF(96, -6));
    labelAt(p, degrees(90), f, DarkBlue, shoulder + reach * fromDown(90) + QPointF(56, 0));
    labelAt(p, degrees(180), f, DarkBlue, QPointF(shoulder.x() + 80, top + 52));
}

// Forearm angle: measured from straight down like the arm, not from the upper arm.
void forearmAngleScene(QPainter &p, double top)
{
    Person who;
    who.height = 820;
    who.feet = QPointF(270, top + 230 + 0.82 * who.height);
    who.arm = 40;
    who.forearm = 110;
    const QPointF elbow = who.elbow();
    const double reach = 1.5 * who.forearmLength();
    const Angle a{elbow, 0.8 * who.forearmLength(), 0, who.forearm,
                  reach, 1.45 * who.forearmLength()};

    guideLine(p, elbow, 90, reach);
    guideLine(p, elbow, 180, elbow.y() - top - 30);
    drawPerson(p, who, Part::Forearm, [&] { angleSector(p, a); });
    angleLines(p, a);

    const QFont f = labelFont();
    labelAt(p, degrees(0), f, DarkBlue, elbow + reach * fromDown(0) + QPointF(0, 30));
    labelAt(p, degrees(90), f, DarkBlue, elbow + reach * fromDown(90) + QPointF(56, 0));
    labelAt(p, degrees(180), f, DarkBlue, QPointF(elbow.x() + 80, top + 52));
}

// What each prompt shows besides the field's question and range: its unit as the picture
// writes it, a note where the measurement needs one, whether the person stands on the floor,
// and the scene drawn under the header.
struct PromptRow
{
    kovcore::Field field;
    const char *unit;
    const char *note; // nullptr: none
    bool floor;
    void (*scene)(QPainter &p, double top); // top: where the header ends
};

constexpr std::array<PromptRow, kovcore::fieldCount> promptRows{{
    {kovcore::Field::BodyWeight, "(en kilogramos)", nullptr, true, bodyWeightScene},
    {kovcore::Field::Stature, "(en metros)", nullptr, true, statureScene},
    {kovcore::Field::ObjectWeight, "(en kilogramos)", nullptr, true, objectWeightScene},
    {kovcore::Field::TrunkAngle, "(en grados, desde la vertical)", nullptr, true, trunkAngleScene},
    {kovcore::Field::ArmAngle, "(en grados, desde la vertical)", nullptr, false, armAngleScene},
    {kovcore::Field::ForearmAngle, "(en grados, desde la vertical)", "no desde el brazo", false,
     forearmAngleScene},
}};
static_assert(kovcore::coversEveryField(promptRows), "one prompt per field, in order");

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QImage prompt(kovcore::Field field)
{
    const PromptRow &row = promptRows[kovcore::indexOf(field)];
    PromptPage page({fromUtf8(kovcore::ruleFor(field).question), QString::fromUtf8(row.unit),
                     QStringLiteral("de ") + fromUtf8(kovcore::ruleFor(field).rangeText),
                     row.note ? QString::fromUtf8(row.note) : QString()},
                    row.floor);
    row.scene(page.painter(), page.top());
    return page.finish();
}

} // namespace picgen
