// Index: the view of the scene; events; the frame (decide); on land; on the boat; walking and
// sailing; presses.
#include "app/autopilot/autopilot.h"

#include <chrono>
#include <cstdio>
#include <cmath>
#include <limits>

#include "app/autopilot/sea_router.h"
#include "army/WarriorManager.h"
#include "army/aMemberMove.h"
#include "army/followPlayer.h"
#include "army/waitingAreaUnlockPoint.h"
#include "boat/BoardDeck.h"
#include "boat/BoatControl.h"
#include "boat/deboardDeck.h"
#include "enemy/TownHallManager.h"
#include "enemy/UIWinPanal.h"
#include "enemy/coin.h"
#include "enemy/eMemberHealthControl.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "platform/ui/widgets.h"
#include "player/movePlayer.h"
#include "player/playerControl.h"
#include "progress/GameManager.h"
#include "progress/LevelManager.h"
#include "progress/SaveAndLoadData.h"
#include "state/number_format.h"

namespace app::autopilot {

using platform::GameObject;
using platform::Vec3;

namespace {

double wallNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool shown(const GameObject* o) { return o && o->activeInHierarchy(); }

// The button on `o` or below it bound to `operation`.
const GameObject* buttonUnder(const GameObject* o, const char* operation) {
    if (!o) return nullptr;
    if (auto* b = o->getComponent<platform::Button>(); b && b->operation == operation) return o;
    for (platform::Transform* ch : o->transform().children())
        if (const GameObject* g = buttonUnder(&ch->gameObject(), operation)) return g;
    return nullptr;
}

template <class T>
T* nearest(const std::vector<T*>& list, Vec3 p) {
    T* best = nullptr;
    float bestD = std::numeric_limits<float>::max();
    for (T* t : list) {
        float d = flatDistance(t->transform().position(), p);
        if (d < bestD) bestD = d, best = t;
    }
    return best;
}

constexpr float kFollowAfterSeconds = 45;   // press Follow with whoever waits after this long
constexpr float kPressEvery = 0.25f;        // seconds between two presses of the same kind
constexpr float kCoinReach = 30;            // coins farther than this from the hero are left
constexpr double kLandWaitSeconds = 2;      // at a shore without a Land button this long, edge along
constexpr double kEdgeSeconds = 0.5;
constexpr double kHaulSeconds = 2;          // a pause in the coins that ends one haul
constexpr double kLoadSettleSeconds = 1;    // a new scene's balance is its stored one by then
constexpr double kSettleSeconds = 6;        // a full squad whose number has not changed this long goes

}  // namespace

// ---- the view of the scene ----

struct Autopilot::View {
    playerControl* pc = nullptr;
    movePlayer* mover = nullptr;
    platform::Joystick* joystick = nullptr;
    WarriorManager* wm = nullptr;
    BoatControl* boat = nullptr;
    followPlayer* plate = nullptr;
    std::vector<TownHallManager*> halls;       // in save order (town hall 1 to 4)
    std::vector<deboardDeck*> landingDecks;    // enemy shores
    BoardDeck* homePort = nullptr;
    std::vector<BoardDeck*> ports;             // every deck the hero can board at
    Vec3 hero{};
    bool heroFree = false;                     // the stick moves the hero now

