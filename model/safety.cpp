// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "model/safety.hpp"

#include "model/criterion.hpp"
#include "model/posture.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace kovcore {

namespace {

// The number the object box's text "12.34" reads as. Number reading takes a short plain
// decimal as its digits divided by the power of ten, one correctly rounded division, so this
// is the same double (the tests hold every k to it).
double objectWeight(int hundredths)
{
    return static_cast<double>(hundredths) / 100;
}

// Where the closed form puts the limit, in hundredths. F = a + bP and R is the length of
// (F sin T, F cos T + c + P), so R² = L², L the verdict's limit in kilograms-force, is a
// quadratic in P. Only a starting point: the
// answer comes from the exact force.
int guessHundredths(const PostureTerms &posture)
{
    const double a = 20 * posture.bodyMoment;
    const double b = 20 * posture.handLever;
    const double c = posture.bodyCarried;
    const double cosT = posture.cosTrunk;
    const double q2 = b * b + 2 * b * cosT + 1;
    const double q1 = 2 * a * b + 2 * cosT * (a + b * c) + 2 * c;
    constexpr double limit = verdictCriterion.limitInKilogramsForce();
    const double q0 = a * a + 2 * a * c * cosT + c * c - limit * limit;
    const double root = (-q1 + std::sqrt(q1 * q1 - 4 * q2 * q0)) / (2 * q2);
    const double guess = std::floor(root * 100);
    if (!(guess >= lightestObjectHundredths)) // also when the root is not a number
        return lightestObjectHundredths;
    if (guess > heaviestObjectHundredths)
        return heaviestObjectHundredths;
    return static_cast<int>(guess);
}

} // namespace

std::int64_t forceNewtons(double r)
{
    if (!std::isfinite(r))
        return 0;                             // the model never gives one
    return std::llround(r * standardGravity); // one IEEE product; llround takes halves away
}

std::optional<int> heaviestSafeFrom(const PostureTerms &posture, int k)
{
    const auto safe
        = [&posture](int hundredths) { return safeWithObject(posture, objectWeight(hundredths)); };
    // The force grows with the object, so the safe weights are one run from 1.00 kg up;
    // stepping from any start inside the range ends on its last one.
    if (safe(k)) {
        while (k < heaviestObjectHundredths && safe(k + 1))
            ++k;
        return k;
    }
    while (k > lightestObjectHundredths) {
        --k;
        if (safe(k))
            return k;
    }
    return std::nullopt;
}

std::optional<int> heaviestSafeObjectHundredths(const PostureTerms &posture)
{
    // The closed form's guess is right or one off; the exact force decides from there.
    return heaviestSafeFrom(posture, guessHundredths(posture));
}

std::optional<int> heaviestSafeObjectHundredths(const InputValueSet &inputs)
{
    return heaviestSafeObjectHundredths(postureTerms(inputs));
}

std::string hundredthsText(int hundredths)
{
    char text[16];
    char *end = std::to_chars(text, text + sizeof text - 3, hundredths / 100).ptr;
    const int cents = hundredths % 100;
    *end++ = '.';
    *end++ = static_cast<char>('0' + cents / 10);
    *end++ = static_cast<char>('0' + cents % 10);
    return std::string(text, end);
}

} // namespace kovcore
