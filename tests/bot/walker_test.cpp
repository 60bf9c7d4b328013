// The bot's land walker on a real navigation mesh: two strips of ground joined at one end only;
// the hero, walked by the stick alone, goes round by the bridge instead of into the gap.
#include <gtest/gtest.h>

#include "bot/land_walker.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/nav/navigation_service.h"
#include "support/scene_fixture.h"

using platform::Vec3;

namespace {

// Strip A along z at x = -6, strip B at x = +6, a bridge at z = 18 joins them; between them a
// gap 8 units wide.
const char* kUShape = R"({"layers": ["Default", "Player", "Ground", "UI"], "objects": [
    {"id": "world", "components": [{"type": "NavMeshSurface"}]},
    {"id": "a", "parent": "world", "tag": "Ground", "layer": "Ground", "transform": {"position": [-6, -0.5, 5]},
     "components": [{"type": "BoxCollider", "fields": {"size": [4, 1, 30]}}]},
    {"id": "b", "parent": "world", "tag": "Ground", "layer": "Ground", "transform": {"position": [6, -0.5, 5]},
     "components": [{"type": "BoxCollider", "fields": {"size": [4, 1, 30]}}]},
    {"id": "bridge", "parent": "world", "tag": "Ground", "layer": "Ground", "transform": {"position": [0, -0.5, 18]},
     "components": [{"type": "BoxCollider", "fields": {"size": [16, 1, 4]}}]},
    {"id": "ui", "layer": "UI"},
    {"id": "joystick", "layer": "UI", "parent": "ui", "components": [{"type": "Joystick"}]},
    {"id": "hero", "name": "Player", "tag": "Player", "layer": "Player", "transform": {"position": [-6, 1.1, 0]},
     "components": [{"type": "CharacterController", "fields": {"radius": 0.5, "height": 2.0}},
                    {"type": "movePlayer", "fields": {"Joystick": {"ref": "joystick"}, "speed": 6,
                                                      "rotationSmooth": 0.1, "isMove": true}}]}]})";

}  // namespace

TEST(NavigationPath, GoesRoundByTheOnlyConnection) {
    platform::Engine engine;
    loadJson(engine, kUShape);
    auto* nav = engine.get<platform::NavigationService>();
    ASSERT_TRUE(nav && nav->hasMesh());
    std::vector<Vec3> corners;
    ASSERT_TRUE(nav->findPath({-6, 0, 0}, {6, 0, 0}, {3, 4, 3}, corners));
    float farthest = 0;
    for (Vec3 c : corners) farthest = std::max(farthest, c.z);
    EXPECT_GT(farthest, 15.0f);  // the path climbs to the bridge
    EXPECT_NEAR(corners.back().x, 6.0f, 0.3f);
    EXPECT_FALSE(nav->findPath({-6, 0, 0}, {40, 0, 0}, {3, 4, 3}, corners));  // far off the mesh
    EXPECT_TRUE(corners.empty());
}

TEST(AutopilotWalker, WalksTheHeroAroundAGapToHisTarget) {
    platform::Engine engine;
    loadJson(engine, kUShape);
    platform::GameObject* hero = engine.scene().find("Player");
    ASSERT_NE(hero, nullptr);
    bot::SceneIndex index;
    const bot::EngineView view(engine, index);
    bot::LandWalker walker;
    bot::StickControl stick;
    const Vec3 target{6, 0, 0};
    bool arrived = false;
    float lowest = 10;
    for (int k = 0; k < 60 * 20 && !arrived; ++k) {
        arrived = walker.step(view, hero->transform().position(), target, 0.5f, stick);
        platform::FrameInput in;
        in.stick = stick.input();
        engine.frame(in);
        lowest = std::min(lowest, hero->transform().position().y);
    }
    EXPECT_TRUE(arrived);
    EXPECT_GT(lowest, 0.5f);  // never fell into the gap
    EXPECT_LT(bot::flatDistance(hero->transform().position(), target), 0.8f);
}
