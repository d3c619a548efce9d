// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT

// Draws the prompt pictures and the logo from code and writes them as BMP files, so a
// drawing is changed here and regenerated, never edited by hand:
//
//     QT_QPA_PLATFORM=offscreen picgen <assets folder>
//
// The prompts are 16-colour pictures, so they are drawn without antialiasing in the colours
// of the classic palette only; the writer still maps every pixel to its nearest entry.
// Qt writes no 4-bit BMP, hence the small writer below.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QString>
#include <QStringList>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>

namespace {

constexpr int promptWidth = 758;
constexpr int promptHeight = 941;
constexpr int logoWidth = 106;
constexpr int logoHeight = 147;

// The classic 16-colour palette, in its usual order.
enum Ink {
    Black,
    DarkRed,
    DarkGreen,
    DarkYellow,
    DarkBlue,
    DarkMagenta,
    DarkCyan,
    LightGrey,
    DarkGrey,
    Red,
    Green,
    Yellow,
    Blue,
    Magenta,
    Cyan,
    White
};
constexpr std::array<QRgb, 16> palette = {
    0xff000000, 0xff800000, 0xff008000, 0xff808000, 0xff000080, 0xff800080, 0xff008080, 0xffc0c0c0,
    0xff808080, 0xffff0000, 0xff00ff00, 0xffffff00, 0xff0000ff, 0xffff00ff, 0xff00ffff, 0xffffffff,
};

QColor ink(Ink i)
{
    return QColor::fromRgb(palette[i]);
}

int nearestInk(QRgb c)
{
    int best = 0;
    int bestDistance = 1 << 30;
    for (int i = 0; i < 16; ++i) {
        const int dr = qRed(c) - qRed(palette[i]);
        const int dg = qGreen(c) - qGreen(palette[i]);
        const int db = qBlue(c) - qBlue(palette[i]);
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

void put16(QByteArray &out, int v)
{
    out.append(char(v & 0xff));
    out.append(char((v >> 8) & 0xff));
}

void put32(QByteArray &out, qint64 v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char((v >> shift) & 0xff));
}

// BITMAPFILEHEADER and BITMAPINFOHEADER of an uncompressed bottom-up bitmap.
QByteArray bmpHeaders(int width, int height, int bitsPerPixel, int paletteSize, int rowBytes)
{
    const int offset = 14 + 40 + 4 * paletteSize;
    const int pixelBytes = rowBytes * height;
    QByteArray out;
    out.append("BM");
    put32(out, offset + pixelBytes);
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, width);
    put32(out, height);
    put16(out, 1);
    put16(out, bitsPerPixel);
    put32(out, 0); // BI_RGB
    put32(out, pixelBytes);
    put32(out, 3780); // 96 dots per inch
    put32(out, 3780);
    put32(out, paletteSize);
    put32(out, 0);
    return out;
}

QByteArray fourBitBmp(const QImage &picture)
{
    const int w = picture.width();
    const int h = picture.height();
    const int rowBytes = (w * 4 + 31) / 32 * 4;
    QByteArray out = bmpHeaders(w, h, 4, 16, rowBytes);
    for (QRgb c : palette) {
        out.append(char(qBlue(c)));
        out.append(char(qGreen(c)));
        out.append(char(qRed(c)));
        out.append(char(0));
    }
    int between = 0; // pixels that were not one of the sixteen colours
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(rowBytes, '\0');
        for (int x = 0; x < w; ++x) {
            const QRgb c = picture.pixel(x, y);
            const int index = nearestInk(c);
            between += (c & 0xffffff) != (palette[index] & 0xffffff);
            row[x / 2] = char(row[x / 2] | (x % 2 == 0 ? index << 4 : index));
        }
        out.append(row);
    }
    if (between > 0)
        std::fprintf(stderr, "picgen: %d pixels fell between the sixteen colours\n", between);
    return out;
}

QByteArray twentyFourBitBmp(const QImage &picture)
{
    const int w = picture.width();
    const int h = picture.height();
    const int rowBytes = (w * 24 + 31) / 32 * 4;
    QByteArray out = bmpHeaders(w, h, 24, 0, rowBytes);
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(rowBytes, '\0');
        for (int x = 0; x < w; ++x) {
            const QRgb c = picture.pixel(x, y);
            row[3 * x] = char(qBlue(c));
            row[3 * x + 1] = char(qGreen(c));
            row[3 * x + 2] = char(qRed(c));
        }
        out.append(row);
    }
    return out;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "picgen: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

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

