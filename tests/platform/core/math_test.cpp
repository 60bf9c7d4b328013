/*
 * Pins the conventions of the math layer with worked values: rotation order and angle ranges, the
 * length below which a vector has no direction, angle smoothing, and the bounds of random draws.
 * Rotations are checked by what they do to vectors, within a tolerance. The smoothing test steps
 * its own copy of the formula beside the function, feeding each result into the next step.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/math.h"
#include "platform/core/random.h"
#include "support/expect_vec.h"

using namespace platform;
using test_support::expectNear;

TEST(EulerAngles, YawFacesSinCos) {
    struct Case { float yaw; Vec3 facing; };
    for (Case c : {Case{0, {0, 0, 1}}, Case{90, {1, 0, 0}}, Case{180, {0, 0, -1}}, Case{270, {-1, 0, 0}},
                   Case{45, {0.70710678f, 0, 0.70710678f}}}) {
        expectNear(Quat::euler(0, c.yaw, 0) * Vec3::forward(), c.facing);
    }
}

TEST(EulerAngles, ComposedZThenXThenY) {
    Vec3 e{30, 50, 70};
    Quat q = Quat::euler(e);
    // The rightmost factor acts first: 70 about forward, then 30 about right, then 50 about up.
    // Swapping factors gives another rotation.
    Quat manual = Quat::axisAngle(Vec3::up(), 50) * Quat::axisAngle(Vec3::right(), 30) * Quat::axisAngle(Vec3::forward(), 70);
    Vec3 v{0.3f, -0.2f, 0.9f};
    expectNear(q * v, manual * v);
    expectNear(q.toEuler(), e, 1e-3f);
}

TEST(EulerAngles, ReadBackInZeroTo360) {
    for (float yaw : {-45.0f, -90.0f, 359.5f, 720.0f + 10.0f, -360.0f}) {
        float y = Quat::euler(0, yaw, 0).toEuler().y;
        EXPECT_GE(y, 0.0f);
        EXPECT_LT(y, 360.0f);
        // Compares modulo whole turns: 3600 makes the difference positive before fmod, and a
        // remainder of 180 or more is read as negative. For yaw 730, y is 10 and 2880 leaves 0; a
        // remainder of 359.9999 counts as -0.0001, not as a large error.
        EXPECT_NEAR(std::fmod(y - yaw + 3600.0f, 360.0f) < 180 ? std::fmod(y - yaw + 3600.0f, 360.0f)
                                                               : std::fmod(y - yaw + 3600.0f, 360.0f) - 360.0f,
                    0.0f, 1e-3f)
            << yaw;
    }
}

TEST(Normalize, TinyVectorsBecomeZero) {
    // The two tiny lengths, 0.000005 and 0.00002, lie on either side of the cutoff.
    EXPECT_EQ(Vec3(0.000005f, 0, 0).normalized(), Vec3::zero());
    expectNear(Vec3(0.00002f, 0, 0).normalized(), {1, 0, 0});
    expectNear(Vec3(3, 0, 4).normalized(), {0.6f, 0, 0.8f});
}

// The smoothing is checked against the closed-form steps it is defined by.
TEST(SmoothDampAngle, FollowsTheCriticallyDampedFormula) {
    float current = 10, target = 100, vel = 0, smooth = 0.1f, dt = 1.0f / 60;
    for (int i = 0; i < 5; ++i) {
        float goal = current + 90.0f - (current - 10.0f);  // target stays 100
        float omega = 2 / smooth, x = omega * dt;
        float k = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
        float change = current - goal;
        // First step: omega is 20, x is 1/3 and k about 0.717. The change of -90 gives temp -30,
        // so the angle becomes 100 - 120 * 0.717, about 14, and the velocity about 430.
        float temp = (vel + omega * change) * dt;
        float expectedVel = (vel - omega * temp) * k;
        float expected = goal + (change + temp) * k;
        float v2 = vel;
        float got = smoothDampAngle(current, target, v2, smooth, dt);
        EXPECT_NEAR(got, expected, 1e-4f);
        EXPECT_NEAR(v2, expectedVel, 1e-3f);
        current = got;
        vel = v2;
    }
    EXPECT_GT(current, 10.0f);
    EXPECT_LT(current, 100.0f);
}

TEST(SmoothDampAngle, TakesTheShorterWayAndNeverOvershoots) {
    // From 350 to 10 the turn goes up through 360, not down through 180.
    float vel = 0;
    float next = smoothDampAngle(350, 10, vel, 0.1f, 1.0f / 60);
    EXPECT_GT(next, 350.0f);
    // A zero smoothing time counts as 0.0001 s: the turn is all but complete in one step.
    vel = 0;
    EXPECT_NEAR(smoothDampAngle(0, 135, vel, 0, 1.0f / 60), 135.0f, 0.01f);
    // Exactly 180 apart goes the positive way (difference wrapped into (-180, 180]).
    EXPECT_FLOAT_EQ(deltaAngle(0, 180), 180.0f);
    // -180 is outside the half-open range, so it wraps to 180.
    EXPECT_FLOAT_EQ(deltaAngle(0, -180), 180.0f);
    EXPECT_FLOAT_EQ(deltaAngle(90, -45), -135.0f);
}

TEST(Random, RangesAndDeterminism) {
    Random a(7), b(7);
    bool seenLow = false, seenHigh = false;
    for (int i = 0; i < 2000; ++i) {
        int x = a.rangeInt(-3, 4);
        // Both generators must make the same draws in the same order, or their sequences part.
        EXPECT_EQ(x, b.rangeInt(-3, 4));
        ASSERT_GE(x, -3);
        ASSERT_LT(x, 4);
        seenLow |= x == -3;
        seenHigh |= x == 3;
        float f = a.rangeFloat(1.0f, 2.0f);
        EXPECT_EQ(f, b.rangeFloat(1.0f, 2.0f));
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 2.0f);
    }
    EXPECT_TRUE(seenLow && seenHigh);
    // An empty range returns its lower bound.
    EXPECT_EQ(a.rangeInt(5, 5), 5);
}
