// aMemberControl: on each friendly warrior; target tracking, attack timer, blows, damage boost,
// rejoining the squad, death and return to the pool.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace platform {
class Animator;
class ParticleSystem;
class Transform;
}  // namespace platform
class aMemberMove;
class playerHealthControl;
class TownHallManager;

class aMemberControl : public platform::Behaviour {
    PLATFORM_COMPONENT(aMemberControl)
public:
    aMemberMove* move = nullptr;                     // the warrior's movement component
    playerHealthControl* hCon = nullptr;             // health and range records
    platform::Animator* animator = nullptr;          // the warrior's animation controller
    platform::Transform* parant = nullptr;           // the object named "Warriors", found at first frame
    platform::ParticleSystem* deathEffect = nullptr; // played 1 second after death
    float currentAttackDamage = 0;                   // normal damage per blow
    float deathDealyTime = 0.5f;                     // seconds from the death effect to the pool
    bool isDead = false;                             // dying, not yet back in the pool
    bool isOnAttack = false;                         // the target has been within range
    TownHallManager* hallManager = nullptr;          // the island this warrior was dispatched on
    float x = 0;                                     // attack timer, seconds
};
