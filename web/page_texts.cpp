// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "web/page_texts.hpp"

#include <string>
#include <string_view>

namespace kovweb {

std::string_view samplePicture(kovcore::Field field)
{
    const std::string_view path = kovcore::ruleFor(field).pictureFile;
    // With no separator in the path, find_last_of gives npos and npos + 1 wraps to 0, so the whole
    // path is kept.
    return path.substr(path.find_last_of("\\/") + 1);
}

std::string webPicture(kovcore::Field field, int scale)
{
    std::string_view name = samplePicture(field);
    name = name.substr(0, name.rfind('.'));
    std::string path = "img/";
    // Lowers only A to Z, whatever the locale: "KOV2" gives "kov2".
    for (const char c : name)
        path += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    // A scale of 1 or less, 0 included, gets the 1x name.
    return path + (scale > 1 ? "@2x.png" : ".png");
}

std::string newtonsText(const kovcore::Assessment &assessment)
{
    return std::to_string(assessment.newtons) + " N";
}

} // namespace kovweb
