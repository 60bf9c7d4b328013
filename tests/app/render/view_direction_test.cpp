// The window's view keeps the scene's handedness: on the real level 1, a stick pushed towards an
// edge of the screen walks the hero, and sails the boat he steers, towards that edge of the
// picture, in the wide and in the phone-shaped window.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/render/camera_rig.h"
#include "app/script_input_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/scene_io/scene_loader.h"
#include "support/temp_dir.h"

namespace {

using platform::Vec3;

struct Stick {
    const char* name;
    float h, v;
};
constexpr Stick kSticks[] = {{"up", 0, 1}, {"right", 1, 0}, {"left", -1, 0}, {"down", 0, -1}};
constexpr int kBurstFrames = 15;  // a quarter second: 1.5 units on foot, 2 by boat

class Level1 {
public:
    Level1() {
        platform::EngineConfig config;
        config.dataDir = data_.path();
        config.assetDir = std::string(ISLE_SOURCE_DIR) + "/assets";
        engine_ = std::make_unique<platform::Engine>(config);
        engine_->loadSceneNow(platform::readSceneFile(*engine_, config.assetDir + "/scenes/level1.json").value());
    }
    platform::Engine& engine() { return *engine_; }

    void frame(const platform::FrameInput& input) {
        engine_->frame(input);
        rig_.update(*engine_, input.deltaTime);
    }
    void idle(int frames) {
        for (int k = 0; k < frames; ++k) frame({});
    }
    Vec3 position(const char* name) { return engine_->scene().find(name)->transform().position(); }

    // Pushes the stick for a burst and checks where `mover` went on screen, seen through the
    // view the window had when the burst began.
    void expectOnScreen(const char* mover, const Stick& stick) {
        const app::CameraView view = rig_.view();
        const Vec3 from = position(mover);
        platform::FrameInput input;
        input.stick = {stick.h, stick.v, true, ++touch_};
        for (int k = 0; k < kBurstFrames; ++k) frame(input);
        idle(2);
        const Vec3 to = position(mover);
        ASSERT_GT(platform::distance(from, to), 1.0f) << mover << " did not move for the stick " << stick.name;
        for (auto [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
            const app::Mat4 viewProj = app::viewProjection(view, w, h);
            float a[4], b[4];
            viewProj.project(from, a);
            viewProj.project(to, b);
            // Pixels, y up: the aspect matters for the angle on a real screen.
            const float dx = (b[0] / b[3] - a[0] / a[3]) * float(w), dy = (b[1] / b[3] - a[1] / a[3]) * float(h);
            const float angle = std::acos((dx * stick.h + dy * stick.v) / std::hypot(dx, dy)) * platform::kRad2Deg;
            EXPECT_LT(angle, 20.0f) << mover << " moved " << angle << " degrees off the stick " << stick.name << " in a "
                                    << w << "x" << h << " window (screen motion " << dx << ", " << dy << ")";
        }
    }

private:
    test_support::TempDir data_;
    std::unique_ptr<platform::Engine> engine_;
    app::CameraRig rig_;
    uint32_t touch_ = 1000;  // each burst a touch of its own, as a finger put down afresh
};

TEST(ViewDirection, TheStickMovesTheHeroTowardsTheScreenEdgeItPointsAt) {
    Level1 level;
    level.idle(30);
    for (const Stick& stick : kSticks) level.expectOnScreen("Player", stick);
}

TEST(ViewDirection, TheStickSailsTheBoatTowardsTheScreenEdgeItPointsAt) {
    Level1 level;
    // To the port's shore and aboard, alone: -x 4 and +z 3 to the follow plate, then +x 4 and +z 13.
    app::ScriptInputSource walk(platform::InputScript::fromText(R"([
        {"t": 0.5, "stick": [-1, 1]}, {"t": 1.1667, "stick": [1, 1]}, {"t": 1.6667, "stick": [0, 0]},
        {"t": 2.0, "stick": [1, -1]}, {"t": 2.6667, "stick": [1, 1]}, {"t": 4.8333, "stick": [0, 0]},
        {"t": 5.5, "press": "boardButton"}
    ])", "walk to the port", 1.0f / 60.0f).value());
    for (int64_t k = 1; k <= 600; ++k) level.frame(walk.next(level.engine(), k));
    ASSERT_LT(platform::distance(level.position("Player"), level.position("Boat")), 3.0f) << "the hero is not at the helm";
    for (const Stick& stick : kSticks) level.expectOnScreen("Boat", stick);
}

}  // namespace
