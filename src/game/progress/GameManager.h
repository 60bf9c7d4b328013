// GameManager: the scene's coin balance and heads-up counters. Prunes conquered town halls from
// THM, moves the progress bar towards the conquered count and, once THM is empty, plays the
// victory cue, shows the victory particles and raises GameComplete (exactly once per scene).
// One per scene, reached through GameManager::instance (set in Awake, cleared in OnDestroy).
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace platform {
class GameObject;
class Slider;
class Text;
}  // namespace platform
class TownHallManager;

class GameManager : public platform::Behaviour {
    PLATFORM_COMPONENT(GameManager)
public:
    static GameManager* instance;  // the scene's game manager; null when none is loaded

    platform::Text* report = nullptr;                  // not read
    platform::Text* report1 = nullptr;                 // diagnostic label (the hero's stick direction)
    float maxCoin = 0;                                 // the coin balance; from the preferences key "coin"
    platform::Text* coinText = nullptr;                // maxCoin, "N0"
    float currentCoin = 0;                             // not read
    float coinSpeed = 0;                               // not read
    platform::GameObject* WinPartical = nullptr;       // victory particles, shown once at completion
    bool GameOver = false;                             // the hero's hit points ran out; not read
    bool GameComplete = false;                         // every town hall conquered; never lowered
    std::vector<TownHallManager*> THM;                 // unconquered town halls; conquered ones leave each frame
    platform::Text* TownHallCountText = nullptr;       // |count - 5| + "/5"
    platform::Text* playerWarriorCountText = nullptr;  // followers of the hero
    platform::Slider* progressBar = nullptr;           // conquest progress, maximum 4
    float maxThm = 0;                                  // bar value, trailing the conquered count
    float sliderSpeed = 0;                             // bar units per second
    platform::GameObject* RETREAT = nullptr;           // retreat banner (shown by the town halls)
    int vibrationLenght = 200;                         // not read

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void showCoins();
    void countAndPrune();
    void moveProgressBar();
    void checkVictory();
};
