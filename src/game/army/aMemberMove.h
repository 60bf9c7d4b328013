// aMemberMove: a friendly warrior's steering on land. Sends the navigation agent after
// DestinationToMove every frame, feeds the run animation, declares arrival (isReched) and, at a
// waiting slot, turns the warrior to the slot's facing and shows the aura.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace platform {
class Animator;
class GameObject;
class NavMeshAgent;
class Transform;
}  // namespace platform

class aMemberMove : public platform::Behaviour {
    PLATFORM_COMPONENT(aMemberMove)
public:
    platform::NavMeshAgent* agent = nullptr;          // the agent on this object, found at Awake
    platform::Animator* anime = nullptr;              // receives the float "speed"
    platform::Transform* DestinationToMove = nullptr; // slot, hero or enemy; absent: stand still
    platform::GameObject* aura = nullptr;             // shown when a turn at a slot completes
    float rotationFace = 90;                          // yaw of the latest turn, degrees
    float stoppingDistance = 3;                       // arrival distance (plus 1); set with the agent's
    bool followingPlayer = false;                     // one of the hero's followers
    bool isMoving = false;                            // agent speed was above 0.1 at the last step
    bool isReched = false;                            // arrived

    void Awake() override;
    void Start() override;
    void Update() override;

    // The whole movement step.
    void moveAgent();

private:
    float agentSpeed() const;  // magnitude of the agent's velocity, units per second
    void runAnimation();
    void turnAtSlot();
    void followAndArrive();
    void stopAuraWhileFollowing();
};
