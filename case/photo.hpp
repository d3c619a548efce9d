// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// The photo a case's angles were measured on, as the case keeps it: which file (its name and
// the SHA-256 of its bytes), the points placed on it and the way the person was taken to face.
// A case row keeps it in columns of its own beside the details, which kovcalc carries through
// as any other column of the user's; the photo itself is never copied.
#pragma once

#include "model/photo_angles.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Without the sheet engine's headers, which widgets' files include through this one.
namespace kovsheets {
struct CaseRow;
}

namespace kovcase {

using CasePhoto = kovcore::PhotoRecord;

// The row's columns: foto, foto_sha256, then each point's as the keypoint columns name them
// with "foto_" before ("foto_cadera_x"), then foto_orienta and foto_en_informe ("no" for a photo
// left out of the report).
inline constexpr std::string_view photoFileColumn = "foto";
inline constexpr std::string_view photoHashColumn = "foto_sha256";
inline constexpr std::string_view photoColumnPrefix = "foto_";
std::string photoPointColumn(std::size_t keypointColumn); // "foto_" + keypointColumns[i]
std::string photoFacingColumn();                          // "foto_orienta"
inline constexpr std::string_view photoInReportColumn = "foto_en_informe";

// The photo's cells, added after `cells` (a kovsheets::CaseCells); a case without a photo adds
// none.
void addPhotoCells(const std::optional<CasePhoto> &photo,
                   std::vector<std::pair<std::string, std::string>> &cells);

// The photo a row keeps; nothing when its foto cell is empty or missing. A point whose cells
// are not two numbers is taken as not placed.
std::optional<CasePhoto> photoOf(const kovsheets::CaseRow &row);

// Whether a photo on the disk is the one the case was measured on.
enum class PhotoFound {
    Same,    // the file is there with the same bytes
    Missing, // no file at that path (moved, renamed, on a drive not plugged in)
    Changed, // the file is there, but its bytes are not those measured (edited, replaced)
};
PhotoFound comparePhoto(const CasePhoto &kept, bool fileExists, std::string_view sha256OnDisk);

// What the user is told when the photo is not the one measured, naming it; empty for Same.
std::string photoFoundText(const CasePhoto &kept, PhotoFound found);

} // namespace kovcase
