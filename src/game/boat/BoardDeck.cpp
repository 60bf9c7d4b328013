#include "game/boat/BoardDeck.h"

#include "game/army/WarriorManager.h"
#include "game/army/aMemberMove.h"
#include "game/boat/BoatControl.h"
#include "game/boat/BoatSeat.h"
#include "game/boat/aMemberMoveOnBoat.h"
#include "game/boat/deboardDeck.h"
#include "game/boat/movePlayerAi.h"
#include "platform/core/engine.h"
#include "platform/core/object_list.h"
#include "platform/core/scene.h"
#include "platform/core/type_builder.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/ui/widgets.h"
#include "game/player/movePlayer.h"
#include "game/player/playerControl.h"
#include "game/state/vocabulary.h"

PLATFORM_REFLECT(BoardDeck) {
    t.field("isBoatAtPort", &BoardDeck::isBoatAtPort)
        .field("isPlayerOnPort", &BoardDeck::isPlayerOnPort)
        .field("UI", &BoardDeck::UI).required()
        .field("Boat", &BoardDeck::Boat)
        .field("pControl", &BoardDeck::pControl)
        .field("joystick", &BoardDeck::joystick)
        .field("col", &BoardDeck::col)
        .field("DD", &BoardDeck::DD)
        .field("UITrue", &BoardDeck::UITrue)
        .field("isClicked", &BoardDeck::isClicked)
        .field("x", &BoardDeck::x);
    t.operation("boardOnBoat", &BoardDeck::boardOnBoat);
}

namespace {

constexpr float transferInterval = 0.2f;  // seconds between two warriors going aboard

bool standsStill(const movePlayer* hero) { return !hero || hero->direction.length() <= 0.1f; }

}  // namespace

void BoardDeck::Start() {
    pControl = playerControl::instance;
    joystick = gameObject().scene().findObjectOfType<platform::Joystick>();
    col = gameObject().getComponent<platform::Collider>();
    DD = gameObject().getComponent<deboardDeck>();
}

void BoardDeck::Update() {
    buttonRule();
    transfer();
    joystickRule();
}

void BoardDeck::buttonRule() {
    bool heroAboard = pControl && pControl->isPlayerOnBoat;
    if (isPlayerOnPort && !heroAboard) {
        if (!isClicked && isBoatAtPort && !UITrue && !landingHere()) delay();
    } else if (UI) {
        UI->setActive(false);
    }
}

// A deck that lands here too: boarding while its landing still unloads would hand the same
// warriors back and forth for good.
bool BoardDeck::landingHere() const { return DD && DD->isClicked; }

void BoardDeck::delay() {
    if (UI) UI->setActive(true);
}

void BoardDeck::boardOnBoat() {
    if (UI) UI->setActive(false);
    // The button can outlive the boat's stay at the port; a press then starts nothing.
    if (!Boat || !pControl || landingHere()) return;
    isClicked = true;
    if (joystick) joystick->setEnabled(false);
    movePlayerAi* ai = pControl->gameObject().getComponent<movePlayerAi>();
    if (ai) ai->setEnabled(true);
    pControl->Boat = &Boat->gameObject();
    pControl->endPosition = Boat->DriverPosition;
    if (ai) {
        ai->isDeboard = false;
        ai->isReched = false;
    }
}

void BoardDeck::transfer() {
    if (isClicked && Boat && pControl && !Boat->BoatSeattingPosition.empty() && !pControl->aMan.empty()) {
        if (x > 0) x -= platform::deltaTime();
        if (x <= 0) transferOne();
    }
    if (isClicked && pControl && pControl->isPlayerOnBoat && !pControl->aMan.empty()) leaveUnseated();
    if (isClicked && pControl && pControl->isPlayerOnBoat && pControl->aMan.empty()) isClicked = false;
}

// The boat is full and the hero aboard. With a free waiting slot the squad upkeep sends the rest
// home to it; with none they would stay in the squad and keep the boarding (and the stick) from
// ever ending. They wait at the port instead, as waiting warriors: the warrior manager gives them a
// slot when one frees, and the next Follow calls them like any other.
void BoardDeck::leaveUnseated() {
    if (!Boat || !Boat->BoatSeattingPosition.empty()) return;
    WarriorManager* wm = WarriorManager::instance;
    if (wm && !wm->Position.empty()) return;
    const movePlayer* heroWalk = pControl->gameObject().getComponent<movePlayer>();
    const float keepAway = heroWalk ? heroWalk->maintainDistanceFromArmy : 0.0f;
    for (platform::GameObject* w : platform::list::copy(pControl->aMan)) {
        if (wm) platform::list::append(wm->ActiveArmyMembers, w);
        if (auto* walk = w->getComponent<aMemberMove>()) {
            walk->DestinationToMove = &transform();
            walk->stoppingDistance = keepAway;
            walk->followingPlayer = false;
        }
        if (auto* agent = w->getComponent<platform::NavMeshAgent>()) agent->stoppingDistance = keepAway;
        platform::list::remove(pControl->aMan, w);
    }
}

// The squad's last member goes to the last free seat. The seat stays in the free list until the
// boat's next frame; the next transfer is 0.2 s away.
void BoardDeck::transferOne() {
    namespace list = platform::list;
    platform::GameObject* w = pControl->aMan.back();
    if (!list::contains(Boat->aMan, w)) list::append(Boat->aMan, w);
    pControl->aMan.pop_back();

    platform::GameObject* p = Boat->aMan.back();
    if (auto* agent = p->getComponent<platform::NavMeshAgent>()) {
        agent->isStopped = true;
        agent->setEnabled(false);
    }
    if (auto* walk = p->getComponent<aMemberMove>()) walk->setEnabled(false);
    aMemberMoveOnBoat* seatMove = p->getComponent<aMemberMoveOnBoat>();
    if (seatMove) seatMove->setEnabled(true);
    p->transform().setParent(&Boat->transform(), true);

    platform::Transform* seat = Boat->BoatSeattingPosition.back();
    if (auto* s = seat->gameObject().getComponent<BoatSeat>()) s->isOccupied = true;
    if (seatMove) {
        seatMove->endPosition = seat;
        seatMove->moveToBoat();
    }
    x = transferInterval;
}

void BoardDeck::joystickRule() {
    if (!joystick) return;
    if (Boat && pControl && Boat->aMan.size() == pControl->aManWithPlayer.size()) {
        bool allSeated = platform::list::all(Boat->aMan, [](platform::GameObject* p) {
            const aMemberMoveOnBoat* m = p->getComponent<aMemberMoveOnBoat>();
            return m && m->isReachedDestination;
        });
        joystick->setEnabled(allSeated);
    } else if (pControl && pControl->isPlayerOnBoat && pControl->aManWithPlayer.empty()) {
        joystick->setEnabled(true);
    }
}

void BoardDeck::OnTriggerStay(platform::Collider& other) {
    platform::GameObject& body = other.gameObject();
    if (body.compareTag(vocab::tag::Player)) {
        if (standsStill(body.getComponent<movePlayer>())) {
            isPlayerOnPort = true;
            pControl = body.getComponent<playerControl>();
        } else {
            pControl = nullptr;
            isPlayerOnPort = false;
        }
    }
    if (body.compareTag(vocab::tag::Boat) && !isBoatAtPort) {
        isBoatAtPort = true;
        Boat = body.getComponent<BoatControl>();
    }
}

void BoardDeck::OnTriggerExit(platform::Collider& /*other*/) {
    isPlayerOnPort = false;
    if (isBoatAtPort) {
        Boat = nullptr;
        isBoatAtPort = false;
    }
}
