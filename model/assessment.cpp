// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "model/assessment.hpp"

#include "entry/fields.hpp"
#include "model/posture.hpp"
#include "model/safety.hpp"

namespace kovcore {

// Reads fields through committedValue(), where compressionForce() stores normalised decimals back,
// so a const set is enough.
Assessment assess(const InputValueSet &inputs)
{
    // Free of the object's weight, so the search for the heaviest safe object can share it.
    const PostureTerms posture = postureTerms(inputs);
    const double force = forceWithObject(posture, committedValue(inputs, Field::ObjectWeight));
    return {force, forceNewtons(force), heaviestSafeObjectHundredths(posture)};
}

} // namespace kovcore
