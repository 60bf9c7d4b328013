// The bot's steering pieces on real scenes: the stick it holds walks the hero the way it means,
// and its sea routes go around solid ground.
#include <gtest/gtest.h>

#include <cmath>

#include "bot/sea_router.h"
#include "bot/stick_control.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/scene_io/scene_loader.h"
#include "support/headless_run.h"
#include "support/scene_fixture.h"

using bot::StickControl;
using platform::Vec3;

TEST(AutopilotStick, WalksTheHeroAlongTheWorldDirectionItAimsAt) {
    const Vec3 directions[] = {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}, {1, 0, 1}, {-2, 0, 1}, {0.3f, 0, -1}};
    for (Vec3 aim : directions) {
        SCOPED_TRACE(testing::Message() << "aim (" << aim.x << ", " << aim.z << ")");
        platform::Engine engine;
        ASSERT_TRUE(platform::loadSceneFile(engine, test_support::testScene("walk.json")));
        platform::GameObject* hero = engine.scene().find("Player");
        ASSERT_NE(hero, nullptr);
        StickControl stick;
        engine.runFrames(2);
        Vec3 start = hero->transform().position();
        for (int k = 0; k < 30; ++k) {
            stick.push(aim);
            platform::FrameInput in;
            in.stick = stick.input();
            engine.frame(in);
        }
        Vec3 moved = hero->transform().position() - start;
        // Height is dropped so that settling on the ground does not tilt the measured direction.
        moved.y = 0;
        Vec3 want = aim.normalized();
        // This also gives the direction checks a meaning: the normalized form of a tiny drift
        // would say nothing about the aim.
        ASSERT_GT(moved.length(), 2.0f);
        EXPECT_NEAR(moved.normalized().x, want.x, 0.02f);
        EXPECT_NEAR(moved.normalized().z, want.z, 0.02f);
    }
}

TEST(AutopilotStick, LettingGoAndPushingAgainBeginsANewTouch) {
    StickControl stick;
    stick.push({1, 0, 0});
    const uint32_t first = stick.input().touchId;
    stick.push({0, 0, 1});
    EXPECT_EQ(stick.input().touchId, first);  // a drag, not a new touch
    stick.release();
    EXPECT_FALSE(stick.input().held);
    stick.push({0, 0, 1});
    EXPECT_EQ(stick.input().touchId, first + 1);
}

TEST(AutopilotSeaRoute, GoesAroundAnIslandInTheWay) {
    platform::Engine engine;
    loadJson(engine, R"([
        {"id": "island", "transform": {"position": [0, 0, 15]},
         "components": [{"type": "BoxCollider", "fields": {"size": [16, 4, 6]}}]},
        {"id": "reef", "transform": {"position": [30, 0, 15]},
         "components": [{"type": "BoxCollider", "fields": {"size": [4, 4, 4]}}]}])");
    engine.runFrames(1);
    const Vec3 from{0, 0.5f, 0}, to{0, 0.5f, 30};
    // The island fills x from -8 to 8 and z from 12 to 18, right across the line from start to
    // goal. Without this check the test could pass with nothing in the way.
    ASSERT_TRUE(bot::blockedAt({0, 0.5f, 15}, 1.5f, nullptr));
    std::vector<Vec3> route = bot::routeAcrossWater({from, to, 1.5f});
    // A single point would mean the straight line through the island.
    ASSERT_GE(route.size(), 2u);
    EXPECT_NEAR((route.back() - to).length(), 0.0f, 1e-4f);
    Vec3 at = from;
    for (Vec3 next : route) {
        // Forty samples a leg: even a leg of 30 units is checked every 0.75, far finer than the
        // island's depth of 6. Counting starts at 1 because a leg begins where the one before it
        // ended.
        for (int s = 1; s <= 40; ++s) {
            Vec3 p = at + (next - at) * (s / 40.0f);
            // The radius is a little under the route's 1.5, so a point right at the edge of the
            // allowed water does not fail.
            EXPECT_FALSE(bot::blockedAt(p, 1.4f, nullptr)) << "at (" << p.x << ", " << p.z << ")";
        }
        at = next;
    }
}

TEST(AutopilotSeaRoute, AGoalInsideTheShoreEndsAtTheNearestOpenWater) {
    platform::Engine engine;
    loadJson(engine, R"([{"id": "island", "transform": {"position": [0, 0, 20]},
        "components": [{"type": "BoxCollider", "fields": {"size": [20, 4, 20]}}]}])");
    engine.runFrames(1);
    // The shore is at z = 20 - 10 = 10, so the goal at z = 11 lies one unit inside the island.
    std::vector<Vec3> route = bot::routeAcrossWater({{0, 0.5f, 0}, {0, 0.5f, 11}, 1.5f});
    ASSERT_GE(route.size(), 2u);
    // The last open point before the shore lies on the near side, at the shore's edge.
    Vec3 lastOpen = route[route.size() - 2];
    // Keeping 1.4 clear of the shore at z = 10 means z below 8.6; the lower bound of 4 shows that
    // the route came close instead of stopping near its start at z = 0.
    EXPECT_LT(lastOpen.z, 10.0f - 1.4f);
    EXPECT_GT(lastOpen.z, 4.0f);
}
