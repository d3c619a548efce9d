// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "web/page_texts.hpp"

#include "entry/fields.hpp"
#include "model/case_text.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace {

using kovcore::Field;

// Checks the texts and picture names built for single fields against whole strings, so a changed
// range, unit, accent or file name pattern fails here.
TEST(PageTexts, each_field_names_its_picture_and_says_its_unit_and_range)
{
    EXPECT_EQ(kovweb::webPicture(Field::BodyWeight, 1), "img/kov1.png");
    // A second argument of 2 puts "@2x" before the extension, where 1 adds nothing.
    EXPECT_EQ(kovweb::webPicture(Field::Stature, 2), "img/kov2@2x.png");
    EXPECT_EQ(kovweb::samplePicture(Field::Stature), "kov2.bmp");
    EXPECT_EQ(kovcore::unitAndRange(Field::Stature), "en metros, de 1.40 a 2.10");
    EXPECT_EQ(kovcore::fieldDescription(Field::ObjectWeight),
              "Peso del objeto, en kilogramos, de 1 a 50");
    EXPECT_EQ(kovcore::promptQuestion(Field::TrunkAngle),
              "¿Cuál es el ángulo del tronco? Responda en grados, de 1 a 45. Se mide desde la "
              "vertical: 0° es de pie.");
    // Three different values, so the expected "1961 N" shows that the second is printed.
    const kovcore::Assessment some{200, 1961, 790};
    EXPECT_EQ(kovweb::newtonsText(some), "1961 N");
}

} // namespace
