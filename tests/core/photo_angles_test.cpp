// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "model/photo_angles.hpp"

#include "model/figure.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>

namespace kovcore {
namespace {

constexpr double tolerance = 1e-9; // degrees

// How a camera saw the posture figure: pixels per metre, where L5/S1 landed, the way the
// person faced and how far the camera was rolled (degrees, clockwise on the photo).
struct Camera
{
    double scale;
    ImagePoint origin;
    Facing facing;
    double roll;
    bool plumbDrawn;
    bool plumbDrawnUpwards; // the user may click the lower end first
};

ImagePoint photographed(const Camera &camera, FigurePoint p)
{
    const double sideways = camera.facing == Facing::Right ? p.x : -p.x;
    const double x = sideways * camera.scale;
    const double y = -p.y * camera.scale;
    const double r = camera.roll * std::numbers::pi / 180;
    return {camera.origin.x + x * std::cos(r) - y * std::sin(r),
            camera.origin.y + x * std::sin(r) + y * std::cos(r)};
}

PhotoPoints photograph(const Camera &camera, const PostureFigure &f)
{
    PhotoPoints points{photographed(camera, f.l5s1), photographed(camera, f.shoulder),
                       photographed(camera, f.elbow), photographed(camera, f.hands), {}};
    if (camera.plumbDrawn) {
        // A door frame half a metre behind the person, seen over a metre of its height.
        PlumbLine plumb{photographed(camera, {-0.5, 1.2}), photographed(camera, {-0.5, 0.2})};
        if (camera.plumbDrawnUpwards)
            std::swap(plumb.from, plumb.to);
        points.plumb = plumb;
    }
    return points;
}

void expectMeasuredBack(const PostureFigure &f, const Camera &camera,
                        std::optional<Facing> facingGiven)
{
    const PhotoMeasurement m = measurePhotoAngles(photograph(camera, f), facingGiven);
    ASSERT_TRUE(m.angles.has_value()) << photoProblemText(*m.problem);
    EXPECT_FALSE(m.problem.has_value());
    EXPECT_NEAR(m.angles->trunk, f.trunkAngle, tolerance);
    EXPECT_NEAR(m.angles->arm, f.armAngle, tolerance);
    EXPECT_NEAR(m.angles->forearm, f.forearmAngle, tolerance);
    EXPECT_EQ(m.angles->facing, camera.facing);
}

struct Posture
{
    const char *name;
    double S, T, B, A;
};

const Camera cameras[] = {
    {800, {1200, 900}, Facing::Right, 0, false, false},
    {800, {1200, 900}, Facing::Left, 0, false, false},
    {650, {2000, 1500}, Facing::Right, 12.5, true, false},
    {650, {2000, 1500}, Facing::Left, -23, true, true},
    {1500, {3000, 2000}, Facing::Left, 0, true, false},
    {90, {40, 300}, Facing::Right, 40, true, true},
};

void PrintTo(const Posture &p, std::ostream *os)
{
    *os << p.name;
}

class PhotoRoundTrip : public ::testing::TestWithParam<Posture>
{
};

// The figure's own points, photographed either way round, with and without a tilted camera,
// measure back to the angles the figure was drawn from, whether the facing is said or inferred.
TEST_P(PhotoRoundTrip, figure_points_measure_back_to_its_angles)
{
    const Posture &p = GetParam();
    const PostureFigure f = postureFigure(70, p.S, 10, p.T, p.B, p.A);
    for (const Camera &camera : cameras) {
        SCOPED_TRACE(testing::Message() << "scale " << camera.scale << " roll " << camera.roll
                                        << (camera.facing == Facing::Left ? " left" : " right"));
        expectMeasuredBack(f, camera, camera.facing);
        expectMeasuredBack(f, camera, std::nullopt);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Postures, PhotoRoundTrip,
    ::testing::Values(Posture{"lower_bounds", 1.4, 1, 1, 10},
                      Posture{"worked_example", 1.75, 30, 30, 90},
                      Posture{"upper_bounds", 2.1, 45, 180, 180},
                      Posture{"arms_straight_forward", 1.8, 20, 90, 90},
                      Posture{"forearm_up_arm_down", 1.6, 10, 5, 170},
                      Posture{"arm_up_forearm_forward", 1.7, 40, 175, 60},
                      Posture{"fractional_angles", 1.83, 17.25, 63.5, 127}),
    [](const ::testing::TestParamInfo<Posture> &row) { return std::string(row.param.name); });

// Random postures and cameras, including postures the model does not take (leaning back, an
// arm behind the body or past the vertical), which are measured as they are.
TEST(PhotoRoundTripRandom, random_postures_and_cameras_measure_back)
{
    std::mt19937_64 random(20270103);
    std::uniform_real_distribution<double> stature(1.4, 2.1), trunk(-89, 179), limb(-89, 269),
        inRangeTrunk(1, 45), inRangeArm(1, 180), inRangeForearm(10, 180), scale(50, 3000),
        place(0, 6000), roll(-44, 44), coin(0, 1);
    for (int i = 0; i < 100'000; ++i) {
        const bool modelTakes = i % 2 == 0;
        const PostureFigure f =
            modelTakes ? postureFigure(70, stature(random), 10, inRangeTrunk(random),
                                       inRangeArm(random), inRangeForearm(random))
                       : postureFigure(70, stature(random), 10, trunk(random), limb(random),
                                       limb(random));
        const bool plumb = coin(random) < 0.7;
        const Camera camera{scale(random),
                            {place(random), place(random)},
                            coin(random) < 0.5 ? Facing::Left : Facing::Right,
                            plumb ? roll(random) : 0,
                            plumb,
                            coin(random) < 0.5};
        // Inferring the facing from the hands holds only for arms in front of the body.
        expectMeasuredBack(f, camera, modelTakes && coin(random) < 0.5
                                          ? std::nullopt
                                          : std::optional<Facing>(camera.facing));
        if (testing::Test::HasFailure()) {
            ADD_FAILURE() << "posture " << i << ": T " << f.trunkAngle << " B " << f.armAngle
                          << " A " << f.forearmAngle;
            return;
        }
    }
}

// Angles worked out by hand on a few points, so the rule does not just agree with the figure.
TEST(PhotoAngles, angles_of_points_worked_out_by_hand)
{
    struct Row
    {
        const char *name;
        PhotoPoints points;
        std::optional<Facing> facing;
        double trunk, arm, forearm;
        Facing facingFound;
    };
    const Row rows[] = {
        {"upright_arms_hanging_facing_right",
         {{100, 500}, {100, 300}, {100, 400}, {100, 500}, {}},
         Facing::Right, 0, 0, 0, Facing::Right},
        {"leaning_45_arm_forward_forearm_up",
         {{100, 500}, {200, 400}, {300, 400}, {300, 300}, {}},
         std::nullopt, 45, 90, 180, Facing::Right},
        {"the_same_facing_left",
         {{500, 500}, {400, 400}, {300, 400}, {300, 300}, {}},
         std::nullopt, 45, 90, 180, Facing::Left},
        {"facing_left_said_for_points_facing_right",
         {{100, 500}, {200, 400}, {300, 400}, {300, 300}, {}},
         Facing::Left, -45, -90, 180, Facing::Left},
        {"leaning_back_arm_behind",
         {{100, 500}, {50, 414}, {0, 500}, {10, 600}, {}},
         Facing::Right, -30.1735, -30.1735, 5.7106, Facing::Right},
        // A camera rolled a quarter turn: the door frame's down points to the photo's left.
        {"plumb_line_pointing_left",
         {{500, 500}, {600, 600}, {600, 700}, {600, 800}, PlumbLine{{600, 0}, {0, 1e-300}}},
         std::nullopt, 45, 90, 90, Facing::Right},
        {"arm_past_the_vertical",
         {{100, 500}, {100, 300}, {90, 200}, {80, 100}, {}},
         Facing::Right, 0, 185.7106, 185.7106, Facing::Right},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const PhotoMeasurement m = measurePhotoAngles(row.points, row.facing);
        ASSERT_TRUE(m.angles.has_value());
        EXPECT_NEAR(m.angles->trunk, row.trunk, 1e-4);
        EXPECT_NEAR(m.angles->arm, row.arm, 1e-4);
        EXPECT_NEAR(m.angles->forearm, row.forearm, 1e-4);
        EXPECT_EQ(m.angles->facing, row.facingFound);
    }
}

TEST(PhotoAngles, points_without_an_angle_give_none_and_say_why)
{
    const double nan = std::nan("");
    struct Row
    {
        const char *name;
        PhotoPoints points;
        std::optional<Facing> facing;
        PhotoProblem problem;
        std::string_view saying;
    };
    const PlumbLine level{{10, 50}, {90, 50}};
    const Row rows[] = {
        {"hip_on_shoulder", {{5, 5}, {5, 5}, {6, 9}, {9, 9}, {}}, {},
         PhotoProblem::TrunkHasNoLength, "tronco"},
        {"shoulder_on_elbow", {{5, 9}, {5, 5}, {5, 5}, {9, 9}, {}}, {},
         PhotoProblem::ArmHasNoLength, "brazo"},
        {"elbow_on_hands", {{5, 9}, {5, 5}, {6, 7}, {6, 7}, {}}, Facing::Right,
         PhotoProblem::ForearmHasNoLength, "antebrazo"},
        {"plumb_points_on_each_other",
         {{5, 9}, {5, 5}, {6, 7}, {8, 7}, PlumbLine{{3, 3}, {3, 3}}}, {},
         PhotoProblem::PlumbHasNoLength, "plomada"},
        {"plumb_level", {{5, 9}, {5, 5}, {6, 7}, {8, 7}, level}, {}, PhotoProblem::PlumbIsLevel,
         "horizontal"},
        {"hands_straight_below_the_hip", {{5, 9}, {6, 5}, {7, 7}, {5, 12}, {}}, {},
         PhotoProblem::FacingUnclear, "indique hacia dónde mira"},
        {"not_a_number", {{5, 9}, {nan, 5}, {7, 7}, {8, 12}, {}}, Facing::Right,
         PhotoProblem::NotANumber, "coordenadas"},
        {"infinite_plumb",
         {{5, 9}, {6, 5}, {7, 7}, {8, 12}, PlumbLine{{0, 0}, {0, HUGE_VAL}}}, Facing::Right,
         PhotoProblem::NotANumber, "coordenadas"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const PhotoMeasurement m = measurePhotoAngles(row.points, row.facing);
        EXPECT_FALSE(m.angles.has_value());
        ASSERT_TRUE(m.problem.has_value());
        EXPECT_EQ(*m.problem, row.problem);
        EXPECT_NE(photoProblemText(*m.problem).find(row.saying), std::string_view::npos)
            << photoProblemText(*m.problem);
    }
}

// The facing said for hands straight below L5/S1 is enough: only inferring it needs a side.
TEST(PhotoAngles, a_said_facing_measures_hands_below_the_hip)
{
    const PhotoMeasurement m =
        measurePhotoAngles({{5, 9}, {6, 5}, {7, 7}, {5, 12}, {}}, Facing::Left);
    ASSERT_TRUE(m.angles.has_value());
    EXPECT_EQ(m.angles->facing, Facing::Left);
}

// Entered as typed: to a tenth, or whole degrees, halves to even as the whole fields round.
TEST(PhotoAngles, angles_are_entered_to_a_tenth_or_in_whole_degrees)
{
    struct Row
    {
        double degrees;
        bool whole;
        const char *text;
    };
    const Row rows[] = {{29.84, false, "29.8"}, {29.85001, false, "29.9"}, {-0.04, false, "0.0"},
                        {-5.3, false, "-5.3"},  {180.0, false, "180.0"},   {90.5, true, "90"},
                        {91.5, true, "92"},     {100.4999, true, "100"},   {-0.4, true, "0"},
                        {259.99, true, "260"}};
    for (const Row &row : rows)
        EXPECT_EQ(photoAngleText(row.degrees, row.whole), row.text) << row.degrees;
}

} // namespace
} // namespace kovcore
