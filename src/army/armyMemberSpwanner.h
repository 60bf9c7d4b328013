// armyMemberSpwanner: the spawner of the home island; spawns one pooled warrior every
// floatWaitTimer seconds and shows the countdown on the timer ring.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace platform {
class GameObject;
class Image;
class Transform;
}  // namespace platform
class WarriorManager;

class armyMemberSpwanner : public platform::Behaviour {
    PLATFORM_COMPONENT(armyMemberSpwanner)
public:
    WarriorManager* armyManager = nullptr;          // cached at first frame
    platform::GameObject* objectWaitTimer = nullptr; // the timer ring; hidden at war
    float floatWaitTimer = 0;                        // spawn period, seconds; must be above 0
    float currrentTimer = 1;                         // seconds left until the next spawn
    platform::Transform* spwanPosition = nullptr;    // where new warriors are placed
    platform::Image* imageWaitTimer = nullptr;       // the ring's fill image, cached at first frame
};
