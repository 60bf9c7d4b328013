// LevelManager: the level number and the scene it plays in (level mod 3), the level label, the
// level-complete panel, Next Level, and the only writer of the coin balance to the preferences.
// One per level scene, reached through LevelManager::Instance (set in Awake, cleared in OnDestroy).
//
// Once GameManager raises GameComplete, every frame starts one more level-complete sequence that
// shows WinPanal 2.5 s later, so the panel appears 2.5 s after completion and comes back within a
// frame whenever something hides it, for as long as the scene lasts.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/timing/sequence.h"

namespace platform {
class GameObject;
class Text;
}  // namespace platform
class GameManager;

class LevelManager : public platform::Behaviour {
    PLATFORM_COMPONENT(LevelManager)
public:
    static LevelManager* Instance;              // the scene's level manager; null when none is loaded
    static constexpr const char* LevelCountKey = "Level";  // preferences key of the level number
    static constexpr const char* CoinKey = "coin";         // preferences key of the coin balance

    platform::GameObject* WinPanal = nullptr;   // level-complete panel with the Next Level button
    platform::Text* levelText = nullptr;        // "Level : " + (LevelCount + 1)
    GameManager* gm = nullptr;                  // GameManager::instance, taken at first frame
    int LevelCount = 0;                         // levels completed so far, >= 0; from the key "Level"

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    // Next Level button: advances and stores the level and the balance, resets the save file, and
    // loads the next level's scene (at the end of the frame). The reset is noted in the
    // preferences before it is done (SaveAndLoadData::ResetPendingKey), so that no kill loses a win.
    void NextLevel();
    // Writes gm's balance to the key "coin" and saves the preferences.
    void saveCoin();
    // While the level is complete: starts one more level-complete sequence.
    void loadWinPanal();

    // The level scenes the game cycles through, build indices 0 to kLevelScenes - 1: the build
    // list must hold exactly these.
    static constexpr int kLevelScenes = 3;
    // The build index of level `levelCount`'s scene: levels cycle through the level scenes.
    static int sceneFor(int levelCount);

private:
    void chooseScene();
    void debugReset();  // key R: both preferences keys to 0
    platform::Sequence showWinPanal(float delay);
};
