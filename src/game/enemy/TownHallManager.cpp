#include "game/enemy/TownHallManager.h"

#include "game/army/WarriorManager.h"
#include "game/army/aMemberControl.h"
#include "game/army/aMemberMove.h"
#include "game/boat/movePlayerAi.h"
#include "game/enemy/eMemberControlAi.h"
#include "game/garrison/afkWManager.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/object_list.h"
#include "platform/core/scene.h"
#include "platform/core/type_builder.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/physics.h"
#include "platform/timing/sequence.h"
#include "game/player/movePlayer.h"
#include "game/player/playerControl.h"
#include "game/progress/GameManager.h"
#include "game/progress/SaveAndLoadData.h"
#include "game/state/AM.h"
#include "game/state/vocabulary.h"

TownHallManager* TownHallManager::instance = nullptr;

PLATFORM_REFLECT(TownHallManager) {
    t.field("awm", &TownHallManager::awm).required()
        .field("eMan", &TownHallManager::eMan)
        .field("cEnemyUnitAlive", &TownHallManager::cEnemyUnitAlive)
        .field("eBase", &TownHallManager::eBase)
        .field("UIWinPanal", &TownHallManager::UIWinPanal).required()
        .field("UI", &TownHallManager::UI).required()
        .field("player", &TownHallManager::player)
        .field("REC", &TownHallManager::REC).required()
        .field("BLC", &TownHallManager::BLC).required()
        .field("attackButtonPressed", &TownHallManager::attackButtonPressed)
        .field("attackInProgress", &TownHallManager::attackInProgress)
        .field("landConquer", &TownHallManager::landConquer)
        .field("distanceForRETREAT", &TownHallManager::distanceForRETREAT)
        .field("x", &TownHallManager::x)
        .field("i", &TownHallManager::i);
    t.operation("AttackButton", &TownHallManager::AttackButton);
}

namespace {
constexpr float kDispatchInterval = 0.1f;  // seconds between two warriors sent
constexpr float kStopNearDefender = 2.5f;  // stopping distance of a warrior sent onto a defender

void setActive(platform::GameObject* o, bool on) {
    if (o) o->setActive(on);
}
}  // namespace

void TownHallManager::Awake() { instance = this; }

void TownHallManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void TownHallManager::Start() {
    awm = gameObject().getComponent<afkWManager>();
    if (landConquer) showConquered();
    for (platform::GameObject* d : eMan)
        if (!platform::list::contains(cEnemyUnitAlive, d)) platform::list::append(cEnemyUnitAlive, d);
}

// Loaded as conquered: no panel and no cue, only the state the island was won in.
void TownHallManager::showConquered() {
    for (platform::GameObject* d : eMan)
        if (d && d->activeSelf()) d->setActive(false);
    setActive(REC, false);
    setActive(BLC, true);
    if (awm) awm->loadWarrior();
}

void TownHallManager::Update() {
    if (!landConquer) {
        zoneTest();
        Attack();
        buttonAndConquest();
        retreat();
    }
    cleanup(eMan);
    cleanup(cEnemyUnitAlive);
}

void TownHallManager::AttackButton() {
    attackButtonPressed = true;
    attackInProgress = true;
}

playerControl* TownHallManager::hero() const { return player ? player->getComponent<playerControl>() : nullptr; }

void TownHallManager::zoneTest() {
    const platform::Vec3 at = transform().position();
    platform::physics::overlapSphere(at, eBase.LandRange, eBase.Player, overlaps_);
    eBase.isPlayerOnLand = !overlaps_.empty();
    platform::physics::overlapSphere(at, eBase.AttackRange, eBase.Player, overlaps_);
    eBase.isPlayerInAttackRange = !overlaps_.empty();
    player = eBase.isPlayerOnLand ? gameObject().scene().find(vocab::name::Player) : nullptr;
}

