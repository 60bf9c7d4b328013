/*
 * Keeps the hero's two warrior lists in step each frame, then checks for game over and picks the
 * camera state. aMan is the source: its members are added to aManWithPlayer, from which those no
 * longer following are dropped. Contact reports arrive separately and handle coin pick-up and the
 * landing-deck flag. Start must run before warriors can be returned from a full boat, as it fills
 * in Boat and wManager.
 */
#include "game/player/playerControl.h"

#include "game/army/WarriorManager.h"
#include "game/army/aMemberMove.h"
#include "game/army/waitingArea.h"
#include "game/boat/BoatControl.h"
#include "game/boat/deboardDeck.h"
#include "game/enemy/coin.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/object_list.h"
#include "platform/core/scene.h"
#include "platform/core/type_builder.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "game/player/playerHealthControl.h"
#include "game/progress/GameManager.h"
#include "game/progress/HapticFeedback.h"
#include "game/progress/LevelManager.h"
#include "game/state/AM.h"
#include "game/state/vocabulary.h"

playerControl* playerControl::instance = nullptr;

PLATFORM_REFLECT(playerControl) {
    t.field("aMan", &playerControl::aMan)
        .field("aManWithPlayer", &playerControl::aManWithPlayer)
        .field("isPlayerOnBoat", &playerControl::isPlayerOnBoat)
        .field("isPlayerLeftBoat", &playerControl::isPlayerLeftBoat)
        .field("endPosition", &playerControl::endPosition)
        .field("Boat", &playerControl::Boat)
        .field("boostedAttackDamage", &playerControl::boostedAttackDamage)
        .field("boostingArea", &playerControl::boostingArea)
        .field("Cam", &playerControl::Cam).required()
        .field("wManager", &playerControl::wManager)
        .field("Health", &playerControl::Health)
        .field("isPlayerOnDeck", &playerControl::isPlayerOnDeck);
    t.operation("cIsPOB", &playerControl::cIsPOB).operation("GameOver", &playerControl::GameOver);
}

namespace {

// A warrior without aMemberMove counts as not following and so leaves the follower list.
bool followsHero(const platform::GameObject* w) {
    const auto* move = w->getComponent<aMemberMove>();
    return move && move->followingPlayer;
}

// Removes inactive members walking by index; the index advances past a removal too, so the
// member that moves into its place waits for the next pass.
void dropInactive(std::vector<platform::GameObject*>& list) {
    // Example: with A and B inactive in [A, B, C], erasing A moves B to index 0 while i goes on to
    // 1, so C is checked and B stays for now.
    for (size_t i = 0; i < list.size(); ++i)
        if (!list[i]->activeInHierarchy()) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
}

}  // namespace

void playerControl::Awake() { instance = this; }

void playerControl::OnDestroy() {
    // A newer component may have registered already; its pointer must survive this one's
    // destruction.
    if (instance == this) instance = nullptr;
}

void playerControl::Start() {
    wManager = WarriorManager::instance;
    Boat = gameObject().scene().find(vocab::name::Boat);
    Health = gameObject().getComponent<playerHealthControl>();
}

void playerControl::Update() {
    cIsPOB();
    GameOver();
    frameCamera();
}

void playerControl::cIsPOB() {
    // Must come first: returned warriors leave aMan and stop following, so the next two steps do
    // not add them again and drop them from the followers in this same frame.
    returnUnseated();
    addSquadToFollowers();
    dropNonFollowers();
    if (!aManWithPlayer.empty()) dropInactive(aManWithPlayer);
    if (!aMan.empty()) dropInactive(aMan);
}

void playerControl::returnUnseated() {
    if (!isPlayerOnBoat || aMan.empty() || !Boat || !wManager) return;
    const auto* boat = Boat->getComponent<BoatControl>();
    // An empty seat list means the boat is full; while seats are left nobody is sent back.
    if (!boat || !boat->BoatSeattingPosition.empty()) return;
    if (wManager->Position.empty()) return;  // no free slot: the dock leaves them waiting there (BoardDeck)
    platform::GameObject* slot = wManager->Position.front();
    // The loop removes each warrior from aMan, so it walks a copy.
    for (platform::GameObject* w : platform::list::copy(aMan)) {
        platform::list::append(wManager->ActiveArmyMembers, w);
        auto* move = w->getComponent<aMemberMove>();
        if (move) move->DestinationToMove = &slot->transform();
        if (auto* area = slot->getComponent<waitingArea>()) area->isOccupied = true;
        if (move) move->stoppingDistance = 0;
        if (auto* agent = w->getComponent<platform::NavMeshAgent>()) agent->stoppingDistance = 0;
        if (move) move->followingPlayer = false;
        platform::list::remove(aMan, w);
    }
}

void playerControl::addSquadToFollowers() {
    for (platform::GameObject* w : aMan)
        if (!platform::list::contains(aManWithPlayer, w)) platform::list::append(aManWithPlayer, w);
}

// Every occurrence of a warrior who no longer follows goes; the rest keep their order.
void playerControl::dropNonFollowers() { 
    std::erase_if(aManWithPlayer, [](const platform::GameObject* w) { return !followsHero(w); });
}

void playerControl::GameOver() {
    // Zero hit points already count as gone, and the flag is only raised here, not lowered.
    if (!Health || Health->health.HP > 0) return;
    if (GameManager::instance) GameManager::instance->GameOver = true;
}

void playerControl::frameCamera() {
    if (!Cam) return;
    Cam->play(isPlayerOnBoat ? vocab::cam::Boat : vocab::cam::Player);
}

void playerControl::OnTriggerEnter(platform::Collider& other) {
    platform::GameObject& body = other.gameObject();
    if (!body.compareTag(vocab::tag::coin) || !body.activeInHierarchy()) return;
    // A second collider of the hero entering in the same step must not credit it again.
    if (!other.isActiveAndEnabled()) return;
    auto* drop = body.getComponent<coin>();
    // A body tagged as a coin but without the component gives no sound and no credit.
    if (!drop) return;
    if (AM::am) AM::play(AM::am->CC);
    // The balance grows before saveCoin is called below, so this coin is in it by then.
    if (GameManager::instance) GameManager::instance->maxCoin += static_cast<float>(drop->coinValue);
    HapticFeedback::Vibrate(UIFeedbackType::ImpactHeavy);
    drop->PE();
    if (LevelManager::Instance) LevelManager::Instance->saveCoin();
}

void playerControl::OnTriggerStay(platform::Collider& other) {
    if (other.gameObject().getComponent<deboardDeck>()) isPlayerOnDeck = true;
}

// If the hero still stands on a deck, its next stay report raises the flag again.
void playerControl::OnTriggerExit(platform::Collider&) { isPlayerOnDeck = false; }
