// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "sheets/keypoints.hpp"

#include "memory.hpp"
#include "model/figure.hpp"
#include "model/photo_angles.hpp"
#include "sheets/sheet.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Tests sheets that give the points of a photo in place of the three angles. The sheets are built
// as text, passed through runSheet by run(), and the output is read back into records whose cells
// are looked up by column name. The first test draws points from known angles and asks for the
// same results as a sheet with those angles typed in. The other two check the exact texts given
// for rows and headers whose points cannot be used.
struct Ran
{
    std::vector<kovtest::ReadRecord> records;
    std::vector<std::string> messages;
    kovsheets::SheetSummary summary;
};

Ran run(const std::string &sheet)
{
    Ran ran;
    // Reads of 509 bytes cut longer sheets in the middle of rows and cells.
    kovtest::MemorySource source(sheet, 509);
    kovtest::StringSink sink;
    kovsheets::SheetOutput output(sink);
    kovsheets::SheetSettings settings;
    // The callback writes into `ran` by reference, so `ran` has to outlive the runSheet call
    // below.
    settings.report = [&ran](const std::string &line) { ran.messages.push_back(line); };
    ran.summary = kovsheets::runSheet(source, "puntos.csv", output, settings);
    // Must come before sink.bytes is read: what the output still holds back would be missing from
    // the records.
    output.flush();
    // Read back with a comma whatever the sheet used, so sheets given to run() have to be
    // separated by commas.
    ran.records = kovtest::readAll(sink.bytes, ',');
    return ran;
}