// The countdown runs only while the dispatch is on; with every defender engaged, further
// warriors all go to the first defender still in play.
void TownHallManager::Attack() {
    playerControl* h = hero();
    if (attackButtonPressed) {
        if (x > 0) x -= platform::deltaTime();
        if (x <= 0 && h && !h->aMan.empty()) {
            platform::GameObject* m = h->aMan.front();
            if (!eMan.empty()) {
                platform::GameObject* d = eMan.front();
                assign(*m, *d);
                platform::list::remove(eMan, d);
                platform::list::remove(h->aMan, m);
                x = kDispatchInterval;
            } else if (!cEnemyUnitAlive.empty()) {
                assign(*m, *cEnemyUnitAlive.front());
                platform::list::remove(h->aMan, m);
                x = kDispatchInterval;
                platform::log().info("<color=red>Took From Here</color>");
            }
        }
        if (h && h->aMan.empty()) attackButtonPressed = false;
    }
    // A warrior back in the squad while the attack goes on restarts the dispatch.
    if (h && !h->aMan.empty() && attackInProgress) attackButtonPressed = true;
}

void TownHallManager::assign(platform::GameObject& warrior, platform::GameObject& defender) {
    if (auto* move = warrior.getComponent<aMemberMove>()) move->DestinationToMove = &defender.transform();
    if (auto* agent = warrior.getComponent<platform::NavMeshAgent>()) agent->stoppingDistance = kStopNearDefender;
    if (auto* move = warrior.getComponent<aMemberMove>()) move->stoppingDistance = kStopNearDefender;
    if (auto* control = warrior.getComponent<aMemberControl>()) control->hallManager = this;
    if (auto* ai = defender.getComponent<eMemberControlAi>()) ai->pWarrior = &warrior;
}

void TownHallManager::buttonAndConquest() {
    playerControl* h = hero();
    const bool squad = h && !h->aMan.empty();
    if (eBase.isPlayerInAttackRange && !attackInProgress && squad && !landConquer) setActive(UI, true);
    if (!eBase.isPlayerInAttackRange || (attackButtonPressed && attackInProgress)) setActive(UI, false);
    if (h && h->aMan.empty() && h->aManWithPlayer.empty()) {
        attackInProgress = false;
        if (WarriorManager::instance) WarriorManager::instance->isArmyOnWar = false;
    }
    if (cEnemyUnitAlive.empty() && !landConquer) conquer();
}

// Registered one frame after the last defender left the list, so every survivor of the battle
// has run its step (and left its garrison warrior) before the count.
void TownHallManager::conquer() {
    landConquer = true;
    attackInProgress = false;
    setActive(UI, false);
    if (awm) awm->saveData();
    if (SaveAndLoadData::instance) SaveAndLoadData::instance->saveData();
    platform::startSequence(*this, openWInPanal());
}

// Applied on every frame the condition holds; the scripted move takes it up once and carries the
// hero back to his landing point.
void TownHallManager::retreat() {
    playerControl* h = hero();
    if (!h || !h->endPosition || cEnemyUnitAlive.empty() || !h->aManWithPlayer.empty()) return;
    if (platform::distance(player->transform().position(), h->endPosition->position()) <= distanceForRETREAT) return;
    if (auto* ai = player->getComponent<movePlayerAi>()) {
        if (ai->anime) ai->anime->resetTrigger(vocab::param::attack);
        ai->setEnabled(true);
        if (ai->moveP) ai->moveP->setEnabled(false);
        ai->isReched = false;
        ai->isDeboard = true;
    }
    if (GameManager::instance) setActive(GameManager::instance->RETREAT, true);
}

// Walks the list by index, removing inactive entries: the entry that moves into a removed one's
// place is examined only by the next frame's pass.
void TownHallManager::cleanup(std::vector<platform::GameObject*>& list) {
    for (size_t j = 0; j < list.size(); ++j) {
        platform::GameObject* entry = list[j];
        if (!entry || !entry->activeSelf()) platform::list::remove(list, entry);
    }
}

platform::Sequence TownHallManager::openWInPanal() {
    co_await platform::wait(1.0f);
    if (UIWinPanal && !UIWinPanal->activeSelf()) {
        if (AM::am) AM::play(AM::am->BattleVictory);
        UIWinPanal->setActive(true);
    }
    co_await platform::wait(1.5f);
    setActive(REC, false);
    setActive(BLC, true);
}
