/*
 * Runs a friendly warrior's fight, from its first target to its return to the pool. Each frame
 * measures the distance to the enemy held as the movement component's destination, charges the
 * attack timer while that enemy is in reach and triggers a swing; the blow itself lands later,
 * through hitEnemy, with the damage chooseDamage last stored. A warrior leaves the field by the
 * death sequence or by sendWToBase, and both end in joinPool and an inactive object. The range
 * flag in hCon, the destination and hallManager link these steps from frame to frame.
 */
#include "game/army/aMemberControl.h"

#include "game/army/WarriorManager.h"
#include "game/army/aMemberMove.h"
#include "game/enemy/TownHallManager.h"
#include "game/enemy/eMemberControlAi.h"
#include "game/enemy/eMemberHealthControl.h"
#include "game/garrison/afkWManager.h"
#include "game/garrison/moveAFKW.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/object_list.h"
#include "platform/core/type_builder.h"
#include "platform/fx/particle_system.h"
#include "game/player/playerControl.h"
#include "game/player/playerHealthControl.h"
#include "game/state/AM.h"
#include "game/state/vocabulary.h"

PLATFORM_REFLECT(aMemberControl) {
    t.field("move", &aMemberControl::move).required()
        .field("hCon", &aMemberControl::hCon).required()
        .field("animator", &aMemberControl::animator).required()
        .field("parant", &aMemberControl::parant)
        .field("deathEffect", &aMemberControl::deathEffect).required()
        .field("currentAttackDamage", &aMemberControl::currentAttackDamage)
        .field("deathDealyTime", &aMemberControl::deathDealyTime)
        .field("isDead", &aMemberControl::isDead)
        .field("isOnAttack", &aMemberControl::isOnAttack)
        .field("hallManager", &aMemberControl::hallManager)
        .field("x", &aMemberControl::x);
}

void aMemberControl::Start() {
    if (hCon) x = hCon->health.attackSpeed;  // the first blow needs no wait
    if (platform::GameObject* pool = gameObject().scene().find(vocab::name::Warriors)) parant = &pool->transform();
}

void aMemberControl::Update() {
    cE();           // target tracking, the attack timer, the rejoin
    Dead();         // before the island check: a warrior dying now returns through its death
    GameOver();     // the island is won: go home
    chooseDamage();
}

// A waiting slot or the hero can also be the destination; without an eMemberControlAi it gives
// null here, so cE counts nothing as in reach.
platform::GameObject* aMemberControl::target() const {
    if (!move || !move->DestinationToMove) return nullptr;
    platform::GameObject& dest = move->DestinationToMove->gameObject();
    return dest.getComponent<eMemberControlAi>() ? &dest : nullptr;
}

eMemberHealthControl* aMemberControl::targetHealth() const {
    if (!move || !move->DestinationToMove) return nullptr;
    return move->DestinationToMove->gameObject().getComponent<eMemberHealthControl>();
}

void aMemberControl::cE() {
    if (!hCon) return;
    // A reference, so the flag set below is the one that canStrike and chooseDamage read.
    PlayerWarrior& range = hCon->warrior;
    if (animator) animator->setBool(vocab::param::isAttacking, range.isEnemyInAttackRange);  // last frame's
    if (platform::GameObject* enemy = target()) {
        float d = platform::distance(transform().position(), enemy->transform().position());
        range.isEnemyInAttackRange = d <= range.AttackRange;
        if (range.isEnemyInAttackRange) isOnAttack = true;
    } else {
        range.isEnemyInAttackRange = false;
    }
    if (range.isEnemyInAttackRange) Attack();
    // Must come before the next line: EnemyDead finds the fallen enemy through the destination,
    // which that line clears.
    EnemyDead();
    if (eMemberHealthControl* h = targetHealth(); h && h->health.HP <= 0.1f) move->DestinationToMove = nullptr;
}

// Called only with the enemy in reach, so the timer holds its value while the warrior is out of
// range. With an attackSpeed of 1 and frames of 0.25 s, x goes 0.25, 0.5, 0.75, 1 after a swing,
// and the fourth frame may start the next one.
void aMemberControl::Attack() {
    const float attackSpeed = hCon->health.attackSpeed;
    if (x < attackSpeed) x += platform::deltaTime();
    if (x < attackSpeed) return;
    // A full timer waits for the swing playing now to end.
    if (animator && animator->isInState(vocab::state::StandingMeleeAttackDownward)) return;
    if (AM::am) AM::play(AM::pick(AM::am->WAttack));
    if (animator) animator->setTrigger(vocab::param::attack);
    x = 0;
}

// Back into the squad once the target has fallen, so that the town hall can send it on.
void aMemberControl::EnemyDead() {
    platform::GameObject* enemy = target();
    eMemberHealthControl* h = targetHealth();
    playerControl* hero = playerControl::instance;
    if (!enemy || !h || !hero) return;
    // The enemy must be down and this warrior still alive, so a dying warrior is not put back on
    // the squad list. The check below keeps it from being listed twice.
    if (h->health.HP > 0.01f || hCon->health.HP <= 0) return;
    if (platform::list::contains(hero->aMan, &gameObject())) return;
    platform::list::append(hero->aMan, &gameObject());
    if (!enemy->activeSelf()) move->DestinationToMove = nullptr;
}

