// followPlayer: the follow plate of the home island; shows the Follow button while the hero
// stands still on it.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace platform {
class GameObject;
}
class WarriorManager;

class followPlayer : public platform::Behaviour {
    PLATFORM_COMPONENT(followPlayer)
public:
    bool isPlayerOnPlate = false;                 // the hero stands still on the plate
    platform::GameObject* FollowButton = nullptr; // bound to WarriorManager's SetPlayerPosition
    WarriorManager* armyManager = nullptr;        // cached at first frame
};