QPen pen(Ink i, double width, Qt::PenStyle style = Qt::SolidLine)
{
    QPen p(ink(i), width, style, Qt::RoundCap, Qt::RoundJoin);
    if (style == Qt::DashLine)
        p.setDashPattern({2.2, 1.6});
    else if (style == Qt::DotLine)
        p.setDashPattern({0.6, 1.6});
    return p;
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
    p.setFont(font);
    p.setPen(ink(colour));
    const int w = QFontMetrics(font).horizontalAdvance(text);
    p.drawText(QPointF(centreX - w / 2.0, baseline), text);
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

// Returns where the header ends.
double drawQuestion(QPainter &p, const Question &q)
{
    const int width = int(promptWidth - 2 * margin);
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
        centredText(p, line.text, line.font, line.colour, promptWidth / 2.0, y);
        y += m.descent();
    }
    y += 14;
    p.setPen(pen(DarkBlue, 4));
    p.drawLine(QPointF(margin, y), QPointF(promptWidth - margin, y));
    return y;
}

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180;
}

// A direction measured the way the model measures the arm and forearm: 0 hanging straight
// down, 90 horizontal forward (to the right, the way the person faces), 180 straight up.
QPointF fromDown(double degrees)
{
    return {std::sin(radians(degrees)), std::cos(radians(degrees))};
}

// The trunk's direction from the hip: 0 upright, positive bent forward. The same as
// fromDown(180 - degrees).
QPointF fromUp(double degrees)
{
    return fromDown(180 - degrees);
}

QPointF unit(QPointF v)
{
    return v / std::hypot(v.x(), v.y());
}

// A limb between two joints, round at both ends: a circle at each joint and the band
// between them.
QPainterPath limb(QPointF a, double ra, QPointF b, double rb)
{
    const QPointF u = unit(b - a);
    const QPointF n(-u.y(), u.x());
    QPainterPath first;
    first.addEllipse(a, ra, ra);
    QPainterPath second;
    second.addEllipse(b, rb, rb);
    QPainterPath band;
    band.addPolygon(QPolygonF() << a + ra * n << b + rb * n << b - rb * n << a - ra * n);
    band.closeSubpath();
    return first.united(band).united(second);
}

// A person in profile facing right. Angles are in degrees, measured as the model measures
// them: the trunk from the upright, the upper arm and the forearm each from hanging
// straight down (the forearm too, not from the upper arm).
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
    QPointF headCentre() const
    {
        return hip() + h(0.412) * fromUp(trunk) + h(0.012) * fromUp(trunk + 90);
    }
    double headRadius() const { return h(0.068); }
    double upperArmLength() const { return h(0.19); }
    double forearmLength() const { return h(0.15); }
    QPointF elbow() const { return shoulder() + upperArmLength() * fromDown(arm); }
    QPointF wrist() const { return elbow() + forearmLength() * fromDown(forearm); }
    QPointF hand() const { return wrist() + h(0.035) * fromDown(forearm); }

    QPainterPath legs() const
    {
        QPainterPath foot;
        foot.addRoundedRect(QRectF(feet.x() - h(0.045), feet.y() - h(0.05), h(0.17), h(0.05)),
                            h(0.02), h(0.02));
        return foot.united(limb(ankle(), h(0.028), knee(), h(0.036)))
            .united(limb(knee(), h(0.04), hip(), h(0.062)));
    }
    QPainterPath trunkShape() const { return limb(hip(), h(0.064), shoulder(), h(0.062)); }
    QPainterPath head() const
    {
        const QPointF c = headCentre();
        const double r = headRadius();
        const QPointF ahead = fromUp(trunk * 0.5 + 90);
        const QPointF up = fromUp(trunk * 0.5);
        QPainterPath nose;
        nose.addPolygon(QPolygonF()
                        << c + r * (0.6 * ahead + 0.45 * up) << c + r * (1.3 * ahead - 0.1 * up)
                        << c + r * (0.6 * ahead - 0.4 * up));
        QPainterPath skull;
        skull.addEllipse(c, r, r);
        return skull.united(nose).united(limb(shoulder(), h(0.026), neck(), h(0.026)));
    }
    QPointF eye() const
    {
        return headCentre() +
               headRadius() * (0.5 * fromUp(trunk * 0.5 + 90) + 0.2 * fromUp(trunk * 0.5));
    }
    QPainterPath upperArm() const { return limb(shoulder(), h(0.034), elbow(), h(0.027)); }
    QPainterPath forearmShape() const
    {
        QPainterPath fist;
        fist.addEllipse(hand(), h(0.032), h(0.032));
        return limb(elbow(), h(0.026), wrist(), h(0.021)).united(fist);
    }
};

