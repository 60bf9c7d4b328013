// The shore field the sea is tinted and foamed by: distances from the footprint of the ground.
#include <gtest/gtest.h>

#include "app/render/shore_field.h"

namespace {

using platform::Vec3;

TEST(ShoreField, DistanceFromTheFootprintOfTheGround) {
    // A 10 x 10 square island top at y = 1 and one of its upright skirt walls, which has no footprint.
    const std::vector<Vec3> ground = {{0, 1, 0}, {10, 1, 0}, {10, 1, 10}, {0, 1, 0}, {10, 1, 10}, {0, 1, 10},
                                      {0, 1, 0}, {10, 1, 0}, {10, -3, 0}};
    const app::ShoreField f = app::buildShoreField(ground);
    ASSERT_FALSE(f.distance.empty());
    struct Case { float x, z, distance, within; } cases[] = {
        {5, 5, 0, 0.01f},                                    // on the island
        {13, 5, 3, 0.5f},                                    // straight out from a side
        {5, -4, 4, 0.5f},                                    // out from the side with the wall: the wall adds nothing
        {13, 13, 4.24f, 0.6f},                               // out from a corner, diagonally
        {40, 40, app::ShoreField::kMaxDistance, 0.01f},      // off the grid: open sea
        {5, 30, app::ShoreField::kMaxDistance, 0.01f},       // beyond the largest distance kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        EXPECT_NEAR(f.at(c.x, c.z), c.distance, c.within);
    }
    EXPECT_TRUE(app::buildShoreField({}).distance.empty()) << "no ground, no shore";
}

TEST(ShoreField, OpenWaterIsEveryPointOfARectangleFarEnoughOut) {
    const std::vector<Vec3> ground = {{0, 1, 0}, {10, 1, 0}, {10, 1, 10}, {0, 1, 0}, {10, 1, 10}, {0, 1, 10}};
    const app::ShoreField f = app::buildShoreField(ground);
    struct Case { float x0, z0, x1, z1; bool open; } cases[] = {
        {30, 30, 40, 40, true},       // far out
        {16.5f, 2, 30, 8, true},      // its near side 6.5 out
        {15.5f, 2, 30, 8, false},     // its near side 5.5 out: shallows there
        {-20, -20, 30, 30, false},    // round the whole island
        {100, 100, 110, 110, true},   // off the grid
        {-40, 4, -5, 6, false},       // ending 5 from the far side
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << ", " << c.z0 << " .. " << c.x1 << ", " << c.z1);
        EXPECT_EQ(f.openWater(c.x0, c.z0, c.x1, c.z1, 6), c.open);
    }
    EXPECT_TRUE(app::ShoreField{}.openWater(0, 0, 1, 1, 6)) << "no ground: open everywhere";
}

}  // namespace