    TownHallManager* nextHall() const {
        for (TownHallManager* h : halls)
            if (!h->landConquer) return h;
        return nullptr;
    }
    // The town hall whose island the hero stands on, or null (home, or at sea).
    TownHallManager* hallHere() const {
        TownHallManager* best = nullptr;
        float bestD = std::numeric_limits<float>::max();
        for (TownHallManager* h : halls) {
            float d = flatDistance(h->transform().position(), hero);
            if (d <= h->eBase.LandRange + 6 && d < bestD) bestD = d, best = h;
        }
        return best;
    }
    deboardDeck* deckFor(const TownHallManager* h) const {
        return h ? nearest(landingDecks, h->transform().position()) : nullptr;
    }
};

void readViewImpl(platform::Engine& engine, SceneIndex& index, Autopilot::View& v);

Autopilot::Autopilot(int levels) : levels_(levels), levelStartWall_(wallNow()) {}

// ---- the frame ----

platform::FrameInput Autopilot::next(platform::Engine& engine, int64_t /*frame*/) {
    platform::FrameInput in;
    View v;
    readViewImpl(engine, index_, v);
    watchEvents(engine, v);
    if (!finished()) decide(engine, v, in);
    in.stick = stick_.input();
    if (onTrace && activity_ != traced_) {
        traced_ = activity_;
        char t[32];
        std::snprintf(t, sizeof t, "t=%.2f ", engine.time().time);
        onTrace(t + activity_);
    }
    return in;
}

void Autopilot::decide(platform::Engine& engine, View& v, platform::FrameInput& in) {
    LevelManager* lm = LevelManager::Instance;
    if (lm && shown(lm->WinPanal)) {
        activity_ = "level complete: Next Level";
        stick_.release();
        if (nextPressedAt_ < 0) nextPressedAt_ = lm->LevelCount;
        press(in, buttonUnder(lm->WinPanal, "NextLevel"), "NextLevel");
        return;
    }
    for (UIWinPanal* panel : index_.active<UIWinPanal>(engine))
        if (shown(&panel->gameObject())) {
            activity_ = "closing an island panel";
            press(in, buttonUnder(&panel->gameObject(), "desabelThisPanal"), "desabelThisPanal");
            break;
        }
    if (!v.pc) {
        stick_.release();
        return;
    }
    if (!v.joystick || !v.joystick->isActiveAndEnabled()) {
        activity_ = "waiting for the stick";
        stick_.release();  // a fresh touch once the stick is given back
        walker_.reset();
        return;
    }
    if (v.pc->isPlayerOnBoat) onBoat(engine, v, in);
    else if (!v.heroFree) {
        activity_ = "carried";
        stick_.release();
    } else onLand(engine, v, in);
}

// ---- on land ----

void Autopilot::onLand(platform::Engine& engine, View& v, platform::FrameInput& in) {
    playerControl& pc = *v.pc;
    TownHallManager* here = v.hallHere();
    auto boardAt = [&](BoardDeck* port) {
        if (!port) return;
        if (walk(engine, v, port->transform().position(), 0.8f, "walking to the boat") && shown(port->UI))
            press(in, port->UI, "boardOnBoat");
    };
    auto portWithBoat = [&]() -> BoardDeck* {
        for (BoardDeck* p : v.ports)
            if (p->isBoatAtPort) return p;
        return v.boat ? nearest(v.ports, v.boat->transform().position()) : nullptr;
    };

    if (here) {
        // Coins on this island first when nothing is being fought for, then the fight, then home.
        bool hasWarriors = !pc.aMan.empty() || !pc.aManWithPlayer.empty();
        if (!here->landConquer && hasWarriors) {
            if (!here->attackInProgress) {
                if (shown(here->UI)) {
                    activity_ = "Attack";
                    stick_.release();
                    press(in, here->UI, "AttackButton");
                } else {
                    walk(engine, v, here->transform().position(), here->eBase.AttackRange * 0.5f, "walking to the town hall");
                }
                return;
            }
            // Fight beside the squad: stand at the nearest living defender.
            GameObject* foe = nullptr;
            float best = std::numeric_limits<float>::max();
            for (GameObject* d : here->cEnemyUnitAlive) {
                if (!d->activeInHierarchy()) continue;
                auto* hc = d->getComponent<eMemberHealthControl>();
                if (hc && hc->health.HP <= 0) continue;
                float dist = flatDistance(d->transform().position(), v.hero);
                if (dist < best) best = dist, foe = d;
            }
            if (foe) walk(engine, v, foe->transform().position(), 1.0f, "fighting");
            else stick_.release();
            return;
        }
        // Won (or lost every warrior): pick up what lies here, then back to the boat.
        coin* pick = nullptr;
        float best = kCoinReach;
        for (coin* c : index_.active<coin>(engine)) {
            if (!c->GFX || !c->GFX->activeInHierarchy()) continue;
            auto* col = c->gameObject().getComponent<platform::Collider>();
            if (!col || !col->isActiveAndEnabled()) continue;
            float d = flatDistance(c->transform().position(), v.hero);
            if (d < best) best = d, pick = c;
        }
        if (pick && here->landConquer) {
            walk(engine, v, pick->transform().position(), 0.3f, "picking up coins");
            return;
        }
        boardAt(portWithBoat());
        return;
    }

    // Home island: spend, then gather and go.
    if (!pc.aMan.empty()) {
        boardAt(portWithBoat());
        return;
    }
    float balance = GameManager::instance ? GameManager::instance->maxCoin : 0;
    if (SaveAndLoadData::instance)
        for (waitingAreaUnlockPoint* u : SaveAndLoadData::instance->waitingAreas) {
            if (!u || !u->isLocked || u->coinNeedToUnlock <= 0 || !u->gameObject().activeInHierarchy()) continue;
            if (balance < u->coinNeedToUnlock && !(u->isPlayerNear && balance >= 1)) continue;
            walk(engine, v, u->transform().position(), 0.5f, "opening a waiting area");
            return;
        }
    if (!v.plate || !v.wm) {
        stick_.release();
        return;
    }
    if (!walk(engine, v, v.plate->transform().position(), 0.5f, "walking to the follow plate")) {
        waitingSince_ = -1;
        return;
    }
    const double now = engine.time().time;
    if (waitingSince_ < 0) waitingSince_ = now;
    const auto& waiting = v.wm->ActiveArmyMembers;
    bool allThere = true;
    for (GameObject* w : waiting)
        if (auto* m = w->getComponent<aMemberMove>(); m && !m->isReched && m->isMoving) allThere = false;
    size_t seats = v.boat ? v.boat->Parant ? static_cast<size_t>(v.boat->Parant->childCount()) : 4 : 4;
    bool full = v.wm->Position.empty() || waiting.size() >= seats;
    bool poolEmpty = true;
    for (GameObject* w : v.wm->ArmyMembers)
        if (!w->activeSelf()) poolEmpty = false;
    // Warriors jostling at a crowded slot may never settle: after a while, whoever waits goes.
    if (waiting.size() != waitingCount_) {
        waitingCount_ = waiting.size();
        waitingChangedAt_ = now;
    }
    bool settled = full && now - waitingChangedAt_ > kSettleSeconds;
    bool ready = !waiting.empty() && ((allThere && (full || poolEmpty)) || settled || now - waitingSince_ > kFollowAfterSeconds);
    activity_ = "waiting for warriors (" + std::to_string(waiting.size()) + ")";
    if (ready && shown(v.plate->FollowButton)) press(in, v.plate->FollowButton, "SetPlayerPosition");
}

// ---- on the boat ----

void Autopilot::onBoat(platform::Engine& engine, View& v, platform::FrameInput& in) {
    if (!v.boat) return;
    bool carrying = !v.boat->aMan.empty() || !v.pc->aMan.empty();
    TownHallManager* hall = v.nextHall();
    GameObject* deckObject = nullptr;
    Vec3 target;
    if (carrying && hall) {
        deboardDeck* d = v.deckFor(hall);
        if (!d) return;
        deckObject = &d->gameObject();
        // Aim past the deck at the landing point ashore, so the boat stops against the shore: its
        // passengers are set down on the island's ground only from seats close to it.
        target = d->AssemblyArea ? d->AssemblyArea->position() : d->transform().position();
    } else if (v.homePort) {
        deckObject = &v.homePort->gameObject();
        target = deckObject->transform().position();
    } else {
        return;
    }
    auto* deck = deckObject->getComponent<deboardDeck>();
    const double now = engine.time().time;
    if (!sail(engine, v, target, carrying ? "sailing to the next island" : "sailing home")) {
        arrivedAt_ = -1;
        return;
    }
    if (deck && shown(deck->UI)) {
        press(in, deck->UI, "DeboardBoatButton");
        return;
    }
    // Stopped, yet no Land button for a while: outside the deck's reach. A short push towards its
    // middle, then stand still again (the button shows only for a boat at rest).
    if (arrivedAt_ < 0) arrivedAt_ = now;
    if (now - arrivedAt_ < kLandWaitSeconds) return;
    if (now - arrivedAt_ > kLandWaitSeconds + kEdgeSeconds) {
        arrivedAt_ = now;
        return;
    }
    activity_ = "edging to the deck";
    stick_.push(deckObject->transform().position() - v.boat->transform().position());
}

// ---- walking and sailing ----

bool Autopilot::walk(platform::Engine& engine, View& v, Vec3 target, float radius, const char* what) {
    activity_ = what;
    return walker_.step(engine, v.hero, target, radius, stick_);
}

bool Autopilot::sail(platform::Engine& engine, View& v, Vec3 target, const char* what) {
    activity_ = what;
    Vec3 at = v.boat->transform().position();
    const double now = engine.time().time;
    if (flatDistance(routeTarget_, target) > 0.5f || route_.empty()) {
        SeaRouteRequest r;
        r.from = at;
        r.to = {target.x, at.y, target.z};
        r.boat = &v.boat->transform();
        route_ = routeAcrossWater(r);
        routeTarget_ = target;
        routeNext_ = 0;
        sailProgressFrom_ = at;
        sailStuckSince_ = now;
        if (route_.empty()) route_.push_back(r.to);
    }
    while (routeNext_ + 1 < route_.size() && flatDistance(at, route_[routeNext_]) < 1.5f) ++routeNext_;
    float left = flatDistance(at, target);
    // Arrived: in the deck's reach, or pressed against its shore and making no headway.
    if (left < 2.0f) {
        stick_.release();
        return true;
    }
    if (flatDistance(sailProgressFrom_, at) > 0.5f) {
        sailProgressFrom_ = at;
        sailStuckSince_ = now;
    } else if (now - sailStuckSince_ > 1.0) {
        if (left < 8.0f) {
            stick_.release();
            return true;
        }
        route_.clear();  // re-plan from here
        sailStuckSince_ = now;
    }
    Vec3 aim = route_.empty() ? target : route_[routeNext_];
    stick_.push(aim - at);
    return false;
}

// ---- presses and events ----

void Autopilot::press(platform::FrameInput& in, const GameObject* button, const char* operation) {
    const double now = platform::Engine::current().time().time;
    if (now - lastPress_ < kPressEvery) return;
    lastPress_ = now;
    in.presses.push_back(button && !button->id.empty() ? button->id : operation);
}

void Autopilot::event(const std::string& line) {
    if (onEvent) onEvent(line);
}

void Autopilot::watchEvents(platform::Engine& engine, View& v) {
    LevelManager* lm = LevelManager::Instance;
    // Next Level stores the next level number at once; the level counts as won from then on.
    if (lm && nextPressedAt_ >= 0 && lm->LevelCount > nextPressedAt_) {
        LevelResult r{nextPressedAt_, engine.time().time - levelStartSim_, wallNow() - levelStartWall_};
        results_.push_back(r);
        nextPressedAt_ = -1;
        char line[96];
        std::snprintf(line, sizeof line, "level %d won in %.1f s simulated", r.levelCount + 1, r.simulatedSeconds);
        event(line);
        levelStartSim_ = engine.time().time;
        levelStartWall_ = wallNow();
    }
    if (engine.sceneLoads() != sceneSeen_) {
        sceneSeen_ = engine.sceneLoads();
        conquered_.assign(v.halls.size(), false);
        for (size_t i = 0; i < v.halls.size(); ++i) conquered_[i] = v.halls[i]->landConquer;
        levelPanelSeen_ = false;
        route_.clear();
        walker_.reset();
        stick_.release();
        waitingSince_ = -1;
        coinsSeen_ = -1;
        coinsGained_ = 0;
        sceneLoadedAt_ = engine.time().time;
    }
    for (size_t i = 0; i < v.halls.size() && i < conquered_.size(); ++i)
        if (v.halls[i]->landConquer && !conquered_[i]) {
            conquered_[i] = true;
            event("island " + std::to_string(i + 1) + " conquered");
        }
    // Coins come one by one as the hero walks over them: one line for each haul, once the balance
    // has stopped rising for a moment (or the level is over).
    const double now = engine.time().time;
    const bool levelOver = lm && shown(lm->WinPanal);
    // From the level's end until the next scene has loaded its balance, it moves by resets and loads only.
    if (GameManager* gm = GameManager::instance; gm && (levelPanelSeen_ || now - sceneLoadedAt_ < kLoadSettleSeconds)) {
        coinsSeen_ = -1;
    } else if (gm) {
        if (coinsSeen_ >= 0 && gm->maxCoin > coinsSeen_ + 0.5f) {
            coinsGained_ += gm->maxCoin - coinsSeen_;
            coinsRoseAt_ = now;
        }
        coinsSeen_ = gm->maxCoin;
        if (coinsGained_ > 0.5f && (now - coinsRoseAt_ > kHaulSeconds || levelOver)) {
            event("coins +" + numberformat::N0(coinsGained_) + ", balance " + numberformat::N0(gm->maxCoin));
            coinsGained_ = 0;
        }
    }
    if (levelOver && !levelPanelSeen_) {
        levelPanelSeen_ = true;
        event("level complete");
    }
}

void readViewImpl(platform::Engine& engine, SceneIndex& index, Autopilot::View& v) {
    platform::Scene& s = engine.scene();
    v.pc = playerControl::instance;
    if (v.pc) {
        v.hero = v.pc->transform().position();
        v.mover = v.pc->gameObject().getComponent<movePlayer>();
        v.heroFree = v.mover && v.mover->isActiveAndEnabled() && v.mover->isMove;
        if (v.mover) v.joystick = v.mover->Joystick;
    }
    if (!v.joystick) v.joystick = index.first<platform::Joystick>(engine);
    v.wm = WarriorManager::instance;
    v.boat = BoatControl::instance ? BoatControl::instance : index.first<BoatControl>(engine);
    v.plate = index.first<followPlayer>(engine);
    if (SaveAndLoadData::instance)
        for (TownHallManager* h : SaveAndLoadData::instance->thm)
            if (h) v.halls.push_back(h);
    if (v.halls.empty()) v.halls = s.findObjectsOfType<TownHallManager>(true);
    v.ports = index.active<BoardDeck>(engine);
    if (v.plate) v.homePort = nearest(v.ports, v.plate->transform().position());
    for (deboardDeck* d : index.active<deboardDeck>(engine))
        if (!v.homePort || &d->gameObject() != &v.homePort->gameObject()) v.landingDecks.push_back(d);
}

}  // namespace app::autopilot