enum class Part { None, Trunk, UpperArm, Forearm };

constexpr double outline = 5;

void shape(QPainter &p, const QPainterPath &path, Ink fill)
{
    p.setPen(pen(Black, outline));
    p.setBrush(ink(fill));
    p.drawPath(path);
    p.setBrush(Qt::NoBrush);
}

constexpr Ink skin = LightGrey;

// The person with the measured part in red. Legs, trunk and head share one outline, the
// arm has its own in front of them. underMeasured draws what lies between the person and
// the measured part: the angle's sector, over the body but under the segment.
void drawPerson(QPainter &p, const Person &who, Part measured = Part::None,
                const std::function<void()> &underMeasured = {})
{
    const auto under = [&] {
        if (underMeasured)
            underMeasured();
    };
    const auto eye = [&] {
        p.setPen(Qt::NoPen);
        p.setBrush(ink(Black));
        p.drawEllipse(who.eye(), who.h(0.007), who.h(0.007));
        p.setBrush(Qt::NoBrush);
    };
    switch (measured) {
    case Part::Trunk:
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
        under();
        shape(p, who.upperArm().united(who.forearmShape()), skin);
        break;
    }
}

void drawFloor(QPainter &p, double y)
{
    p.setPen(pen(DarkGrey, 3));
    for (double x = margin + 18; x < promptWidth - margin; x += 28)
        p.drawLine(QPointF(x, y + 4), QPointF(x - 16, y + 22));
    p.setPen(pen(Black, 6));
    p.drawLine(QPointF(margin, y), QPointF(promptWidth - margin, y));
}

void arrowHead(QPainter &p, QPointF tip, QPointF direction, Ink colour, double size = 36)
{
    const QPointF u = unit(direction);
    const QPointF n(-u.y(), u.x());
    p.setPen(pen(colour, 2));
    p.setBrush(ink(colour));
    p.drawPolygon(QPolygonF() << tip << tip - size * u + 0.45 * size * n
                              << tip - size * u - 0.45 * size * n);
    p.setBrush(Qt::NoBrush);
}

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

QRectF around(QPointF c, double r)
{
    return {c.x() - r, c.y() - r, 2 * r, 2 * r};
}

void angleSector(QPainter &p, const Angle &a)
{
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
    p.drawArc(around(a.vertex, a.radius), int((a.reference - 90) * 16), int(span * 16));
    // The arrow at the segment's end, along the arc's way round.
    const double end = radians(a.segment);
    const QPointF along = (span > 0 ? 1.0 : -1.0) * QPointF(std::cos(end), -std::sin(end));
    arrowHead(p, a.vertex + a.radius * fromDown(a.segment), along, Black, 30);
    p.setPen(pen(Black, 2));
    p.setBrush(ink(Black));
    p.drawEllipse(a.vertex, 7, 7);
    p.setBrush(Qt::NoBrush);
}

// A dotted guide for a direction of the scale (90 or 180 degrees from straight down).
void guideLine(QPainter &p, QPointF from, double fromDownDegrees, double length)
{
    p.setPen(pen(DarkGrey, 4, Qt::DotLine));
    p.drawLine(from, from + length * fromDown(fromDownDegrees));
}

QImage promptCanvas()
{
    QImage image(promptWidth, promptHeight, QImage::Format_RGB32);
    image.fill(ink(White));
    return image;
}

void beginPrompt(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
}

const QString deg = QStringLiteral("\u00b0");
QString degrees(int value)
{
    return QString::number(value) + deg;
}
QFont labelFont()
{
    return sans(46, true);
}

constexpr double floorY = 892;

// Body weight: a person standing on a platform scale, beside its dial.
QImage bodyWeightPicture()
{
    QImage image = promptCanvas();
    QPainter p(&image);
    beginPrompt(p);
    drawQuestion(p, {QStringLiteral("\u00bfCu\u00e1l es el peso de la persona?"),
                     QStringLiteral("(en kilogramos)"),
                     QStringLiteral("de 40 a 150"),
                     {}});
    drawFloor(p, floorY);

    const QRectF platform(110, floorY - 44, 470, 36);
    const double columnX = 540;
    const QPointF dialCentre(columnX, 400);
    const double dialRadius = 118;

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
    who.feet = QPointF(250, platform.top());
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
    return image;
}

