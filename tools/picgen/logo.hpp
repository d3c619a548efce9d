// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// The start screen's logo, a round emblem of ZAVIR, and the menu icons drawn from it.
#pragma once

#include <QByteArray>
#include <QImage>

namespace picgen {

// 106 x 147 pixels times the scale (1, or 2 for high-DPI screens), on a transparent ground so
// that it sits on the window's own colour.
QImage logo(int scale);
// The same emblem drawn anew at the icon's size (sharper than scaling the bitmap), centred on
// a transparent square, as PNG.
QByteArray iconPng(int size);

} // namespace picgen
