// Chronicle: the bot's account of a run, kept apart from its control: one line for each event
// that matters (an island conquered, a haul of coins, a level complete, a level won) and the
// result of every level won. It reads what the bot sees and steers nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "bot/sight.h"

namespace bot {

struct LevelResult {
    int levelCount = 0;         // LevelCount of the level won
    double simulatedSeconds = 0;
    double wallSeconds = 0;
};

class Chronicle {
public:
    Chronicle();

    // Called with one line for each event.
    std::function<void(const std::string&)> onEvent;

    // Takes note of this frame.
    void watch(const Sight& sight);
    // Next Level was pressed on the level-complete panel of level `levelCount`: the level counts as
    // won once the next level number is stored.
    void nextLevelPressed(int levelCount);
    const std::vector<LevelResult>& results() const { return results_; }

private:
    void event(const std::string& line);
    void sceneLoaded(const Sight& sight);
    void watchCoins(const Sight& sight);

    std::vector<LevelResult> results_;
    int sceneSeen_ = -1;             // Engine::sceneLoads() of the scene being watched
    int nextPressedAt_ = -1;         // LevelCount when Next Level was pressed, -1 when not
    std::vector<bool> conquered_;
    bool levelPanelSeen_ = false;
    float coinsSeen_ = -1;
    float coinsGained_ = 0;          // since the last coin line
    double coinsRoseAt_ = 0;
    double sceneLoadedAt_ = 0;
    double levelStartSim_ = 0, levelStartWall_ = 0;
};

}  // namespace bot
