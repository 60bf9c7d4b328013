// coin: on each coin object (tag "coin") a defender holds hidden; bursts out when shown, freezes
// on the ground and turns into its pick-up effect when collected.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace platform {
class Collider;
class GameObject;
class Rigidbody;
}  // namespace platform

class coin : public platform::Behaviour {
    PLATFORM_COMPONENT(coin)
public:
    int coinValue = 1;                              // coins one pick-up adds to the balance
    platform::Vec3 position{0, 0, 0};               // not read
    float force = 1;                                // spread of the burst impulse
    platform::GameObject* particalEffect = nullptr; // pick-up effect
    platform::GameObject* GFX = nullptr;            // visible coin model
    platform::Rigidbody* rb = nullptr;              // own rigid body, looked up at creation

    void Awake() override;
    // Each time the coin is shown: detach (keeping its world pose) and burst out with an impulse
    // (a, 3b, c), a and c in [-force, force], b in [1, force], in world axes.
    void OnEnable() override;
    // Touching "Ground" freezes it as a kinematic trigger; any other contact leaves it to physics.
    void OnCollisionEnter(platform::Collider& other) override;
    // Collected: collider off, effect shown, model hidden. The object itself stays active.
    void PE();

private:
    platform::Collider* ownCollider() const;
};
