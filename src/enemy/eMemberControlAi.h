// eMemberControlAi: on each defender of an enemy island; range test, swing timer, opponent
// bookkeeping, listing itself as free in its town hall, and the death sequence.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "state/EnemyWarrior.h"

namespace platform {
class Animator;
class GameObject;
class ParticleSystem;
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
};
