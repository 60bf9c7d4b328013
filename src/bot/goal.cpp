#include "bot/goal.h"

#include <limits>

#include "game/army/waitingAreaUnlockPoint.h"
#include "game/boat/BoardDeck.h"
#include "game/boat/BoatControl.h"
#include "game/boat/deboardDeck.h"
#include "game/enemy/TownHallManager.h"
#include "game/enemy/coin.h"
#include "game/enemy/eMemberHealthControl.h"
#include "game/player/playerControl.h"
#include "game/progress/SaveAndLoadData.h"

namespace bot {

using platform::GameObject;

namespace {

Plan sea(const Sight& s) {
    if (!s.boat) return {Goal::Hold};
    const bool carrying = !s.boat->aMan.empty() || !s.pc->aMan.empty();
    Plan p;
    if (const TownHallManager* hall = s.nextHall(); carrying && hall) {
        const deboardDeck* deck = s.deckFor(hall);
        if (!deck) return {Goal::Hold};
        p.goal = Goal::SailToIsland;
        p.dock = &deck->gameObject();
        // Past the deck, at the landing point ashore, so the boat stops against the shore: its
        // passengers are set down on the island's ground only from seats close to it.
        p.moorAt = deck->AssemblyArea ? deck->AssemblyArea->position() : deck->transform().position();
    } else if (s.homePort) {
        p.goal = Goal::SailHome;
        p.dock = &s.homePort->gameObject();
        p.moorAt = p.dock->transform().position();
    } else {
        p.goal = Goal::Hold;
    }
    return p;
}

Plan board(const Sight& s) {
    Plan p;
    p.port = s.portWithBoat();
    p.goal = p.port ? Goal::Board : Goal::Hold;
    return p;
}

const GameObject* nearestStanding(const TownHallManager& hall, platform::Vec3 from) {
    const GameObject* foe = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const GameObject* d : hall.cEnemyUnitAlive) {
        if (!d->activeInHierarchy()) continue;
        auto* hc = d->getComponent<eMemberHealthControl>();
        if (hc && hc->health.HP <= 0) continue;
        float dist = flatDistance(d->transform().position(), from);
        if (dist < best) best = dist, foe = d;
    }
    return foe;
}

// An enemy island: the town hall and the fight while it stands and warriors are with the hero,
// then the coins it left, then the boat.
Plan enemyIsland(const Sight& s, const TownHallManager& here) {
    Plan p;
    p.hall = &here;
    const bool hasWarriors = !s.pc->aMan.empty() || !s.pc->aManWithPlayer.empty();
    if (!here.landConquer && hasWarriors) {
        if (here.attackInProgress) {
            p.goal = Goal::Fight;
            p.foe = nearestStanding(here, s.hero);
        } else {
            p.goal = shown(here.UI) ? Goal::Attack : Goal::WalkToTownHall;
        }
        return p;
    }
    float best = kCoinReach;
    for (const coin* c : s.coins)
        if (float d = flatDistance(c->transform().position(), s.hero); d < best) best = d, p.pick = c;
    if (p.pick && here.landConquer) {
        p.goal = Goal::PickUpCoins;
        return p;
    }
    return board(s);
}

// A waiting area to open: locked, priced, in play, and paid for by the balance (or, with the hero
// already at it, by whatever he has: the price is paid coin by coin).
const waitingAreaUnlockPoint* affordableUnlock(const Sight& s) {
    if (!s.save) return nullptr;
    for (const waitingAreaUnlockPoint* u : s.save->waitingAreas) {
        if (!u || !u->isLocked || u->coinNeedToUnlock <= 0 || !u->gameObject().activeInHierarchy()) continue;
        if (s.balance < u->coinNeedToUnlock && !(u->isPlayerNear && s.balance >= 1)) continue;
        return u;
    }
    return nullptr;
}

Plan home(const Sight& s) {
    if (!s.pc->aMan.empty()) return board(s);
    Plan p;
    if ((p.unlock = affordableUnlock(s))) {
        p.goal = Goal::OpenWaitingArea;
        return p;
    }
    p.goal = s.plate && s.wm ? Goal::GatherSquad : Goal::Idle;
    return p;
}

}  // namespace

Plan chooseGoal(const Sight& s) {
    if (s.levelComplete) return {Goal::NextLevel};
    if (!s.pc) return {Goal::Idle};
    if (!s.stickGiven) return {Goal::WaitForStick};
    if (s.pc->isPlayerOnBoat) return sea(s);
    if (!s.heroFree) return {Goal::Carried};
    if (const TownHallManager* here = s.hallHere()) return enemyIsland(s, *here);
    return home(s);
}

}  // namespace bot
