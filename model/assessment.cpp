// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "model/assessment.hpp"

#include "entry/fields.hpp"
#include "model/posture.hpp"
#include "model/safety.hpp"

namespace kovcore {

namespace {

// Both entry points get their force through here, so the list and the full assessment agree for
// the same inputs.
double forceOf(const PostureTerms &posture, const InputValueSet &inputs)
{
    return forceWithObject(posture, committedValue(inputs, Field::ObjectWeight));
}

} // namespace

Assessment assess(const InputValueSet &inputs)
{
    const PostureTerms posture = postureTerms(inputs);
    const double force = forceOf(posture, inputs);
    // The search takes the posture terms, not the force just worked out.
    return {force, forceNewtons(force), heaviestSafeObjectHundredths(posture)};
}

Assessment assessForce(const InputValueSet &inputs)
{
    const double force = forceOf(postureTerms(inputs), inputs);
    // Empty here means the search was not run, whatever the posture.
    return {force, forceNewtons(force), std::nullopt};
}

} // namespace kovcore