// Stature: an upright person beside a measuring rod, an arrow from the floor to the crown.
QImage staturePicture()
{
    QImage image = promptCanvas();
    QPainter p(&image);
    beginPrompt(p);
    drawQuestion(p, {QStringLiteral("\u00bfCu\u00e1l es la estatura de la persona?"),
                     QStringLiteral("(en metros)"),
                     QStringLiteral("de 1.40 a 2.10"),
                     {}});
    drawFloor(p, floorY);

    Person who;
    who.height = 590;
    who.feet = QPointF(230, floorY);
    drawPerson(p, who);
    const double crown = floorY - who.height;

    // The rod with its ticks, and the head-piece resting on the crown.
    const double rodX = 440;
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
    const double arrowX = 560;
    p.setPen(pen(DarkGrey, 3, Qt::DashLine));
    p.drawLine(QPointF(rodX + 36, crown), QPointF(arrowX + 40, crown));
    p.setPen(pen(Red, 8));
    p.drawLine(QPointF(arrowX, floorY - 20), QPointF(arrowX, crown + 20));
    arrowHead(p, QPointF(arrowX, crown), QPointF(0, -1), Red, 44);
    arrowHead(p, QPointF(arrowX, floorY), QPointF(0, 1), Red, 44);
    labelAt(p, QStringLiteral("m"), sans(80, true), DarkRed,
            QPointF(arrowX + 80, (crown + floorY) / 2));
    return image;
}

// Object weight: an upright person holding a box in both hands.
QImage objectWeightPicture()
{
    QImage image = promptCanvas();
    QPainter p(&image);
    beginPrompt(p);
    drawQuestion(p, {QStringLiteral("\u00bfCu\u00e1l es el peso del objeto?"),
                     QStringLiteral("(en kilogramos)"),
                     QStringLiteral("de 1 a 50"),
                     {}});
    drawFloor(p, floorY);

    Person who;
    who.height = 590;
    who.feet = QPointF(200, floorY);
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
    return image;
}

// Trunk angle: the trunk bent forward from the upright, the vertical drawn from the hip.
QImage trunkAnglePicture()
{
    QImage image = promptCanvas();
    QPainter p(&image);
    beginPrompt(p);
    drawQuestion(p, {QStringLiteral("\u00bfCu\u00e1l es el \u00e1ngulo del tronco?"),
                     QStringLiteral("(en grados, desde la vertical)"),
                     QStringLiteral("de 1 a 45"),
                     {}});
    drawFloor(p, floorY);

    Person who;
    who.height = 700;
    who.feet = QPointF(270, floorY);
    who.trunk = 35;
    const Angle a{who.hip(),       0.75 * who.trunkLength(), 180,
                  180 - who.trunk, 1.2 * who.trunkLength(),  1.15 * who.trunkLength()};
    drawPerson(p, who, Part::Trunk, [&] { angleSector(p, a); });
    angleLines(p, a);

    const QPointF top = a.vertex + a.referenceLength * fromDown(180);
    labelAt(p, degrees(0) + QStringLiteral(" (de pie)"), labelFont(), DarkBlue,
            top + QPointF(0, -30));
    return image;
}

// Arm angle: the upper arm swung forward from hanging straight down.
QImage armAnglePicture()
{
    QImage image = promptCanvas();
    QPainter p(&image);
    beginPrompt(p);
    const double top =
        drawQuestion(p, {QStringLiteral("\u00bfCu\u00e1l es el \u00e1ngulo del brazo?"),
                         QStringLiteral("(en grados, desde la vertical)"),
                         QStringLiteral("de 1 a 180"),
                         {}});
    // Drawn large, cut at the thighs: the angle is what matters here.
    Person who;
    who.height = 820;
    who.feet = QPointF(280, top + 250 + 0.82 * who.height);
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
    return image;
}

