// playerControl: on the hero. Keeps the squad and follower lists, returns warriors that found no
// boat seat, raises game over, picks the camera framing and collects coins.
// Registers in playerControl::instance at creation.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace platform {
class Animator;
class GameObject;
class Transform;
}  // namespace platform
class WarriorManager;
class playerHealthControl;

class playerControl : public platform::Behaviour {
    PLATFORM_COMPONENT(playerControl)
public:
    static playerControl* instance;  // the hero's component, set at creation

    std::vector<platform::GameObject*> aMan;            // the squad
    std::vector<platform::GameObject*> aManWithPlayer;  // the follower list
    bool isPlayerOnBoat = false;                        // the hero sits in the driver seat
    bool isPlayerLeftBoat = false;                      // a landing has started and is not finished
    platform::Transform* endPosition = nullptr;         // target of the hero's next scripted move
    platform::GameObject* Boat = nullptr;               // the object named "Boat", found at first frame
    float boostedAttackDamage = 0;                      // damage of friendly warriors near the hero
    float boostingArea = 0;                             // units from the hero within which the boost applies
    platform::Animator* Cam = nullptr;                  // camera framing, states "Boat" and "Player"
    WarriorManager* wManager = nullptr;                 // taken at first frame
    playerHealthControl* Health = nullptr;              // looked up at first frame
    bool isPlayerOnDeck = false;                        // the hero stands in a landing deck's volume

    void Awake() override;
    void OnDestroy() override;
};
