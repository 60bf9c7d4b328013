/*
 * Registers the defender's references, timers and state flags by name for reflection; no behaviour
 * runs here.
 */
#include "enemy/eMemberControlAi.h"

#include "enemy/TownHallManager.h"
#include "enemy/eMemberHealthControl.h"
#include "platform/anim/animator.h"
#include "platform/fx/particle_system.h"

PLATFORM_REFLECT(eMemberControlAi) {
    // `warrior` and `pWarrior` are easy to mix up: the first is the defender's own EnemyWarrior
    // data with reach and range result, the second the object he is fighting.
    t.field("Coin", &eMemberControlAi::Coin)
        .field("hallManager", &eMemberControlAi::hallManager)
        .field("warrior", &eMemberControlAi::warrior)
        .field("pWarrior", &eMemberControlAi::pWarrior)
        .field("hCon", &eMemberControlAi::hCon)
        .field("animator", &eMemberControlAi::animator)
        .field("deathEffect", &eMemberControlAi::deathEffect)
        .field("Aura", &eMemberControlAi::Aura)
        .field("deathDealyTime", &eMemberControlAi::deathDealyTime)
        .field("isDead", &eMemberControlAi::isDead)
        .field("isUnknownInRange", &eMemberControlAi::isUnknownInRange)
        .field("unknownWarrior", &eMemberControlAi::unknownWarrior)
        .field("x", &eMemberControlAi::x);
}