// The shortest text that converts back to the same double, with '.' in any locale. Points and
// angles thus go through the sheet with no rounding of their own, and 32 characters are enough for
// any double.
std::string number(double value)
{
    char digits[32];
    return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

struct Frame
{
    double trunk, arm, forearm;
    bool facesLeft;
    double roll; // the camera's; a plumb line is given for a rolled one
};

// The posture figure's points as a pose tool would export them from a photo of it: pixels, y
// down, the person facing either way, the camera rolled.
std::string keypointCells(const Frame &f)
{
    // The weight, height and object distance are those written in the rows of both sheets; other
    // values here would draw a figure the rows do not describe.
    const kovcore::PostureFigure figure = kovcore::postureFigure(70, 1.75, 10, f.trunk, f.arm,
                                                                 f.forearm);
    const double r = f.roll * std::numbers::pi / 180;
    // Mirrors x for a person facing left, turns y downwards, scales by 900, rotates by the roll
    // and moves the origin to (960, 700). Facing right with no roll, the point (-0.4, 1.0) would
    // land on (600, -200).
    const auto pixel = [&](kovcore::FigurePoint q) {
        const double x = (f.facesLeft ? -q.x : q.x) * 900, y = -q.y * 900;
        return number(960 + x * std::cos(r) - y * std::sin(r)) + ","
               + number(700 + x * std::sin(r) + y * std::cos(r));
    };
    // The order is that of the columns in pointsHeader: hip, shoulder, elbow, hand, each x before
    // y.
    std::string cells = pixel(figure.l5s1) + "," + pixel(figure.shoulder) + ","
                        + pixel(figure.elbow) + "," + pixel(figure.hands) + ",";
    // The two plumb points share their x, so they stand on a vertical that only the roll tilts.
    // With no roll, three commas leave the four plumb cells empty, and the row keeps its width.
    cells += f.roll != 0 ? pixel({-0.4, 1.0}) + "," + pixel({-0.4, -0.3}) : std::string(",,,");
    return cells;
}

const std::string pointsHeader = "fotograma,peso,estatura,pobjeto,cadera_x,cadera_y,hombro_x,"
                                 "hombro_y,codo_x,codo_y,mano_x,mano_y,plomada1_x,plomada1_y,"
                                 "plomada2_x,plomada2_y,orienta\n";

// Frame by frame, the points give the force the same angles typed would give: the rule of the
// photo window, then the commit rules, then the model.
TEST(Keypoints, points_give_the_results_of_the_angles_they_were_drawn_from)
{
    // The first two frames have the same angles and face opposite ways; three of the six have a
    // rolled camera.
    const Frame frames[] = {
        {30, 30, 90, false, 0},      {30, 30, 90, true, 0},     {20, 45.5, 100, false, 12},
        {44.9, 170, 10, true, -20},  {1, 1, 10, false, 0},      {12.3, 88.8, 135, true, 5},
    };
    std::string points = pointsHeader;
    std::string angles = "fotograma,peso,estatura,pobjeto,angtronco,angbrazo,angantbrazo\n";
    int row = 0;
    for (const Frame &f : frames) {
        // Counts from 1, and rows 3 and 6 alone fill in orienta: "derecha" for the frame facing
        // right, "izquierda" for the one facing left. In the other rows the facing has to come
        // from the points.
        ++row;
        points += std::to_string(row) + ",70,1.75,10," + keypointCells(f) + ","
                  + (row % 3 == 0 ? (f.facesLeft ? "izquierda" : "derecha") : "") + "\n";
        angles += std::to_string(row) + ",70,1.75,10," + number(f.trunk) + "," + number(f.arm)
                  + "," + number(f.forearm) + "\n";
    }
    const Ran fromPoints = run(points);
    const Ran fromAngles = run(angles);
    ASSERT_EQ(fromPoints.records.size(), fromAngles.records.size());
    EXPECT_EQ(fromPoints.summary.status, kovsheets::SheetSummary::Status::AllComputed);
    EXPECT_TRUE(fromPoints.summary.fromKeypoints);
    for (std::size_t i = 1; i < fromPoints.records.size(); ++i) {
        SCOPED_TRACE(i);
        // The avisos column is left out here because the points add the measured angles to it; it
        // is compared on its own below.
        for (const kovsheets::OutputColumn &column : kovsheets::outputColumns)
            if (column.name != "avisos")
                EXPECT_EQ(kovtest::cellNamed(fromPoints.records, i, column.name),
                          kovtest::cellNamed(fromAngles.records, i, column.name));
        EXPECT_NE(kovtest::cellNamed(fromPoints.records, i, "fuerza_kgf"), "");
        // Each frame says the angles its points gave, then what the angles' own row says.
        const Frame &f = frames[i - 1];
        std::string told = "medidos: angtronco " + kovcore::photoAngleText(f.trunk, false)
                           + "; angbrazo " + kovcore::photoAngleText(f.arm, false)
                           + "; angantbrazo " + kovcore::photoAngleText(f.forearm, true);
        const std::string own = kovtest::cellNamed(fromAngles.records, i, "avisos");
        if (!own.empty())
            told += "; " + own;
        EXPECT_EQ(kovtest::cellNamed(fromPoints.records, i, "avisos"), told);
    }
    // The points' own columns are carried through as they were.
    EXPECT_EQ(kovtest::cellNamed(fromPoints.records, 1, "cadera_x"), "960");
    // The frame that loads the disc most.
    EXPECT_EQ(fromPoints.summary.peakAt, fromAngles.summary.peakAt);
    // Finds the peak again from the forces written out. The strict comparison keeps the first of
    // equal rows, which matters as frames 1 and 2 have the same angles.
    double peak = 0;
    std::size_t peakRow = 0;
    for (std::size_t i = 1; i < fromAngles.records.size(); ++i) {
        // std::stod throws on an empty cell, so a row without a force would fail the test here.
        const double force = std::stod(kovtest::cellNamed(fromAngles.records, i, "fuerza_kgf"));
        if (force > peak) {
            peak = force;
            peakRow = i + 1; // the header is row 1
        }
    }
    EXPECT_EQ(fromPoints.summary.peakAt, "puntos.csv:" + std::to_string(peakRow));
}

TEST(Keypoints, a_row_whose_points_give_no_angles_says_why)
{
    struct Row
    {
        const char *name;
        std::string cells; // the eight joints' coordinates, then orienta
        // The exact text expected in avisos; empty for a row that must be computed.
        std::string why;
    };
    // With the hip at (500, 800) and the hands at (500, 900), neither side is nearer the hands, so
    // the facing is unknown until orienta says "d". A coordinate may have a decimal comma if its
    // cell is quoted. The header has no plumb columns at all, which is accepted.
    const Row rows[] = {
        {"not a number", "500,800,abc,500,600,600,700,550,", "hombro_x: «abc» no es un número"},
        {"blank", "500,800,550,500,600,600,,550,", "mano_x: celda vacía"},
        {"decimal comma", "\"500,5\",800,550,500,600,600,700,550,", ""},
        {"facing unknown", "500,800,550,500,600,600,700,550,arriba",
         "orienta: «arriba» no es derecha ni izquierda"},
        {"hip on shoulder", "500,800,500,800,600,600,700,550,",
         "puntos de la foto: L5/S1 y el hombro están en el mismo sitio: no hay ángulo del tronco"},
        {"hands below the hip", "500,800,550,500,600,600,500,900,",
         "puntos de la foto: Las manos están justo encima o debajo de L5/S1: indique hacia dónde "
         "mira la persona (columna orienta)"},
        {"hands below the hip, facing said", "500,800,550,500,600,600,500,900,d", ""},
    };
    std::string sheet = "peso,estatura,pobjeto,cadera_x,cadera_y,hombro_x,hombro_y,codo_x,codo_y,"
                        "mano_x,mano_y,orienta\n";
    for (const Row &row : rows)
        sheet += "70,1.75,10," + row.cells + "\n";
    const Ran ran = run(sheet);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        // Record 0 is the header, so case i is in record i + 1.
        SCOPED_TRACE(rows[i].name);
        const std::string force = kovtest::cellNamed(ran.records, i + 1, "fuerza_kgf");
        if (rows[i].why.empty()) {
            EXPECT_NE(force, "");
            continue;
        }
        EXPECT_EQ(force, "");
        EXPECT_EQ(kovtest::cellNamed(ran.records, i + 1, "avisos"), rows[i].why);
    }
    // Three cases are computed... and the rest are not, which makes the sheet as a whole
    // SomeNotComputed.
    EXPECT_EQ(ran.summary.status, kovsheets::SheetSummary::Status::SomeNotComputed);
}

