// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "model/figure.hpp"

#include "model/posture.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace kovcore {
namespace {

struct Posture
{
    const char *name;
    double W, S, P, T, B, A;
};

class FigureTest : public ::testing::TestWithParam<Posture>
{
};

double distance(FigurePoint a, FigurePoint b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The figure is built from segments and angles; the model sums lever arms. Where each weight
// acts must lie exactly as far forward of the disc as the model's lever says, for any posture,
// or the picture would show a posture other than the one computed.
TEST_P(FigureTest, weights_act_as_far_forward_as_the_model_levers_say)
{
    const Posture &p = GetParam();
    const PostureFigure f = postureFigure(p.W, p.S, p.P, p.T, p.B, p.A);
    const LeverArms lever = leverArms(p.S, p.T, p.B, p.A);
    constexpr double nanometre = 1e-9;
    EXPECT_NEAR(f.trunkWeight.x - f.l5s1.x, lever.trunk, nanometre);
    EXPECT_NEAR(f.upperArmWeight.x - f.l5s1.x, lever.upperArm, nanometre);
    EXPECT_NEAR(f.forearmWeight.x - f.l5s1.x, lever.forearm, nanometre);
    EXPECT_NEAR(f.hands.x - f.l5s1.x, lever.hand, nanometre);
}

TEST_P(FigureTest, segments_are_the_model_shares_of_stature)
{
    const Posture &p = GetParam();
    const PostureFigure f = postureFigure(p.W, p.S, p.P, p.T, p.B, p.A);
    EXPECT_NEAR(distance(f.l5s1, f.shoulder), 0.2337 * p.S, 1e-12);
    EXPECT_NEAR(distance(f.shoulder, f.elbow), 0.1896 * p.S, 1e-12);
    EXPECT_NEAR(distance(f.elbow, f.hands), 0.1907 * p.S, 1e-12);
    // The person stands on the floor with the head about the stature above it.
    EXPECT_NEAR(f.floor, f.toes.y, 1e-12);
    EXPECT_LT(f.knee.y, f.l5s1.y);
    EXPECT_GT(f.ankle.y, f.floor);
}

// The compression force presses onto the disc from above, leaning forward with the trunk but
// less than it (the weights pull straight down), and never by more than the trunk's angle.
TEST_P(FigureTest, force_presses_down_onto_the_disc_between_the_vertical_and_the_trunk)
{
    const Posture &p = GetParam();
    const PostureFigure f = postureFigure(p.W, p.S, p.P, p.T, p.B, p.A);
    EXPECT_NEAR(std::hypot(f.forceDirection.x, f.forceDirection.y), 1.0, 1e-12);
    EXPECT_LT(f.forceDirection.y, 0);
    EXPECT_LE(f.forceDirection.x, 0);
    EXPECT_GE(f.forceAngle, 0);
    EXPECT_LE(f.forceAngle, p.T + 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Postures, FigureTest,
    ::testing::Values(Posture{"lower_bounds", 40, 1.4, 1, 1, 1, 10},
                      Posture{"worked_example", 70, 1.75, 10, 30, 30, 90},
                      Posture{"upper_bounds", 150, 2.1, 50, 45, 180, 180},
                      Posture{"arms_straight_forward", 80, 1.8, 20, 20, 90, 90},
                      Posture{"forearm_up_arm_down", 60, 1.6, 5, 10, 5, 170},
                      Posture{"never_committed_arm_and_forearm", 70, 1.75, 10, 30, 0, 0}),
    [](const ::testing::TestParamInfo<Posture> &row) { return std::string(row.param.name); });

// Angles read as the prompt pictures draw them: trunk from the upright leaning the way the
// person faces, arm and forearm from straight down, 90 straight forward, 180 straight up.
TEST(FigureConventions, angles_have_the_prompts_zero_and_direction)
{
    const struct
    {
        const char *what;
        double T, B, A;
        FigurePoint shoulderToElbow; // direction expected, as a unit vector
        FigurePoint elbowToHands;
    } cases[] = {
        {"hanging", 1, 0, 0, {0, -1}, {0, -1}},
        {"forward", 1, 90, 90, {1, 0}, {1, 0}},
        {"raised", 1, 180, 180, {0, 1}, {0, 1}},
        {"forearm_not_from_the_arm", 1, 90, 0, {1, 0}, {0, -1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const PostureFigure f = postureFigure(70, 1.75, 10, c.T, c.B, c.A);
        const double upper = 0.1896 * 1.75;
        const double fore = 0.1907 * 1.75;
        EXPECT_NEAR((f.elbow.x - f.shoulder.x) / upper, c.shoulderToElbow.x, 1e-9);
        EXPECT_NEAR((f.elbow.y - f.shoulder.y) / upper, c.shoulderToElbow.y, 1e-9);
        EXPECT_NEAR((f.hands.x - f.elbow.x) / fore, c.elbowToHands.x, 1e-9);
        EXPECT_NEAR((f.hands.y - f.elbow.y) / fore, c.elbowToHands.y, 1e-9);
    }
    // A trunk leaning 45 degrees puts the shoulder as far forward of the disc as above it.
    const PostureFigure bent = postureFigure(70, 1.75, 10, 45, 1, 10);
    EXPECT_GT(bent.shoulder.x, 0);
    EXPECT_NEAR(bent.shoulder.x, bent.shoulder.y, 1e-12);
}

} // namespace
} // namespace kovcore
