#include "game/progress/LevelManager.h"

#include <cstdint>
#include <limits>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/storage/preferences.h"
#include "platform/ui/widgets.h"
#include "game/progress/GameManager.h"
#include "game/progress/SaveAndLoadData.h"

LevelManager* LevelManager::Instance = nullptr;

PLATFORM_REFLECT(LevelManager) {
    t.field("WinPanal", &LevelManager::WinPanal).required()
        .field("levelText", &LevelManager::levelText).required()
        .field("gm", &LevelManager::gm)
        .field("LevelCount", &LevelManager::LevelCount)
        .operation("NextLevel", &LevelManager::NextLevel)
        .operation("saveCoin", &LevelManager::saveCoin)
        .operation("loadWinPanal", &LevelManager::loadWinPanal);
}

int LevelManager::sceneFor(int levelCount) {
    // The game never stores a negative level, but a hand-edited preferences file could.
    int s = levelCount % kLevelScenes;
    return s < 0 ? s + kLevelScenes : s;
}

void LevelManager::Awake() { Instance = this; }

void LevelManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void LevelManager::Start() {
    gm = GameManager::instance;
    chooseScene();
    // 64-bit sum: a stored level at the 32-bit maximum still reads one higher.
    if (levelText) levelText->text = "Level : " + std::to_string(static_cast<int64_t>(LevelCount) + 1);
}

void LevelManager::chooseScene() {
    platform::Preferences& prefs = platform::Preferences::get();
    if (prefs.hasKey(LevelCountKey)) LevelCount = prefs.getInt(LevelCountKey);
    if (prefs.hasKey(CoinKey) && gm) gm->maxCoin = prefs.getFloat(CoinKey);
    const int s = sceneFor(LevelCount);
    if (gameObject().scene().buildIndex != s) gameObject().engine().loadScene(s);
}

void LevelManager::Update() {
    loadWinPanal();
    if (gameObject().engine().keyDown("R")) debugReset();
}

void LevelManager::loadWinPanal() {
    if (!gm || !gm->GameComplete) return;
    platform::startSequence(*this, showWinPanal(2.5f));
}

platform::Sequence LevelManager::showWinPanal(float delay) {
    co_await platform::wait(delay);
    if (WinPanal) WinPanal->setActive(true);
}

void LevelManager::debugReset() {
    platform::Preferences& prefs = platform::Preferences::get();
    prefs.setFloat(CoinKey, 0.0f);
    prefs.setInt(LevelCountKey, 0);
    prefs.save();
}

void LevelManager::NextLevel() {
    // The new level number goes to the disk first, with a note that the save file is due for its
    // reset; the note goes once the reset is written. A kill at any point leaves the level just won
    // with its conquests, or the next level, whose save component does the reset if it is still due.
    // The last 32-bit level repeats rather than wrapping to a negative one.
    if (LevelCount < std::numeric_limits<int>::max()) LevelCount = LevelCount + 1;
    platform::Preferences& prefs = platform::Preferences::get();
    prefs.setInt(LevelCountKey, LevelCount);
    if (gm) prefs.setFloat(CoinKey, gm->maxCoin);
    SaveAndLoadData* save = SaveAndLoadData::instance;
    if (save) prefs.setInt(SaveAndLoadData::ResetPendingKey, 1);
    prefs.save();
    if (save) save->resetFile();  // drops the note once written
    gameObject().engine().loadScene(sceneFor(LevelCount));
}

void LevelManager::saveCoin() {
    if (!gm) return;
    platform::Preferences& prefs = platform::Preferences::get();
    prefs.setFloat(CoinKey, gm->maxCoin);
    prefs.save();
}

void LevelManager::OnApplicationQuit() { saveCoin(); }
