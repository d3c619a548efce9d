// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "case/photo.hpp"

#include "case/rows.hpp"
#include "sheets/cases.hpp"
#include "sheets/memory_io.hpp"
#include "sheets/sheet.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using kovcase::CasePhoto;
using kovcore::Facing;
using kovcore::ImagePoint;

// Reads a whole sheet held in memory, so a test can compare what was written with what a reader
// gets back. A failed read is recorded as a failure but does not stop the test: the caller gets an
// empty CaseSheet, which is why the tests check the number of rows with ASSERT_EQ before they
// touch rows[0].
kovsheets::CaseSheet readSheet(const std::string &bytes)
{
    kovsheets::MemorySource source(bytes, 7);
    kovcore::Expected<kovsheets::CaseSheet> sheet = kovsheets::readCaseSheet(source, "casos.csv");
    EXPECT_TRUE(sheet) << sheet.error();
    return sheet ? *sheet : kovsheets::CaseSheet{};
}

// The photo the tests start from: four joints placed, no plumb line and no facing. Its path has a
// blank and letters outside ASCII, which must come through the sheet as they are.
CasePhoto measured()
{
    CasePhoto photo;
    photo.file = "/home/begoña/Fotos/almacén 3/IMG_2041.jpg";
    photo.sha256 = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";
    photo.joints = {ImagePoint{2600, 2200}, ImagePoint{2948, 1598}, ImagePoint{3347, 1997},
                    ImagePoint{3905, 1898}};
    return photo;
}

// The case's row keeps the photo's name, hash and points beside its values and details, and
// they come back as they went in, whatever the sheet's separator and decimal mark; the values
// and details are untouched by them.
TEST(CasePhoto, the_photo_and_its_points_come_back_from_the_case_row)
{
    CasePhoto plumbAndLeft = measured();
    plumbAndLeft.plumb = kovcore::PlumbLine{{1200, 300}, {1210, 3900}};
    plumbAndLeft.facing = Facing::Left;
    CasePhoto onePointMissing = measured();
    // Only the third point is taken away. The fourth must come back as the fourth, so the gap has
    // to be kept in the row and not closed up.
    onePointMissing.joints[2].reset();
    onePointMissing.facing = Facing::Right;
    const struct
    {
        const char *name;
        CasePhoto photo;
        // The forms differ in separator, line end and decimal mark: semicolons with decimal
        // commas, then commas and tabs with decimal points.
        kovsheets::SheetForm form;
    } rows[] = {
        {"plain", measured(), {';', kovsheets::LineEnd::CrLf, true, false, ',', ',',
                               kovsheets::Encoding::Utf8}},
        {"plumb line, facing left, commas", plumbAndLeft,
         {',', kovsheets::LineEnd::Lf, false, false, '.', '.', kovsheets::Encoding::Utf8}},
        {"a point not placed", onePointMissing,
         {'\t', kovsheets::LineEnd::Lf, false, false, '.', '.', kovsheets::Encoding::Utf8}},
    };
    // Whole numbers, which every decimal mark writes alike.
    const kovcase::CaseContent content{{}, {"70", "2", "10", "30", "45", "100"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        kovsheets::CaseCells cells = kovcase::cellsOf(content);
        // Adds to the cells that are already there, so the values and details come first and both
        // parts end up in one row.
        kovcase::addPhotoCells(row.photo, cells);
        const kovsheets::CaseSheet sheet = readSheet(kovsheets::newCaseSheet(cells, row.form));
        ASSERT_EQ(sheet.rows.size(), 1u);
        const std::optional<CasePhoto> back = kovcase::photoOf(sheet.rows[0]);
        // Stops this test here if there is no photo, since the next line dereferences it.
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, row.photo);
        EXPECT_EQ(kovcase::contentOf(sheet.rows[0]), content);
        EXPECT_TRUE(sheet.rows[0].outcome.computed);
    }
}

