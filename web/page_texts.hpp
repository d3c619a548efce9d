// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// What the page alone says around the boxes, beyond the field registry, the case texts and the
// case's face: where each prompt picture is, and the newtons beside the result.
#pragma once

#include "entry/fields.hpp"
#include "model/assessment.hpp"

#include <string>
#include <string_view>

namespace kovweb {

// Where the page finds a field's prompt, drawn for 1x or 2x screens, named after the sample
// picture of its fixed path: "c:\KOV\kov2.bmp" -> "img/kov2@2x.png".
std::string webPicture(kovcore::Field field, int scale);

// The sample picture's file name of the fixed path: "kov2.bmp".
std::string_view samplePicture(kovcore::Field field);

// The force in newtons as the page shows it beside the result: "2759 N".
std::string newtonsText(const kovcore::Assessment &assessment);

} // namespace kovweb
