// TutorialManager: one per scene; shows, hides and turns the player arrow and the boat arrow
// towards the next goal (Follow button, boat, next town hall, base).
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform
class BoatControl;
class playerControl;
class TownHallManager;
class WarriorManager;

class TutorialManager : public platform::Behaviour {
    PLATFORM_COMPONENT(TutorialManager)
public:
    std::vector<TownHallManager*> THM;          // town halls still to conquer, in arrow order
    playerControl* pControl = nullptr;          // the hero's playerControl
    BoatControl* bControl = nullptr;            // the boat's BoatControl
    platform::Transform* FollowButton = nullptr;// player arrow's target before the first Follow
    platform::GameObject* pBase = nullptr;      // target while on land without a squad
    platform::GameObject* pArrow = nullptr;     // the player arrow
    platform::GameObject* bArrow = nullptr;     // the boat arrow
    platform::Transform* lookTowards = nullptr; // current target of both arrows
    WarriorManager* wm = nullptr;               // WarriorManager::instance, taken at first frame
    bool playerOnIsland = false;                // the hero is in the island zone of a hall in THM
    bool calledOnce = false;                    // Follow has been pressed at least once
    bool win = false;                           // a hall was found conquered since the last Follow

    void Start() override;
    void Update() override;

private:
    void startUpRule();
    void conquestCheck();
    void visibilityRules();
    void targetRule();
    void islandCheck();
    void turnArrows();
    bool heroOnBoat() const;
    bool squadEmpty() const;
    platform::Transform* boat() const;
    TownHallManager* firstHall() const;  // the first entry of THM that is set
};

// Phases: before the first Follow press (calledOnce false) only the start-up rule runs: the player
// arrow shows, pointing at FollowButton, once every waiting warrior stands at his slot. After it the
// rules run every frame: the player arrow leads to the boat while the hero has a squad on land, the
// boat arrow to the first unconquered hall while he sails with passengers, and the arrows point to
// pBase on land without a squad. On an island still to conquer the player arrow hides until a win.
