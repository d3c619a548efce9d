// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// The classic 16-colour palette the prompts are drawn in, and the BMP files they are written
// as: Qt writes no 4-bit BMP, hence a small writer of our own.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QRgb>

#include <array>

class QImage;
class QString;

namespace picgen {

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
inline constexpr std::array<QRgb, 16> palette = {
    0xff000000, 0xff800000, 0xff008000, 0xff808000, 0xff000080, 0xff800080, 0xff008080, 0xffc0c0c0,
    0xff808080, 0xffff0000, 0xff00ff00, 0xffffff00, 0xff0000ff, 0xffff00ff, 0xff00ffff, 0xffffffff,
};

inline QColor ink(Ink i)
{
    return QColor::fromRgb(palette[i]);
}

// An uncompressed bottom-up BMP with the sixteen colours as its palette; every pixel goes to
// its nearest entry, and a warning counts those that were not one of them.
QByteArray fourBitBmp(const QImage &picture);
// An uncompressed bottom-up 32-bit BMP whose fourth byte is the pixel's alpha.
QByteArray thirtyTwoBitBmp(const QImage &picture);

// Writes the bytes and names the file on standard output; false, with a message, on failure.
bool writeFile(const QString &path, const QByteArray &bytes);

} // namespace picgen