// Forearm angle: measured from straight down like the arm, not from the upper arm.
QImage forearmAnglePicture()
{
    QImage image = promptCanvas();
    QPainter p(&image);
    beginPrompt(p);
    const double top =
        drawQuestion(p, {QStringLiteral("\u00bfCu\u00e1l es el \u00e1ngulo del antebrazo?"),
                         QStringLiteral("(en grados, desde la vertical)"),
                         QStringLiteral("de 10 a 180"), QStringLiteral("no desde el brazo")});
    Person who;
    who.height = 820;
    who.feet = QPointF(210, top + 230 + 0.82 * who.height);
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
    return image;
}
// The start screen's logo: a round emblem with the name across it, on two ribbon tails,
// drawn in the logo's own 106 x 147 coordinates.
void drawLogo(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    const QColor navy(16, 40, 112);
    const QColor gold(232, 184, 48);
    const QColor crimson(168, 24, 40);
    const QPointF centre(53, 53);

    // Ribbon tails behind the medal.
    p.setPen(Qt::NoPen);
    p.setBrush(crimson);
    p.drawPolygon(QPolygonF() << QPointF(30, 80) << QPointF(52, 86) << QPointF(40, 145)
                              << QPointF(30, 134) << QPointF(18, 140));
    p.setBrush(crimson.darker(130));
    p.drawPolygon(QPolygonF() << QPointF(76, 80) << QPointF(54, 86) << QPointF(66, 145)
                              << QPointF(76, 134) << QPointF(88, 140));

    p.setPen(QPen(navy, 3));
    p.setBrush(gold);
    p.drawEllipse(centre, 50, 50);
    p.setPen(QPen(navy, 2));
    p.setBrush(navy);
    p.drawEllipse(centre, 42, 42);
    p.setPen(QPen(gold, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, 38, 38);

    // A column of vertebrae above the name.
    p.setPen(Qt::NoPen);
    p.setBrush(gold);
    for (int i = 0; i < 4; ++i) {
        const double width = 13 + 2.5 * i; // wider down the column, as the lumbar ones are
        p.drawRoundedRect(QRectF(centre.x() - width / 2, 19 + i * 7.5, width, 5.5), 2, 2);
    }

    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(21);
    f.setBold(true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    p.setFont(f);
    p.setPen(Qt::white);
    const QRectF band(centre.x() - 40, centre.y() - 8, 80, 26);
    p.drawText(band, Qt::AlignCenter, QStringLiteral("ZAVIR"));

    // Three stars below the name.
    p.setBrush(gold);
    p.setPen(Qt::NoPen);
    for (int i = -1; i <= 1; ++i) {
        QPolygonF star;
        const QPointF c = centre + QPointF(i * 13, 28);
        for (int k = 0; k < 10; ++k) {
            const double a = radians(-90 + k * 36);
            const double rr = k % 2 == 0 ? 4.5 : 1.9;
            star << c + rr * QPointF(std::cos(a), std::sin(a));
        }
        p.drawPolygon(star);
    }
}

QImage logoPicture()
{
    QImage image(logoWidth, logoHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    drawLogo(p);
    return image;
}

// The menu icon: the same emblem drawn anew at the icon's size (sharper than scaling the
// bitmap), centred on a transparent square.
QByteArray iconPng(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    const double scale = double(size) / logoHeight;
    p.translate((size - logoWidth * scale) / 2, 0);
    p.scale(scale, scale);
    drawLogo(p);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: QT_QPA_PLATFORM=offscreen picgen <assets folder>\n");
        return 2;
    }
    const QDir assets(args.at(1));
    if (!assets.mkpath(QStringLiteral("builtin")) || !assets.mkpath(QStringLiteral("KOV")) ||
        !assets.mkpath(QStringLiteral("icons"))) {
        std::fprintf(stderr, "picgen: cannot create the folders under %s\n",
                     qPrintable(args.at(1)));
        return 1;
    }

    const QImage bodyWeight = bodyWeightPicture();
    struct Output
    {
        const char *name;
        QByteArray bytes;
    };
    const Output outputs[] = {
        {"builtin/peso.bmp", fourBitBmp(bodyWeight)},
        {"builtin/logo.bmp", twentyFourBitBmp(logoPicture())},
        {"KOV/KOV1.BMP", fourBitBmp(bodyWeight)},
        {"KOV/kov2.bmp", fourBitBmp(staturePicture())},
        {"KOV/KOV3.BMP", fourBitBmp(objectWeightPicture())},
        {"KOV/KOV4.BMP", fourBitBmp(trunkAnglePicture())},
        {"KOV/KOV5.BMP", fourBitBmp(armAnglePicture())},
        {"KOV/KOV6.BMP", fourBitBmp(forearmAnglePicture())},
        {"icons/kov-48.png", iconPng(48)},
        {"icons/kov-128.png", iconPng(128)},
    };
    bool ok = true;
    for (const Output &o : outputs)
        ok = writeFile(assets.filePath(QString::fromLatin1(o.name)), o.bytes) && ok;
    return ok ? 0 : 1;
}