TEST(CasePhoto, points_are_kept_in_whole_pixels)
{
    CasePhoto photo = measured();
    // Rounding goes to the nearest pixel: 2947.6 becomes 2948, where cutting off the decimals
    // would give 2947, and 1597.4 becomes 1597.
    photo.joints[1] = ImagePoint{2947.6, 1597.4};
    kovsheets::CaseCells cells;
    kovcase::addPhotoCells(photo, cells);
    // A column that is absent gives a text of its own, so the checks for "" below pass only when
    // the column exists and is empty.
    const auto cell = [&cells](std::string_view column) {
        for (const auto &[name, text] : cells)
            if (name == column)
                return text;
        return std::string("(no column)");
    };
    EXPECT_EQ(cell("foto_hombro_x"), "2948");
    EXPECT_EQ(cell("foto_hombro_y"), "1597");
    // A photo with no plumb line or facing still gets their columns, with nothing in them.
    EXPECT_EQ(cell("foto_plomada1_x"), "");
    EXPECT_EQ(cell("foto_orienta"), "");
    EXPECT_EQ(cell("foto"), photo.file);
}

TEST(CasePhoto, a_case_without_a_photo_keeps_no_photo_columns)
{
    kovsheets::CaseCells cells = kovcase::cellsOf({{}, {"70", "1,75", "10", "30", "45", "100"}});
    const std::size_t without = cells.size();
    // No photo adds no columns at all, not even empty ones, unlike a photo with parts left unset.
    kovcase::addPhotoCells(std::nullopt, cells);
    EXPECT_EQ(cells.size(), without);
    const kovsheets::CaseSheet sheet = readSheet(kovsheets::newCaseSheet(cells));
    ASSERT_EQ(sheet.rows.size(), 1u);
    EXPECT_FALSE(kovcase::photoOf(sheet.rows[0]));
}

// kovcalc reads a sheet of cases with photos as any other: the photo's columns are carried
// through unchanged and the rows worked out from their values.
TEST(CasePhoto, kovcalc_carries_the_photo_columns_through)
{
    kovsheets::CaseCells cells = kovcase::cellsOf({{}, {"70", "1,75", "10", "30", "45", "100"}});
    kovcase::addPhotoCells(measured(), cells);
    const std::string sheet = kovsheets::newCaseSheet(cells);
    kovsheets::MemorySource source(sheet);
    kovsheets::StringSink sink;
    kovsheets::SheetOutput output(sink);
    const kovsheets::SheetSummary summary
        = kovsheets::runSheet(source, "casos.csv", output, kovsheets::SheetSettings{});
    // The output is flushed before sink.bytes is read, so that the sheet read back is complete.
    output.flush();
    EXPECT_EQ(summary.status, kovsheets::SheetSummary::Status::AllComputed);
    // The points in the photo's columns are not taken as the source of the row's values.
    EXPECT_FALSE(summary.fromKeypoints);
    const kovsheets::CaseSheet back = readSheet(sink.bytes);
    ASSERT_EQ(back.rows.size(), 1u);
    EXPECT_EQ(kovcase::photoOf(back.rows[0]), measured());
}

TEST(CasePhoto, a_photo_moved_or_changed_is_named_and_said_so)
{
    const CasePhoto photo = measured();
    const struct
    {
        const char *name;
        bool exists;
        // The hash of the file as it is now; empty when there is no file to hash.
        std::string hash;
        kovcase::PhotoFound found;
        std::string saying;
    } rows[] = {
        {"the same", true, photo.sha256, kovcase::PhotoFound::Same, ""},
        {"moved", false, "", kovcase::PhotoFound::Missing, "No se encuentra la foto «IMG_2041.jpg»"},
        {"edited", true, std::string(64, '0'), kovcase::PhotoFound::Changed,
         "La foto «IMG_2041.jpg» ha cambiado"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Existence and hash are handed in, so the comparison needs no real file at the photo's
        // path.
        const kovcase::PhotoFound found = kovcase::comparePhoto(photo, row.exists, row.hash);
        EXPECT_EQ(found, row.found);
        const std::string text = kovcase::photoFoundText(photo, found);
        // Every text starts with the empty text, so the prefix check below would accept anything
        // for an unchanged photo; that case needs its own check. The other texts only have to
        // begin with the saying and may go on after it.
        if (row.saying.empty())
            EXPECT_TRUE(text.empty());
        else
            EXPECT_EQ(text.rfind(row.saying, 0), 0u) << text;
    }
}

} // namespace
