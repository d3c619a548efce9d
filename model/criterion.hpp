// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string_view>

namespace kovcore {

inline constexpr double standardGravity = 9.80665; // m/s², kilograms-force to newtons

enum class ForceUnit { KilogramForce, Newton };

// A limit for the compression force, in the unit its source states it in. The model gives the
// force in kilograms-force; a limit in newtons is compared with the force in newtons, so its
// verdict never disagrees with the newtons shown beside it.
struct Criterion
{
    std::string_view name; // how a report names it
    double limit;          // in unit
    ForceUnit unit;
    std::string_view source; // where the figure comes from

    // The force r (kilograms-force, as the model gives it) in this criterion's unit.
    constexpr double inUnit(double r) const
    {
        return unit == ForceUnit::Newton ? r * standardGravity : r;
    }
    // Safe means strictly below the limit.
    constexpr bool isSafe(double r) const { return inUnit(r) < limit; }
    // How far the force stays below the limit (negative above it), in the criterion's unit.
    constexpr double margin(double r) const { return limit - inUnit(r); }
    // The limit in kilograms-force, where the model's own arithmetic needs it (a first guess
    // at the heaviest safe object); the verdict itself always compares in the unit above.
    constexpr double limitInKilogramsForce() const
    {
        return unit == ForceUnit::Newton ? limit / standardGravity : limit;
    }
};

// The symbol the program writes after a force in this unit: "kg" for kilograms-force, as the
// form, its notes and kovcalc have always written it beside the result ("281.33 kg").
constexpr std::string_view unitSymbol(ForceUnit unit)
{
    return unit == ForceUnit::Newton ? "N" : "kg";
}

// The unit's full symbol, "kgf", where a force stands beside masses in kilograms and newtons
// (the report page).
constexpr std::string_view fullUnitSymbol(ForceUnit unit)
{
    return unit == ForceUnit::Newton ? "N" : "kgf";
}

// The one that gives kov's verdict, everywhere: a threshold fixed in the program, not a limit
// taken from a standard, and said so wherever it is cited.
inline constexpr Criterion verdictCriterion{
    "Umbral de kov", 250.0, ForceUnit::KilogramForce,
    "Umbral fijo de la conclusión de kov: «seguro» por debajo, «peligroso» desde él; no es el "
    "límite de una norma"};

inline constexpr std::string_view nioshWorkPracticesGuide
    = "NIOSH, Work Practices Guide for Manual Lifting, DHHS (NIOSH) Publication No. 81-122, "
      "1981";

inline constexpr Criterion nioshActionLimit{"Límite de acción (NIOSH 1981)", 3400.0,
                                            ForceUnit::Newton, nioshWorkPracticesGuide};
inline constexpr Criterion nioshMaximumPermissibleLimit{
    "Límite máximo permisible (NIOSH 1981)", 6400.0, ForceUnit::Newton, nioshWorkPracticesGuide};

// What a report sets the force beside, the verdict's criterion first.
inline constexpr std::array<Criterion, 3> reportedCriteria{verdictCriterion, nioshActionLimit,
                                                           nioshMaximumPermissibleLimit};

} // namespace kovcore
