// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include "entry/fields.hpp"

#include <string>
#include <utility>

namespace kovtest {

// The typical lift the core tests start from (281.33 kg, dangerous): a value inside the range
// of each field the model reads. A field not listed here keeps its box's initial text.
inline std::string typicalText(kovcore::Field field)
{
    using kovcore::Field;
    constexpr std::pair<Field, const char *> typical[] = {
        {Field::BodyWeight, "70"}, {Field::Stature, "1.75"}, {Field::ObjectWeight, "10"},
        {Field::TrunkAngle, "30"}, {Field::ArmAngle, "30"},  {Field::ForearmAngle, "90"},
    };
    for (const auto &[listed, text] : typical)
        if (listed == field)
            return text;
    return std::string(kovcore::ruleFor(field).initialText);
}

} // namespace kovtest
