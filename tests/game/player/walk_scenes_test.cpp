// The hero's scenes played by the real program: one second of full right stick on open ground,
// into a wall, through a trigger volume, and standing over a hole.
#include <gtest/gtest.h>

#include "support/headless_run.h"

namespace {
struct Vec { double x, y, z; };
Vec vec(const nlohmann::json& a) { return {a[0].get<double>(), a[1].get<double>(), a[2].get<double>()}; }
}  // namespace

TEST(WalkScenes, HeroPlaysThroughGroundWallTriggerAndHole) {
    const double d = 6 * 0.70710678;  // one second at speed 6 along the diagonal
    struct Case {
        const char* scene;
        const char* input;
        double x, y, z;   // where the hero ends
        double tolerance;
        double yaw;
        const char* readout;
        double animSpeed;
    };
    const Case cases[] = {
        {"walk.json", "walk-right.json", d, 1.08, d, 0.01, 45, "(0.0, 0.0, 1.0)", 1},
        // Stopped by the wall's face (x = 3) less his radius, sliding on along it.
        {"wall.json", "walk-right.json", 2.44, 1.08, d, 0.06, 45, "(0.0, 0.0, 1.0)", 1},
        {"trigger.json", "walk-right.json", d, 1.08, d, 0.01, 45, "(0.0, 0.0, 1.0)", 1},
        // Nothing under him: five units down in one second.
        {"ground-hole.json", "", 10, 1.1 - 5, 0, 0.01, 0, "(0.0, 0.0, 0.0)", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        nlohmann::json dump = test_support::playTestScene(c.scene, c.input, 60);
        nlohmann::json hero = test_support::dumpObject(dump, "hero");
        ASSERT_TRUE(hero.is_object());
        Vec p = vec(hero["position"]);
        EXPECT_NEAR(p.x, c.x, c.tolerance);
        EXPECT_NEAR(p.y, c.y, c.tolerance);
        EXPECT_NEAR(p.z, c.z, c.tolerance);
        EXPECT_NEAR(vec(hero["euler"]).y, c.yaw, 0.01);
        EXPECT_EQ(test_support::dumpFields(test_support::dumpObject(dump, "report1"), "Text")["text"], c.readout);
        EXPECT_EQ(test_support::dumpFields(hero, "Animator")["parameters"]["speed"], c.animSpeed);
    }
}
