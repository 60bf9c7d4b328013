// playerAutoAttack: on the hero; locks onto an enemy warrior whose "eCol" volume he stands in
// and starts swings on a timer.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace platform {
class Animator;
class Collider;
class GameObject;
}  // namespace platform
class movePlayer;
class playerControl;
class playerHealthControl;

class playerAutoAttack : public platform::Behaviour {
    PLATFORM_COMPONENT(playerAutoAttack)
public:
    platform::GameObject* enemyToAttack = nullptr;   // the locked enemy warrior, or absent
    platform::Animator* animator = nullptr;          // the hero's controller (trigger "attack")
    std::vector<platform::Collider*> NearByObject;   // not read
    platform::LayerMask Enemy;                        // not read
    bool isAttacking = false;                         // set at the first lock; swings need it
    movePlayer* move = nullptr;                       // the hero's movePlayer, looked up at first frame
    playerControl* pControl = nullptr;                // playerControl::instance, taken at first frame
    playerHealthControl* PHC = nullptr;               // the hero's health, looked up at first frame
    float x = 0;                                      // swing timer, seconds

    void Start() override;
    void OnTriggerStay(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

    // One stay report of an "eCol" volume: lock a target if none, then run the swing timer.
    void checkForNearByEnemy(platform::GameObject& other);
    // Advances the swing timer by the time step (the physics step inside a contact report) and
    // starts a swing once it is full. The timer does not run while a swing plays.
    void Attack();
    // The hit frame of the swing: the target loses the hero's attackDamage (no lower bound).
    void hitEnemy();
    void hitBlood();
};
