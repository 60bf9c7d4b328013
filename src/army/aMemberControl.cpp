/*
 * Registers the warrior's component links, attack and death state and timer for reflection; the
 * includes complete types that the header only forward-declares, such as Animator.
 */
#include "army/aMemberControl.h"

#include "army/aMemberMove.h"
#include "enemy/TownHallManager.h"
#include "platform/anim/animator.h"
#include "platform/fx/particle_system.h"
#include "player/playerHealthControl.h"

PLATFORM_REFLECT(aMemberControl) {
    // Names are plain strings, spelled as the members are, so renaming a member does not change
    // its registered name.
    t.field("move", &aMemberControl::move)
        .field("hCon", &aMemberControl::hCon)
        .field("animator", &aMemberControl::animator)
        .field("parant", &aMemberControl::parant)
        .field("deathEffect", &aMemberControl::deathEffect)
        .field("currentAttackDamage", &aMemberControl::currentAttackDamage)
        .field("deathDealyTime", &aMemberControl::deathDealyTime)
        .field("isDead", &aMemberControl::isDead)
        .field("isOnAttack", &aMemberControl::isOnAttack)
        .field("hallManager", &aMemberControl::hallManager)
        .field("x", &aMemberControl::x);
}
