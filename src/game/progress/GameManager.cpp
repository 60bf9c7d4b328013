/*
 * Shows the coin balance and the conquest progress, and detects victory from THM, the list of town
 * halls still to take. Each Update writes the counters, removes halls whose landConquer is set,
 * moves the bar towards the new count and then tests for an empty list. That order lets the bar
 * and the victory check see a conquest in the frame it is pruned. playerControl changes maxCoin
 * and GameOver directly through instance.
 */
#include "game/progress/GameManager.h"

#include <algorithm>
#include <cmath>

#include "game/enemy/TownHallManager.h"
#include "platform/core/engine.h"
#include "platform/core/object_list.h"
#include "platform/core/type_builder.h"
#include "platform/storage/preferences.h"
#include "platform/ui/widgets.h"
#include "game/player/playerControl.h"
#include "game/progress/LevelManager.h"
#include "game/state/AM.h"
#include "game/state/number_format.h"

GameManager* GameManager::instance = nullptr;

PLATFORM_REFLECT(GameManager) {
    t.field("report", &GameManager::report)
        .field("report1", &GameManager::report1).required()
        .field("maxCoin", &GameManager::maxCoin)
        .field("coinText", &GameManager::coinText).required()
        .field("currentCoin", &GameManager::currentCoin)
        .field("coinSpeed", &GameManager::coinSpeed)
        .field("WinPartical", &GameManager::WinPartical).required()
        .field("GameOver", &GameManager::GameOver)
        .field("GameComplete", &GameManager::GameComplete)
        .field("THM", &GameManager::THM).required()
        .field("TownHallCountText", &GameManager::TownHallCountText).required()
        .field("playerWarriorCountText", &GameManager::playerWarriorCountText).required()
        .field("progressBar", &GameManager::progressBar).required()
        .field("maxThm", &GameManager::maxThm)
        .field("sliderSpeed", &GameManager::sliderSpeed)
        .field("RETREAT", &GameManager::RETREAT).required()
        .field("vibrationLenght", &GameManager::vibrationLenght);
}

void GameManager::Awake() { instance = this; }

void GameManager::OnDestroy() {
    // Only the registered manager clears the pointer, so a successor already in place stays
    // reachable.
    if (instance == this) instance = nullptr;
}

void GameManager::Start() {
    gameObject().engine().time().targetFrameRate = 60;
    if (progressBar) progressBar->maxValue = 4;
    platform::Preferences& prefs = platform::Preferences::get();
    // Without a saved balance maxCoin keeps the value it already had.
    if (prefs.hasKey(LevelManager::CoinKey)) maxCoin = prefs.getFloat(LevelManager::CoinKey);
}

void GameManager::Update() {
    showCoins();
    countAndPrune();    // the counter shows the list as it was before this frame's conquests
    moveProgressBar();
    checkVictory();     // in the same frame as the last town hall leaves THM
}

void GameManager::showCoins() {
    if (coinText) coinText->text = numberformat::N0(maxCoin);
}

void GameManager::countAndPrune() {
    // Four halls left give |4 - 5| = 1 and the text 1/5; none left gives 5/5.
    if (TownHallCountText)
        TownHallCountText->text = numberformat::N0(std::abs(static_cast<double>(THM.size()) - 5)) + "/5";
    if (playerWarriorCountText && playerControl::instance)
        playerWarriorCountText->text = numberformat::N0(static_cast<double>(playerControl::instance->aManWithPlayer.size()));
    // A copy, so that every entry is examined when several leave in one frame; only made on a
    // frame with a conquest, so that the other frames allocate nothing.
    if (std::none_of(THM.begin(), THM.end(), [](const TownHallManager* h) { return h && h->landConquer; })) return;
    for (TownHallManager* hall : platform::list::copy(THM))
        if (hall && hall->landConquer) platform::list::remove(THM, hall);
}

void GameManager::moveProgressBar() {
    // Four halls left give 0, three give 1 and none gives 4, the slider's maximum.
    const float target = std::abs(4.0f - static_cast<float>(THM.size()));
    const float step = sliderSpeed * platform::deltaTime();
    if (maxThm < target) {
        maxThm += step;
        // Stops overshoot: from 0.95 with step 0.1 and target 1, the sum 1.05 is cut to 1, and the
        // downward branch is then not entered.
        if (maxThm >= target) maxThm = target;
    }
    if (maxThm > target) {
        maxThm -= step;
        if (maxThm <= target) maxThm = target;
    }
    if (progressBar) progressBar->value = maxThm;
}

void GameManager::checkVictory() {
    // GameComplete stays set, so the cue and particles do not start again on later frames while
    // THM is still empty.
    if (!THM.empty() || GameComplete) return;
    if (AM::am) AM::play(AM::am->BattleVictory);
    if (WinPartical) WinPartical->setActive(true);
    GameComplete = true;
}
