// Autopilot: a bot that plays the levels through the inputs a person has (the stick and button
// presses), one FrameInput per frame. It reads the scene to decide and never writes it.
//
// Its plan, re-chosen every frame from what the scene shows: wait for warriors at the slots,
// stand on the follow plate and press Follow, walk to the boat and Board, sail to the landing
// deck of the next town hall and Land, walk into attack range and Attack, fight beside the squad
// and pick up coins, sail home, spend coins at the unlock points, and again, until the
// level-complete panel shows; then Next Level.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/autopilot/land_walker.h"
#include "app/autopilot/scene_index.h"
#include "app/autopilot/stick_control.h"
#include "app/input_source.h"

namespace app::autopilot {

struct LevelResult {
    int levelCount = 0;         // LevelCount of the level won
    double simulatedSeconds = 0;
    double wallSeconds = 0;
};

class Autopilot : public InputSource {
public:
    // Plays until `levels` levels are won (the Next Level press of the last one included).
    explicit Autopilot(int levels = 1);

    platform::FrameInput next(platform::Engine& engine, int64_t frame) override;
    bool finished() const override { return static_cast<int>(results_.size()) >= levels_; }

    // Called with one line for each event that matters (an island conquered, coins, a level won).
    std::function<void(const std::string&)> onEvent;
    // Called with "t=<seconds> <activity>" each time the bot turns to something else (debugging).
    std::function<void(const std::string&)> onTrace;
    const std::vector<LevelResult>& results() const { return results_; }
    // What the bot is doing now, for logs and the window's overlay.
    const std::string& activity() const { return activity_; }

    struct View;  // what the bot reads from the scene this frame

private:
    void decide(platform::Engine& engine, View& v, platform::FrameInput& in);
    void onLand(platform::Engine& engine, View& v, platform::FrameInput& in);
    void onBoat(platform::Engine& engine, View& v, platform::FrameInput& in);
    void press(platform::FrameInput& in, const platform::GameObject* button, const char* operation);
    bool walk(platform::Engine& engine, View& v, platform::Vec3 target, float radius, const char* what);
    bool sail(platform::Engine& engine, View& v, platform::Vec3 target, const char* what);
    void watchEvents(platform::Engine& engine, View& v);
    void event(const std::string& line);

    int levels_;
    std::vector<LevelResult> results_;
    StickControl stick_;
    SceneIndex index_;
    LandWalker walker_;
    std::vector<platform::Vec3> route_;
    platform::Vec3 routeTarget_{1e30f, 0, 0};
    size_t routeNext_ = 0;
    double sailStuckSince_ = 0;
    double arrivedAt_ = -1;  // the boat stopped at its shore, waiting for the Land button
    platform::Vec3 sailProgressFrom_{1e30f, 0, 0};
    double lastPress_ = -1e9;
    std::string activity_;
    // Event bookkeeping.
    int sceneSeen_ = -1;             // Engine::sceneLoads() of the scene being watched
    int nextPressedAt_ = -1;         // LevelCount when Next Level was pressed, -1 when not
    std::vector<bool> conquered_;
    float coinsSeen_ = -1;
    float coinsGained_ = 0;          // since the last coin line
    double coinsRoseAt_ = 0;
    double sceneLoadedAt_ = 0;
    size_t waitingCount_ = 0;        // warriors waiting at the slots, and since when
    double waitingChangedAt_ = 0;
    double levelStartSim_ = 0, levelStartWall_ = 0;
    bool levelPanelSeen_ = false;
    double waitingSince_ = -1;
    std::string traced_;
};

}  // namespace app::autopilot
