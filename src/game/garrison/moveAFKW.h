// moveAFKW: on each garrison warrior; claims a spot when shown, walks there, turns to the
// spot's facing and idles.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace platform {
class Animator;
class NavMeshAgent;
class Transform;
}  // namespace platform
class afkWManager;

class moveAFKW : public platform::Behaviour {
    PLATFORM_COMPONENT(moveAFKW)
public:
    platform::NavMeshAgent* agent = nullptr;            // own agent, looked up at first frame
    afkWManager* awm = nullptr;                         // the island's garrison manager
    platform::Transform* destinationPosition = nullptr; // the claimed spot
    platform::Animator* anime = nullptr;                // "speed", "isreached", "hangout"
    bool isOccupied = false;                            // taken from the hidden list
    bool isReched = false;                              // arrived at its spot; never cleared
    bool isMoving = false;                              // agent speed above 0.1 last frame

    void OnEnable() override;  // claims the first free spot, if there is one
    void Start() override;
    void Update() override;

private:
    float agentSpeed() const;  // units per second
    void walkToSpot();         // arrival and the one turn to the spot's facing
};
