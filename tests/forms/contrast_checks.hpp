// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

// Contrast as the form's colours are judged by: WCAG 2's, from the pixels drawn.

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cmath>

// WCAG 2's relative luminance and contrast ratio, from sRGB.
inline double luminance(const QColor &colour)
{
    const auto linear = [](int channel) {
        const double value = channel / 255.0;
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green())
           + 0.0722 * linear(colour.blue());
}

inline double contrast(const QColor &a, const QColor &b)
{
    const double lighter = std::max(luminance(a), luminance(b));
    const double darker = std::min(luminance(a), luminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

inline QString ratio(double value)
{
    return QString::number(value, 'f', 4) + QStringLiteral(":1");
}

// The colour the form paints at a point of its own, outside any control: the window's.
inline QColor drawnAt(QWidget *form, QWidget *control, QPoint offset)
{
    const QPoint at = control->mapTo(form, offset);
    return form->grab(QRect(at, QSize(1, 1))).toImage().pixelColor(0, 0);
}

