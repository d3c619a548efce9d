// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include "entry/inputs.hpp"

namespace kovcore {

// The static two-dimensional load model: the compression force on the L5/S1 disc, in
// kilograms-force. Replaces actual1..actual5 by the numbers they stand for, so a second run
// without a new commit gives the same force.
double compressionForce(InputValueSet &inputs); // normalises actual1..5 to numbers

} // namespace kovcore
