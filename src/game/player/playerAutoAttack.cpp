/*
 * Turns contact reports into timed melee swings for the hero. While he stands still off the boat,
 * a stay report from an "eCol" volume locks a target and runs the swing timer, which triggers the
 * attack animation. Damage comes later: playerHPManager forwards the animation's event to
 * hitEnemy, which takes the hit points. enemyToAttack carries the target between the two stages.
 */
#include "game/player/playerAutoAttack.h"

#include "game/enemy/eMemberControlAi.h"
#include "game/enemy/eMemberHealthControl.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/fx/particle_system.h"
#include "platform/physics/collider.h"
#include "game/player/movePlayer.h"
#include "game/player/playerControl.h"
#include "game/player/playerHealthControl.h"
#include "game/state/vocabulary.h"

PLATFORM_REFLECT(playerAutoAttack) {
    t.field("enemyToAttack", &playerAutoAttack::enemyToAttack)
        .field("animator", &playerAutoAttack::animator).required()
        .field("NearByObject", &playerAutoAttack::NearByObject)
        .field("Enemy", &playerAutoAttack::Enemy)
        .field("isAttacking", &playerAutoAttack::isAttacking)
        .field("move", &playerAutoAttack::move)
        .field("pControl", &playerAutoAttack::pControl)
        .field("PHC", &playerAutoAttack::PHC)
        .field("x", &playerAutoAttack::x);
}

namespace {

// An absent enemy and one without a health component both give null, so callers need one check.
eMemberHealthControl* healthOf(platform::GameObject* enemy) {
    return enemy ? enemy->getComponent<eMemberHealthControl>() : nullptr;
}

}  // namespace

void playerAutoAttack::Start() {
    pControl = playerControl::instance;
    move = gameObject().getComponent<movePlayer>();
    PHC = gameObject().getComponent<playerHealthControl>();
    if (PHC) x = PHC->health.attackSpeed;  // the first swing needs no wait
}

void playerAutoAttack::OnTriggerStay(platform::Collider& other) {
    if (other.gameObject().compareTag(vocab::tag::eCol)) checkForNearByEnemy(other.gameObject());
}

// The end of any contact releases the target, whatever body it was.
void playerAutoAttack::OnTriggerExit(platform::Collider& /*other*/) { enemyToAttack = nullptr; }

void playerAutoAttack::checkForNearByEnemy(platform::GameObject& other) {
    if (pControl && pControl->isPlayerOnBoat) return;
    // Moving pauses everything below, timer included, but keeps an existing lock.
    if (move && !(move->direction.length() < 0.1f)) return;
    // The first enemy reported keeps the lock until a contact ends; reports from other volumes
    // only drive swings at it.
    if (!enemyToAttack) {
        enemyToAttack = &other;
        // An enemy that already fights someone stays on its opponent; the hero hits it all the same.
        auto* ai = other.getComponent<eMemberControlAi>();
        if (ai && !ai->pWarrior) ai->pWarrior = &gameObject();
        isAttacking = true;
    }
    eMemberHealthControl* target = healthOf(enemyToAttack);
    if (target && target->health.HP > 0) Attack();
}

void playerAutoAttack::Attack() {
    if (!enemyToAttack || !isAttacking || !PHC) return;
    if (animator && animator->isInState(vocab::state::StandingMeleeAttackDownward)) return;
    const float attackSpeed = PHC->health.attackSpeed;
    // With attackSpeed 1 and a 0.02 s step, a reset timer takes about 50 reports to fill; a full
    // one fires at once.
    if (x < attackSpeed) x += platform::deltaTime();
    if (x >= attackSpeed) {
        if (animator) animator->setTrigger(vocab::param::attack);
        x = 0;
    }
}

void playerAutoAttack::hitEnemy() {
    // The contact may have ended since the swing began; the target is then null and the blow lands
    // on nothing.
    eMemberHealthControl* target = healthOf(enemyToAttack);
    if (!target || !PHC) return;
    target->health.HP -= PHC->health.attackDamage;
}

void playerAutoAttack::hitBlood() {
    eMemberHealthControl* target = healthOf(enemyToAttack);
    if (target && target->health.blood) target->health.blood->play();
}
