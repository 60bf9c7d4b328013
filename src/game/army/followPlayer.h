// followPlayer: the follow plate of the home island; shows the Follow button while the hero
// stands still on it.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace platform {
class Collider;
class GameObject;
}  // namespace platform
class WarriorManager;

class followPlayer : public platform::Behaviour {
    PLATFORM_COMPONENT(followPlayer)
public:
    bool isPlayerOnPlate = false;                 // the hero stands still on the plate
    platform::GameObject* FollowButton = nullptr; // bound to WarriorManager's SetPlayerPosition
    WarriorManager* armyManager = nullptr;        // cached at first frame

    void Start() override;
    void Update() override;
    void OnTriggerStay(platform::Collider& other) override;
    // Any body leaving clears the flag; the hero's next stay report sets it again.
    void OnTriggerExit(platform::Collider& other) override;

private:
    bool buttonWanted() const;
};

// The Follow button shows while the hero stands still on the plate and either warriors wait or
// the army is not at war: with the war flag set and nobody waiting, Follow would do nothing.