void aMemberControl::Dead() {
    if (!hCon || hCon->health.HP > 0) return;
    isDead = true;
    platform::startSequence(*this, dying(deathDealyTime));
}

void aMemberControl::GameOver() {
    // Without a hallManager the warrior is not fighting for an island, and an empty defender list
    // means nothing to it.
    if (hallManager && hallManager->cEnemyUnitAlive.empty()) sendWToBase();
}

void aMemberControl::chooseDamage() {
    if (!hCon) return;
    float damage = currentAttackDamage;
    // Out of reach after a fight: back to the idle pose and normal damage. The isDead test matters
    // in the frame of death, when the idle pose would otherwise replace the death animation that
    // Dead has just started.
    if (isOnAttack && !hCon->warrior.isEnemyInAttackRange && !isDead) {
        if (animator) animator->play(vocab::state::UnarmedIdle);
        isOnAttack = false;
    } else if (isOnAttack) {
        // The boost depends on the hero's distance at this moment, so it comes and goes during a
        // fight as the hero moves.
        const playerControl* hero = playerControl::instance;
        if (hero && platform::distance(transform().position(), hero->transform().position()) <= hero->boostingArea)
            damage = hero->boostedAttackDamage;
    }
    hCon->health.attackDamage = damage;
}

// Tested when the animation event arrives, not when the swing starts: by then the target may have
// fallen or moved out of reach.
bool aMemberControl::canStrike() const {
    eMemberHealthControl* h = targetHealth();
    return h && hCon && hCon->warrior.isEnemyInAttackRange && h->health.HP > 0;
}

void aMemberControl::hitEnemy() {
    if (!canStrike()) return;
    HealthAttribute& enemy = targetHealth()->health;
    // Hit points may drop below zero, 5 less 20 leaving -15, which is why the death tests compare
    // with a threshold and not with equality.
    enemy.HP -= hCon->health.attackDamage;
    if (enemy.blood) enemy.blood->play();
}

void aMemberControl::hitBlood() {
    if (!canStrike()) return;
    if (platform::ParticleSystem* blood = targetHealth()->health.blood) blood->play();
}

// The first step runs inside the frame's death check; the component stays disabled until the
// warrior is back in the pool, so the check cannot start a second sequence.
platform::Sequence aMemberControl::dying(float delay) {
    setEnabled(false);
    if (animator) {
        animator->play(vocab::state::FallingBackDeath);
        animator->play(vocab::state::FadeOut);
    }
    if (move) move->DestinationToMove = nullptr;
    // GameOver still runs later in this frame; with no hallManager it does nothing, so the warrior
    // is not sent home while its death plays.
    hallManager = nullptr;
    co_await platform::wait(1.0f);
    if (deathEffect) deathEffect->play();
    // With the default delay of 0.5 the warrior reaches the pool 1.5 seconds after dying.
    co_await platform::wait(delay);
    callOnce();
}

bool aMemberControl::inPool() const {
    const WarriorManager* wm = WarriorManager::instance;
    return wm && platform::list::contains(wm->ArmyMembers, &gameObject());
}

void aMemberControl::callOnce() {
    // A warrior already listed must not be inserted again, or the spawner could hand out the same
    // object twice.
    if (inPool()) return;
    if (AM::am) AM::play(AM::pick(AM::am->WDeath));
    joinPool();
    setEnabled(true);
    gameObject().setActive(false);
    isDead = false;
}

void aMemberControl::joinPool() {
    // The spawner takes from the front as well, so the last warrior to come home is the first to
    // be spawned again.
    if (WarriorManager* wm = WarriorManager::instance) platform::list::insertFront(wm->ArmyMembers, &gameObject());
    if (playerControl* hero = playerControl::instance) platform::list::remove(hero->aManWithPlayer, &gameObject());
    if (parant) transform().setParent(parant);
}

void aMemberControl::sendWToBase() {
    if (inPool()) return;
    // Has to run before hallManager is cleared below, because the garrison is reached through it.
    replaceWafk();
    joinPool();
    if (move) move->DestinationToMove = nullptr;
    hallManager = nullptr;
    setEnabled(true);
    gameObject().setActive(false);
}

// The first hidden garrison warrior of the island appears where this warrior stands.
void aMemberControl::replaceWafk() {
    afkWManager* garrison = hallManager->awm;
    if (!garrison || garrison->afkWarrior.empty()) return;
    platform::GameObject* afk = garrison->afkWarrior.front();
    auto* walker = afk->getComponent<moveAFKW>();
    if (walker && walker->isOccupied) return;
    if (walker) walker->isOccupied = true;
    // Unlisting the garrison warrior lets the next one to come home reveal the next entry. Once
    // the list is empty, warriors go home without a replacement.
    platform::list::remove(garrison->afkWarrior, afk);
    afk->transform().setPosition(transform().position());
    afk->transform().setEulerAngles(transform().eulerAngles());
    afk->setActive(true);
}
