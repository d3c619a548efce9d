// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// The six prompt pictures, one per input box; the first is also the picture built into the
// program. Each asks its question in words and shows it in a drawing.
#pragma once

#include "entry/fields.hpp"

#include <QImage>

namespace picgen {

// The prompt picture of a field's box: its question, unit and range over its drawing.
QImage prompt(kovcore::Field field);

} // namespace picgen
