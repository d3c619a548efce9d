// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include "entry/inputs.hpp"

#include <cstdint>
#include <optional>

namespace kovcore {

// Everything a calculation tells, from one working of the posture: the force bit for bit as
// compressionForce() gives it, in newtons, and the heaviest safe object for the same posture.
struct Assessment
{
    double force;
    std::int64_t newtons;
    std::optional<int> heaviestSafeHundredths;
};

// The set is read as the model reads it and left as it is.
Assessment assess(const InputValueSet &inputs);
// The same without the heaviest safe object (left empty), its search being most of the work:
// for a list that shows the force alone.
Assessment assessForce(const InputValueSet &inputs);

} // namespace kovcore
