#include "game/boat/deboardDeck.h"

#include "game/army/aMemberMove.h"
#include "game/boat/BoardDeck.h"
#include "game/boat/BoatControl.h"
#include "game/boat/BoatMove.h"
#include "game/boat/BoatSeat.h"
#include "game/boat/aMemberMoveOnBoat.h"
#include "game/boat/movePlayerAi.h"
#include "platform/core/object_list.h"
#include "platform/core/scene.h"
#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/navigation_service.h"
#include "platform/physics/collider.h"
#include "platform/timing/sequence.h"
#include "platform/ui/widgets.h"
#include "game/player/movePlayer.h"
#include "game/player/playerControl.h"
#include "game/state/vocabulary.h"

PLATFORM_REFLECT(deboardDeck) {
    t.field("AssemblyArea", &deboardDeck::AssemblyArea).required()
        .field("UI", &deboardDeck::UI).required()
        .field("isClicked", &deboardDeck::isClicked)
        .field("Boat", &deboardDeck::Boat)
        .field("Player", &deboardDeck::Player)
        .field("pControl", &deboardDeck::pControl)
        .field("col", &deboardDeck::col)
        .field("BD", &deboardDeck::BD)
        .field("UITrue", &deboardDeck::UITrue)
        .field("x", &deboardDeck::x)
        .field("boatControl", &deboardDeck::boatControl);
    t.operation("DeboardBoatButton", &deboardDeck::DeboardBoatButton).operation("delay", &deboardDeck::delay);
}

namespace {

constexpr float unloadInterval = 0.2f;  // seconds between two warriors going ashore
constexpr float showButtonAfter = 0.5f; // seconds the boat stands before the Land button shows

bool isMoving(const BoatMove* steering) { return steering && steering->direction.length() > 0.1f; }

}  // namespace

void deboardDeck::Start() {
    pControl = playerControl::instance;
    Player = gameObject().scene().find(vocab::name::Player);
    col = gameObject().getComponent<platform::Collider>();
    BD = gameObject().getComponent<BoardDeck>();
    joystick_ = gameObject().scene().findObjectOfType<platform::Joystick>();
}

void deboardDeck::Update() {
    buttonRule();
    unloading();
}

platform::GameObject* deboardDeck::hero() const {
    if (Player) return Player;
    return pControl ? &pControl->gameObject() : nullptr;
}

bool deboardDeck::boatMoves() const { return Boat && isMoving(Boat->getComponent<BoatMove>()); }

void deboardDeck::buttonRule() {
    bool heroAboard = pControl && pControl->isPlayerOnBoat;
    if (Boat && heroAboard && !pControl->isPlayerLeftBoat && !UITrue && !boardingHere()) {
        platform::invokeLater(*this, "delay", showButtonAfter);
        UITrue = true;
    }
    if (!UI) return;
    if (!heroAboard || !Boat) UI->setActive(false);
    if (boatMoves()) UI->setActive(false);
}

void deboardDeck::delay() {
    if (Boat && !isClicked && !boardingHere() && UI) UI->setActive(true);
}

// A port that boards here too: landing while its boarding still seats the squad would hand the
// same warriors back and forth for good.
bool deboardDeck::boardingHere() const { return BD && BD->isClicked; }

void deboardDeck::DeboardBoatButton() {
    if (UI) UI->setActive(false);
    // A press that comes after the boat was lost from the volume starts nothing.
    platform::GameObject* h = hero();
    if (!Boat || !pControl || !h || boardingHere()) return;
    isClicked = true;
    if (BoatMove* steering = Boat->getComponent<BoatMove>()) steering->setEnabled(false);
    pControl->isPlayerLeftBoat = true;
    h->transform().setParent(nullptr, true);
    pControl->endPosition = AssemblyArea;
    if (movePlayerAi* ai = h->getComponent<movePlayerAi>()) {
        ai->isReched = false;
        ai->isDeboard = true;
        ai->setEnabled(true);
    }
}

// The timer runs from the press until the landing is over, passengers or not.
void deboardDeck::unloading() {
    if (!isClicked) return;
    if (x > 0) x -= platform::deltaTime();
    if (x <= 0 && boatControl && pControl && !boatControl->aMan.empty()) unloadOne();
    bool passengersGone = !boatControl || boatControl->aMan.empty();
    if (Boat && passengersGone && pControl && !pControl->isPlayerOnBoat) {
        UITrue = false;
        isClicked = false;
        // A landing pressed before the boarding gave the stick back would leave it off for good.
        if (joystick_) joystick_->setEnabled(true);
    }
}

// A seat beyond reach of the island's walkable ground (the boat may berth anywhere in the volume)
// would leave the warrior standing in the sea: he steps ashore at the assembly area instead.
void deboardDeck::stepAshore(platform::GameObject& w) const {
    auto* nav = platform::Engine::current().get<platform::NavigationService>();
    if (!AssemblyArea || !nav || !w.getComponent<platform::NavMeshAgent>()) return;
    if (!nav->placeableAt(w.transform().position())) w.transform().setPosition(AssemblyArea->position());
}

// The boat's last passenger goes back to the end of the squad and navigates after the hero; his
// agent is placed on the nearest point of the island's mesh as it is enabled.
void deboardDeck::unloadOne() {
    platform::GameObject* w = boatControl->aMan.back();
    platform::list::append(pControl->aMan, w);
    boatControl->aMan.pop_back();

    platform::GameObject* q = pControl->aMan.back();
    q->transform().setParent(nullptr, true);
    // Land may come while he still walks to his seat (the stick returns before every passenger
    // sits): his seat move ends where he stands, or it would carry him out over the water.
    aMemberMoveOnBoat* seatMove = q->getComponent<aMemberMoveOnBoat>();
    if (seatMove) {
        seatMove->stopSeatMove();
        seatMove->setEnabled(false);
    }
    stepAshore(*q);
    aMemberMove* walk = q->getComponent<aMemberMove>();
    if (walk) walk->setEnabled(true);
    platform::NavMeshAgent* agent = q->getComponent<platform::NavMeshAgent>();
    if (agent) {
        agent->setEnabled(true);
        agent->isStopped = false;
    }
    platform::GameObject* h = hero();
    const movePlayer* heroWalk = h ? h->getComponent<movePlayer>() : nullptr;
    float keepAway = heroWalk ? heroWalk->maintainDistanceFromArmy : 0.0f;
    if (walk) {
        walk->DestinationToMove = h ? &h->transform() : nullptr;
        walk->stoppingDistance = keepAway;
    }
    if (agent) agent->stoppingDistance = keepAway;
    if (seatMove && seatMove->endPosition)
        if (auto* seat = seatMove->endPosition->gameObject().getComponent<BoatSeat>()) seat->isOccupied = false;
    x = unloadInterval;
}

void deboardDeck::OnTriggerStay(platform::Collider& other) {
    platform::GameObject& body = other.gameObject();
    if (!body.compareTag(vocab::tag::Boat)) return;
    if (!isMoving(body.getComponent<BoatMove>())) {
        Boat = &body;
        boatControl = body.getComponent<BoatControl>();
    } else {
        Boat = nullptr;
        boatControl = nullptr;
        UITrue = false;
    }
}

void deboardDeck::OnTriggerExit(platform::Collider& /*other*/) {
    if (!Boat) return;
    Boat = nullptr;
    UITrue = false;
}
