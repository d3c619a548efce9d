// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "logo.hpp"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>

#include <cmath>
#include <numbers>

namespace picgen {

namespace {

constexpr int logoWidth = 106;
constexpr int logoHeight = 147;

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180;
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

} // namespace

QImage logo(int scale)
{
    QImage image(logoWidth * scale, logoHeight * scale, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.scale(scale, scale); // drawn anew at the size, not scaled up from the small one
    drawLogo(p);
    p.end();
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

} // namespace picgen
