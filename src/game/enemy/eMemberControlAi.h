// eMemberControlAi: on each defender of an enemy island; range test, swing timer, opponent
// bookkeeping, listing itself as free in its town hall, and the death sequence.
//
// A defender never walks and never picks a target: its town hall's dispatch or the hero's melee
// writes pWarrior. Blows land through the swing animation's events (eMemberHPManager forwards
// them to hitEnemy and hitBlood).
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "game/state/EnemyWarrior.h"

namespace platform {
class Animator;
class GameObject;
class ParticleSystem;
class Sequence;
}  // namespace platform
class eMemberHealthControl;
class TownHallManager;

class eMemberControlAi : public platform::Behaviour {
    PLATFORM_COMPONENT(eMemberControlAi)
public:
    std::vector<platform::GameObject*> Coin;          // coins shown by the death
    TownHallManager* hallManager = nullptr;           // nearest town hall upwards, found at first frame
    EnemyWarrior warrior;                             // reach and the range result
    platform::GameObject* pWarrior = nullptr;         // current opponent (warrior or hero), or absent
    eMemberHealthControl* hCon = nullptr;             // the defender's health holder
    platform::Animator* animator = nullptr;           // the defender's animation controller
    platform::ParticleSystem* deathEffect = nullptr;  // played and detached 0.45 s into the death
    platform::ParticleSystem* Aura = nullptr;         // stopped at the first swing
    float deathDealyTime = 0.5f;                      // last wait of the death sequence, seconds
    bool isDead = false;                              // the death sequence is running
    bool isUnknownInRange = false;                    // not read
    platform::GameObject* unknownWarrior = nullptr;   // not read
    float x = 0;                                      // swing countdown, seconds

    void Start() override;
    void Update() override;

    // From the swing's hit event: the defender's damage to an opponent in reach that still lives.
    void hitEnemy();
    // From the swing's blood event: the opponent's blood effect, under the same conditions.
    void hitBlood();

private:
    float ownHP() const;
    float opponentHP() const;  // hit points of pWarrior; 0 when it carries no health
    bool opponentHittable() const;
    void rangeTest();
    void swing();
    void checkOpponent();
    void idle();
    void checkDeath();
    void dropInactiveOpponent();
    void listAsFree();
    platform::Sequence death(float t);
    platform::Sequence fadeOut();
};
