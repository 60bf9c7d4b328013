// The frame: look, note, choose, act. Then one action per goal; walking and sailing; presses.
#include "bot/autopilot.h"

#include <cstdio>

#include "bot/sea_router.h"
#include "game/army/WarriorManager.h"
#include "game/army/aMemberMove.h"
#include "game/army/followPlayer.h"
#include "game/army/waitingAreaUnlockPoint.h"
#include "game/boat/BoardDeck.h"
#include "game/boat/BoatControl.h"
#include "game/boat/deboardDeck.h"
#include "game/enemy/TownHallManager.h"
#include "game/enemy/coin.h"
#include "platform/core/game_object.h"
#include "game/progress/LevelManager.h"

namespace bot {

using platform::GameObject;
using platform::Vec3;

namespace {

constexpr double kPressEvery = 0.25;        // seconds between two presses
constexpr size_t kSeatsWithoutBoat = 4;     // a squad this large goes when the boat's seats are unknown
constexpr double kFollowAfterSeconds = 45;  // press Follow with whoever waits after this long
constexpr double kSettleSeconds = 6;        // a full squad whose number has not changed this long goes
constexpr double kLandWaitSeconds = 2;      // at a shore without a Land button this long, edge along
constexpr double kEdgeSeconds = 0.5;

// How close the hero walks to what he goes for.
constexpr float kAtPort = 0.8f, kAtFoe = 1.0f, kAtCoin = 0.3f, kAtUnlock = 0.5f, kAtPlate = 0.5f;
constexpr float kAttackRangeShare = 0.5f;   // of the town hall's attack range

// Sailing.
constexpr float kRouteTargetMoved = 0.5f;   // a target moved this far gets a new route
constexpr float kWaypointReached = 1.5f;
constexpr float kMoored = 2.0f;             // this near the target the boat has arrived
constexpr float kHeadway = 0.5f;            // progress that counts as making headway
constexpr double kStuckSeconds = 1.0;       // without headway this long: arrived, or re-plan
constexpr float kNearEnoughWhenStuck = 8.0f;  // stuck this near the target: against its shore

}  // namespace

Autopilot::Autopilot(int levels) : levels_(levels) {
    chronicle_.onEvent = [this](const std::string& line) {
        if (onEvent) onEvent(line);
    };
}

platform::FrameInput Autopilot::next(platform::Engine& engine, int64_t /*frame*/) {
    const EngineView view(engine, index_);
    platform::FrameInput in;
    look(view, sight_);
    chronicle_.watch(sight_);
    if (sight_.sceneLoads != sceneSeen_) sceneLoaded();
    if (!finished()) {
        const Plan plan = chooseGoal(sight_);
        if (plan.goal != Goal::NextLevel && sight_.islandPanelShown) {
            activity_ = "closing an island panel";
            press(in, sight_.islandPanelClose, "desabelThisPanal");
        }
        act(plan, view, in);
    }
    in.stick = stick_.input();
    if (onTrace && activity_ != traced_) {
        traced_ = activity_;
        char t[32];
        std::snprintf(t, sizeof t, "t=%.2f ", sight_.now);
        onTrace(t + activity_);
    }
    return in;
}

// A new scene: whatever was under way belongs to the old one.
void Autopilot::sceneLoaded() {
    sceneSeen_ = sight_.sceneLoads;
    route_.clear();
    walker_.reset();
    stick_.release();
    waitingSince_ = -1;
}

// ---- one action per goal ----

void Autopilot::act(const Plan& plan, const EngineView& view, platform::FrameInput& in) {
    const Sight& s = sight_;
    switch (plan.goal) {
    case Goal::NextLevel:
        activity_ = "level complete: Next Level";
        stick_.release();
        chronicle_.nextLevelPressed(s.level->LevelCount);
        press(in, s.nextLevelButton, "NextLevel");
        return;
    case Goal::Idle:
        stick_.release();
        return;
    case Goal::Hold:
        return;
    case Goal::WaitForStick:
        activity_ = "waiting for the stick";
        stick_.release();  // a fresh touch once the stick is given back
        walker_.reset();
        return;
    case Goal::Carried:
        activity_ = "carried";
        stick_.release();
        return;
    case Goal::SailToIsland:
    case Goal::SailHome:
        sailTo(plan, view, in);
        return;
    case Goal::Attack:
        activity_ = "Attack";
        stick_.release();
        press(in, plan.hall->UI, "AttackButton");
        return;
    case Goal::WalkToTownHall:
        walk(view, plan.hall->transform().position(), plan.hall->eBase.AttackRange * kAttackRangeShare,
             "walking to the town hall");
        return;
    case Goal::Fight:
        if (plan.foe) walk(view, plan.foe->transform().position(), kAtFoe, "fighting");
        else stick_.release();
        return;
    case Goal::PickUpCoins:
        walk(view, plan.pick->transform().position(), kAtCoin, "picking up coins");
        return;
    case Goal::Board:
        if (walk(view, plan.port->transform().position(), kAtPort, "walking to the boat") && shown(plan.port->UI))
            press(in, plan.port->UI, "boardOnBoat");
        return;
    case Goal::OpenWaitingArea:
        walk(view, plan.unlock->transform().position(), kAtUnlock, "opening a waiting area");
        return;
    case Goal::GatherSquad:
        gatherSquad(view, in);
        return;
    }
}

void Autopilot::sailTo(const Plan& plan, const EngineView& /*view*/, platform::FrameInput& in) {
    const bool toIsland = plan.goal == Goal::SailToIsland;
    if (!sail(plan.moorAt, toIsland ? "sailing to the next island" : "sailing home")) {
        arrivedAt_ = -1;
        return;
    }
    auto* deck = plan.dock->getComponent<deboardDeck>();
    if (deck && shown(deck->UI)) {
        press(in, deck->UI, "DeboardBoatButton");
        return;
    }
    // Stopped, yet no Land button for a while: outside the deck's reach. A short push towards its
    // middle, then stand still again (the button shows only for a boat at rest).
    const double now = sight_.now;
    if (arrivedAt_ < 0) arrivedAt_ = now;
    if (now - arrivedAt_ < kLandWaitSeconds) return;
    if (now - arrivedAt_ > kLandWaitSeconds + kEdgeSeconds) {
        arrivedAt_ = now;
        return;
    }
    activity_ = "edging to the deck";
    stick_.push(plan.dock->transform().position() - sight_.boat->transform().position());
}

// On the plate: Follow once the warriors stand at their slots and the boat's seats are filled, or
// the pool is spent; a crowd that never settles, or a long wait, goes with whoever is there.
void Autopilot::gatherSquad(const EngineView& view, platform::FrameInput& in) {
    const Sight& s = sight_;
    if (!walk(view, s.plate->transform().position(), kAtPlate, "walking to the follow plate")) {
        waitingSince_ = -1;
        return;
    }
    const double now = s.now;
    if (waitingSince_ < 0) waitingSince_ = now;
    const auto& waiting = s.wm->ActiveArmyMembers;
    bool allThere = true;
    for (const GameObject* w : waiting)
        if (auto* m = w->getComponent<aMemberMove>(); m && !m->isReched && m->isMoving) allThere = false;
    const size_t seats = s.boat && s.boat->Parant ? static_cast<size_t>(s.boat->Parant->childCount()) : kSeatsWithoutBoat;
    const bool full = s.wm->Position.empty() || waiting.size() >= seats;
    bool poolEmpty = true;
    for (const GameObject* w : s.wm->ArmyMembers)
        if (!w->activeSelf()) poolEmpty = false;
    if (waiting.size() != waitingCount_) {
        waitingCount_ = waiting.size();
        waitingChangedAt_ = now;
    }
    const bool settled = full && now - waitingChangedAt_ > kSettleSeconds;
    const bool ready =
        !waiting.empty() && ((allThere && (full || poolEmpty)) || settled || now - waitingSince_ > kFollowAfterSeconds);
    activity_ = "waiting for warriors (" + std::to_string(waiting.size()) + ")";
    if (ready && shown(s.plate->FollowButton)) press(in, s.plate->FollowButton, "SetPlayerPosition");
}

// ---- walking and sailing ----

bool Autopilot::walk(const EngineView& view, Vec3 target, float radius, const char* what) {
    activity_ = what;
    return walker_.step(view, sight_.hero, target, radius, stick_);
}

bool Autopilot::sail(Vec3 target, const char* what) {
    activity_ = what;
    const Vec3 at = sight_.boat->transform().position();
    const double now = sight_.now;
    if (flatDistance(routeTarget_, target) > kRouteTargetMoved || route_.empty()) {
        SeaRouteRequest r;
        r.from = at;
        r.to = {target.x, at.y, target.z};
        r.boat = &sight_.boat->transform();
        route_ = routeAcrossWater(r);
        routeTarget_ = target;
        routeNext_ = 0;
        sailProgressFrom_ = at;
        sailStuckSince_ = now;
        if (route_.empty()) route_.push_back(r.to);
    }
    while (routeNext_ + 1 < route_.size() && flatDistance(at, route_[routeNext_]) < kWaypointReached) ++routeNext_;
    const float left = flatDistance(at, target);
    // Arrived: in the deck's reach, or pressed against its shore and making no headway.
    if (left < kMoored) {
        stick_.release();
        return true;
    }
    if (flatDistance(sailProgressFrom_, at) > kHeadway) {
        sailProgressFrom_ = at;
        sailStuckSince_ = now;
    } else if (now - sailStuckSince_ > kStuckSeconds) {
        if (left < kNearEnoughWhenStuck) {
            stick_.release();
            return true;
        }
        route_.clear();  // re-plan from here
        sailStuckSince_ = now;
    }
    const Vec3 aim = route_.empty() ? target : route_[routeNext_];
    stick_.push(aim - at);
    return false;
}

// ---- presses ----

void Autopilot::press(platform::FrameInput& in, const GameObject* button, const char* operation) {
    const double now = sight_.now;
    if (now - lastPress_ < kPressEvery) return;
    lastPress_ = now;
    in.presses.push_back(button && !button->id.empty() ? button->id : operation);
}

}  // namespace bot