TEST(Keypoints, a_header_of_points_must_give_them_all_and_not_the_angles_too)
{
    struct Row
    {
        const char *name;
        std::string header;
        std::string problem; // after "puntos.csv:1: "
    };
    // A header may name the joints its own way: "Cadera X (px)" counts as cadera_x, which is why
    // the last case has that point twice.
    const Row rows[] = {
        {"a joint's column missing",
         "peso,estatura,pobjeto,cadera_x,cadera_y,hombro_x,codo_x,codo_y,mano_x,mano_y",
         "a la cabecera le faltan columnas de los puntos de la foto: hombro_y"},
        {"points and an angle",
         "peso,estatura,pobjeto,angtronco,cadera_x,cadera_y,hombro_x,hombro_y,codo_x,codo_y,"
         "mano_x,mano_y",
         "la cabecera da a la vez los puntos de la foto y angtronco; deje solo unos u otro"},
        {"half a plumb line",
         "peso,estatura,pobjeto,cadera_x,cadera_y,hombro_x,hombro_y,codo_x,codo_y,mano_x,mano_y,"
         "plomada1_x,plomada1_y",
         "la plomada necesita sus cuatro columnas: plomada1_x, plomada1_y, plomada2_x y "
         "plomada2_y"},
        {"a point named twice",
         "peso,estatura,pobjeto,cadera_x,Cadera X (px),cadera_y,hombro_x,hombro_y,codo_x,codo_y,"
         "mano_x,mano_y",
         "dos columnas nombran cadera_x; deje solo una"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The row of 13 cells fits the width of the third header alone. That does not matter: the
        // one message expected is about the header, and nothing is said of the row.
        const Ran ran = run(row.header + "\n70,1.75,10,1,2,3,4,5,6,7,8,9,10\n");
        EXPECT_EQ(ran.summary.status, kovsheets::SheetSummary::Status::Unusable);
        ASSERT_EQ(ran.messages.size(), 1u);
        EXPECT_EQ(ran.messages[0], "puntos.csv:1: " + row.problem);
    }
}

} // namespace
