// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include "entry/inputs.hpp"

namespace kovcore {

// The static two-dimensional load model: the compression force on the L5/S1 disc, in
// kilograms-force. Replaces the decimal fields' values by the numbers they stand for, so a second run
// without a new commit gives the same force.
double compressionForce(InputValueSet &inputs); // normalises the decimals to numbers

} // namespace kovcore
