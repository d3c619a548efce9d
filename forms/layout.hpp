// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QRect>
#include <QString>

namespace kovforms {

// The windows are laid out in twips; Qt places widgets in device-independent pixels, and
// 15 twips make one at the 96 dpi the layout was drawn for. Rounds to the nearest pixel
// (the finish button is 1692 x 492 twips, 112.8 x 32.8 pixels).
constexpr int fromTwips(int twips)
{
    return (twips + 7) / 15;
}

constexpr QRect fromTwips(int left, int top, int width, int height)
{
    return QRect(fromTwips(left), fromTwips(top), fromTwips(width), fromTwips(height));
}

// A font by the family and size the layout names; fontconfig stands in for families this
// system lacks (Arial -> Liberation Sans).
inline QFont requestedFont(const QString &family, qreal points, bool bold)
{
    QFont font(family);
    font.setStyleHint(QFont::SansSerif); // a stand-in for a missing face is sans-serif too
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace kovforms
