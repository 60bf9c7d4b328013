// Autopilot: a bot that plays the levels through the inputs a person has (the stick and button
// presses), one FrameInput per frame. It reads the scene through a read-only view and never
// writes it.
//
// Each frame: look (sight.h), note what happened (chronicle.h), choose a goal from what it sees
// (goal.h), and carry out that goal's action. An island's won panel is closed on the way,
// whatever the goal. The plan that results: wait for warriors at the slots, stand on the follow
// plate and press Follow, walk to the boat and Board, sail to the landing deck of the next town
// hall and Land, walk into attack range and Attack, fight beside the squad and pick up coins,
// sail home, spend coins at the unlock points, and again, until the level-complete panel shows;
// then Next Level.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bot/chronicle.h"
#include "bot/goal.h"
#include "bot/land_walker.h"
#include "bot/scene_index.h"
#include "bot/sight.h"
#include "bot/stick_control.h"
#include "platform/core/input_source.h"

namespace bot {

class Autopilot : public platform::InputSource {
public:
    // Plays until `levels` levels are won (the Next Level press of the last one included).
    explicit Autopilot(int levels = 1);

    platform::FrameInput next(platform::Engine& engine, int64_t frame) override;
    bool finished() const override { return static_cast<int>(chronicle_.results().size()) >= levels_; }

    // Called with one line for each event that matters (an island conquered, coins, a level won).
    std::function<void(const std::string&)> onEvent;
    // Called with "t=<seconds> <activity>" each time the bot turns to something else (debugging).
    std::function<void(const std::string&)> onTrace;
    const std::vector<LevelResult>& results() const { return chronicle_.results(); }
    // What the bot is doing now, for logs and the window's overlay.
    const std::string& activity() const { return activity_; }

private:
    void sceneLoaded();
    void act(const Plan& plan, const EngineView& view, platform::FrameInput& in);
    void sailTo(const Plan& plan, const EngineView& view, platform::FrameInput& in);
    void gatherSquad(const EngineView& view, platform::FrameInput& in);
    void press(platform::FrameInput& in, const platform::GameObject* button, const char* operation);
    bool walk(const EngineView& view, platform::Vec3 target, float radius, const char* what);
    bool sail(platform::Vec3 target, const char* what);

    int levels_;
    Chronicle chronicle_;
    SceneIndex index_;
    Sight sight_;
    StickControl stick_;
    LandWalker walker_;
    int sceneSeen_ = -1;
    std::string activity_;
    std::string traced_;
    double lastPress_ = -1e9;

    // Sailing: the route to the current target and the watch on headway.
    std::vector<platform::Vec3> route_;
    platform::Vec3 routeTarget_{1e30f, 0, 0};
    size_t routeNext_ = 0;
    platform::Vec3 sailProgressFrom_{1e30f, 0, 0};
    double sailStuckSince_ = 0;
    double arrivedAt_ = -1;  // the boat stopped at its shore, waiting for the Land button

    // Gathering: since when the hero waits on the plate, and how long the number waiting held.
    double waitingSince_ = -1;
    size_t waitingCount_ = 0;
    double waitingChangedAt_ = 0;
};

}  // namespace bot
