// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// The six prompt pictures, one per input box; the first is also the picture built into the
// program. Each asks its question in words and shows it in a drawing.
#pragma once

#include <QImage>

namespace picgen {

QImage bodyWeightPrompt();
QImage staturePrompt();
QImage objectWeightPrompt();
QImage trunkAnglePrompt();
QImage armAnglePrompt();
QImage forearmAnglePrompt();

} // namespace picgen
