#include "game/enemy/eMemberControlAi.h"

#include "game/enemy/TownHallManager.h"
#include "game/enemy/eMemberHealthControl.h"
#include "game/enemy/materialFadeOut.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/object_list.h"
#include "platform/core/type_builder.h"
#include "platform/fx/particle_system.h"
#include "platform/timing/sequence.h"
#include "game/player/movePlayer.h"
#include "game/player/playerHealthControl.h"
#include "game/state/AM.h"
#include "game/state/vocabulary.h"

PLATFORM_REFLECT(eMemberControlAi) {
    t.field("Coin", &eMemberControlAi::Coin).required(3)
        .field("hallManager", &eMemberControlAi::hallManager)
        .field("warrior", &eMemberControlAi::warrior)
        .field("pWarrior", &eMemberControlAi::pWarrior)
        .field("hCon", &eMemberControlAi::hCon).required()
        .field("animator", &eMemberControlAi::animator).required()
        .field("deathEffect", &eMemberControlAi::deathEffect)
        .field("Aura", &eMemberControlAi::Aura)
        .field("deathDealyTime", &eMemberControlAi::deathDealyTime)
        .field("isDead", &eMemberControlAi::isDead)
        .field("isUnknownInRange", &eMemberControlAi::isUnknownInRange)
        .field("unknownWarrior", &eMemberControlAi::unknownWarrior)
        .field("x", &eMemberControlAi::x);
    // hitEnemy and hitBlood are not operations: the swing's events reach them through
    // eMemberHPManager, and an operation of the same name here would fire twice on one object.
}

namespace {

playerHealthControl* healthOf(const platform::GameObject* o) {
    return o ? o->getComponent<playerHealthControl>() : nullptr;
}

void collectFaders(platform::GameObject& o, std::vector<materialFadeOut*>& out) {
    for (materialFadeOut* f : o.getComponents<materialFadeOut>()) out.push_back(f);
    for (platform::Transform* child : o.transform().children()) collectFaders(child->gameObject(), out);
}

}  // namespace

void eMemberControlAi::Start() {
    x = 0;
    hallManager = gameObject().getComponentInParent<TownHallManager>();
    // Without its health holder a defender would read as dead at once; the holder sits beside it.
    if (!hCon) hCon = gameObject().getComponent<eMemberHealthControl>();
}

void eMemberControlAi::Update() {
    rangeTest();
    if (warrior.isWarriorInAttackRange && pWarrior) {
        swing();
        checkOpponent();
    }
    if (!pWarrior) warrior.isWarriorInAttackRange = false;
    if (!warrior.isWarriorInAttackRange && !isDead) idle();
    checkDeath();
    dropInactiveOpponent();
    listAsFree();
}

float eMemberControlAi::ownHP() const { return hCon ? hCon->health.HP : 0.0f; }

float eMemberControlAi::opponentHP() const {
    const playerHealthControl* h = healthOf(pWarrior);
    return h ? h->health.HP : 0.0f;
}

// A hero opponent who leaves reach is dropped; a friendly warrior out of reach is on its way.
void eMemberControlAi::rangeTest() {
    if (!pWarrior) return;
    float d = platform::distance(transform().position(), pWarrior->transform().position());
    warrior.isWarriorInAttackRange = d <= warrior.AttackRange;
    if (d > warrior.AttackRange && pWarrior->getComponent<movePlayer>()) pWarrior = nullptr;
}

// The countdown advances only while the opponent is in reach, and a swing never cuts into the
// one still playing. A dying defender (the fallback dispatch may still name it) never swings.
void eMemberControlAi::swing() {
    if (isDead || ownHP() <= 0) return;
    if (x > 0) {
        x -= platform::deltaTime();
        if (x > 0) return;
    }
    if (animator && animator->isInState(vocab::state::StandingMeleeAttackDownward, 0)) return;
    if (Aura && Aura->isPlaying()) Aura->stop();
    if (AM::am) AM::play(AM::pick(AM::am->WAttack));
    if (animator) animator->setTrigger(vocab::param::attack);
    transform().lookAtLevel(pWarrior->transform().position());
    x = hCon ? hCon->health.attackSpeed : 0.0f;
}

// An opponent felled within reach frees the defender at the front of the list, so the dispatch
// serves it next.
void eMemberControlAi::checkOpponent() {
    const playerHealthControl* opponent = healthOf(pWarrior);
    if (!opponent || !hallManager || opponent->health.HP > 0.1f) return;
    if (platform::list::contains(hallManager->eMan, &gameObject()) || ownHP() <= 0) return;
    platform::list::insertFront(hallManager->eMan, &gameObject());
    pWarrior = nullptr;
}

void eMemberControlAi::idle() {
    if (animator) animator->play(vocab::state::UnarmedIdle);
}

void eMemberControlAi::checkDeath() {
    if (ownHP() > 0 || isDead) return;
    isDead = true;
    platform::startSequence(*this, death(deathDealyTime));
}

void eMemberControlAi::dropInactiveOpponent() {
    if (pWarrior && !pWarrior->activeSelf()) pWarrior = nullptr;
}

void eMemberControlAi::listAsFree() {
    if (ownHP() <= 0 || pWarrior || !hallManager) return;
    if (!platform::list::contains(hallManager->eMan, &gameObject())) platform::list::append(hallManager->eMan, &gameObject());
}

platform::Sequence eMemberControlAi::death(float t) {
    if (AM::am) AM::play(AM::pick(AM::am->WDeath));
    if (animator) {
        animator->play(vocab::state::FallingBackDeath);
        animator->play(vocab::state::FadeOut);
    }
    platform::startSequence(*this, fadeOut());
    pWarrior = nullptr;
    for (platform::GameObject* c : Coin)
        if (c) c->setActive(true);
    co_await platform::wait(0.45f);
    if (deathEffect) {
        deathEffect->play();
        deathEffect->transform().setParent(nullptr, true);  // it outlives the defender
    }
    co_await platform::wait(t);
    gameObject().setActive(false);
    isDead = false;
}

// The body fades while it falls: every fader in the defender's hierarchy is switched on and
// driven once per frame until it is clear or the defender is gone.
platform::Sequence eMemberControlAi::fadeOut() {
    std::vector<materialFadeOut*> faders;
    collectFaders(gameObject(), faders);
    for (materialFadeOut* f : faders) f->startFadingOut = true;
    while (!faders.empty()) {
        co_await platform::wait(0);
        for (materialFadeOut* f : faders) f->fadeIN();
        std::erase_if(faders, [](const materialFadeOut* f) { return f->x <= 0; });
    }
}

void eMemberControlAi::hitEnemy() {
    if (!opponentHittable()) return;
    healthOf(pWarrior)->health.HP -= hCon ? hCon->health.attackDamage : 0.0f;
}

void eMemberControlAi::hitBlood() {
    if (!opponentHittable()) return;
    if (platform::ParticleSystem* blood = healthOf(pWarrior)->health.blood) blood->play();
}

bool eMemberControlAi::opponentHittable() const {
    return warrior.isWarriorInAttackRange && healthOf(pWarrior) && opponentHP() > 0;
}
