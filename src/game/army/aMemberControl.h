// aMemberControl: on each friendly warrior; target tracking, attack timer, blows, damage boost,
// rejoining the squad, death and return to the pool.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/timing/sequence.h"

namespace platform {
class Animator;
class GameObject;
class ParticleSystem;
class Transform;
}  // namespace platform
class aMemberMove;
class eMemberHealthControl;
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

    void Start() override;
    void Update() override;

    // Blows, through aMemberHPManager: only on a target in reach that is still alive.
    void hitEnemy();
    void hitBlood();

    // Target tracking, the attack timer and the squad rejoin once the target has died.
    void cE();
    // Starts the death sequence once the warrior's own hit points are gone.
    void Dead();
    // The island this warrior fights for has no defender left: go home.
    void GameOver();
    // Home to the front of the pool, leaving a garrison warrior in this warrior's place.
    void sendWToBase();

private:
    platform::GameObject* target() const;          // the destination, when it is an enemy warrior
    eMemberHealthControl* targetHealth() const;    // the destination's enemy health, if any
    bool canStrike() const;
    void Attack();
    void EnemyDead();
    void chooseDamage();
    void replaceWafk();
    bool inPool() const;
    void joinPool();  // front of the pool, off the follower list, back under "Warriors"
    platform::Sequence dying(float delay);
    void callOnce();
};
