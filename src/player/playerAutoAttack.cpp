/*
 * Lists the fields of playerAutoAttack for reflection and registers no operation. The quoted
 * strings are the keys under which a scene's data sets the fields, so a changed string no longer
 * matches scenes that use the old one.
 */
#include "player/playerAutoAttack.h"

#include "platform/anim/animator.h"
#include "platform/physics/collider.h"
#include "player/movePlayer.h"
#include "player/playerControl.h"
#include "player/playerHealthControl.h"

PLATFORM_REFLECT(playerAutoAttack) {
    t.field("enemyToAttack", &playerAutoAttack::enemyToAttack)
        .field("animator", &playerAutoAttack::animator)
        .field("NearByObject", &playerAutoAttack::NearByObject)
        .field("Enemy", &playerAutoAttack::Enemy)
        .field("isAttacking", &playerAutoAttack::isAttacking)
        .field("move", &playerAutoAttack::move)
        .field("pControl", &playerAutoAttack::pControl)
        .field("PHC", &playerAutoAttack::PHC)
        .field("x", &playerAutoAttack::x);
}
