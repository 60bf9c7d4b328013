#include "bot/chronicle.h"

#include <chrono>
#include <cstdio>

#include "game/enemy/TownHallManager.h"
#include "game/progress/LevelManager.h"
#include "game/state/number_format.h"

namespace bot {

namespace {

constexpr double kHaulSeconds = 2;        // a pause in the coins that ends one haul
constexpr double kLoadSettleSeconds = 1;  // a new scene's balance is its stored one by then

double wallNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

Chronicle::Chronicle() : levelStartWall_(wallNow()) {}

void Chronicle::nextLevelPressed(int levelCount) {
    if (nextPressedAt_ < 0) nextPressedAt_ = levelCount;
}

void Chronicle::event(const std::string& line) {
    if (onEvent) onEvent(line);
}

void Chronicle::watch(const Sight& s) {
    // Next Level stores the next level number at once; the level counts as won from then on.
    if (s.level && nextPressedAt_ >= 0 && s.level->LevelCount > nextPressedAt_) {
        LevelResult r{nextPressedAt_, s.now - levelStartSim_, wallNow() - levelStartWall_};
        results_.push_back(r);
        nextPressedAt_ = -1;
        char line[96];
        std::snprintf(line, sizeof line, "level %d won in %.1f s simulated", r.levelCount + 1, r.simulatedSeconds);
        event(line);
        levelStartSim_ = s.now;
        levelStartWall_ = wallNow();
    }
    if (s.sceneLoads != sceneSeen_) sceneLoaded(s);
    for (size_t i = 0; i < s.halls.size() && i < conquered_.size(); ++i)
        if (s.halls[i]->landConquer && !conquered_[i]) {
            conquered_[i] = true;
            event("island " + std::to_string(i + 1) + " conquered");
        }
    watchCoins(s);
    if (s.levelComplete && !levelPanelSeen_) {
        levelPanelSeen_ = true;
        event("level complete");
    }
}

void Chronicle::sceneLoaded(const Sight& s) {
    sceneSeen_ = s.sceneLoads;
    conquered_.assign(s.halls.size(), false);
    for (size_t i = 0; i < s.halls.size(); ++i) conquered_[i] = s.halls[i]->landConquer;
    levelPanelSeen_ = false;
    coinsSeen_ = -1;
    coinsGained_ = 0;
    sceneLoadedAt_ = s.now;
}

// Coins come one by one as the hero walks over them: one line for each haul, once the balance has
// stopped rising for a moment (or the level is over).
void Chronicle::watchCoins(const Sight& s) {
    if (!s.hasGameManager) return;
    // From the level's end until the next scene has loaded its balance, it moves by resets and loads only.
    if (levelPanelSeen_ || s.now - sceneLoadedAt_ < kLoadSettleSeconds) {
        coinsSeen_ = -1;
        return;
    }
    if (coinsSeen_ >= 0 && s.balance > coinsSeen_ + 0.5f) {
        coinsGained_ += s.balance - coinsSeen_;
        coinsRoseAt_ = s.now;
    }
    coinsSeen_ = s.balance;
    if (coinsGained_ > 0.5f && (s.now - coinsRoseAt_ > kHaulSeconds || s.levelComplete)) {
        event("coins +" + numberformat::N0(coinsGained_) + ", balance " + numberformat::N0(s.balance));
        coinsGained_ = 0;
    }
}

}  // namespace bot
