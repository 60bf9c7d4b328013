/*
 * Moves warriors from the waiting list to the hero's own list and tracks whether the army is at
 * war. SetPlayerPosition only raises a flag; aMTPL, run from Update, then hands the warriors over
 * and lowers it once none wait and the hero is off the boat. Waiting warriors without a slot are
 * given one at the end of each update. The slots' isOccupied flags are shared state, set when a
 * slot is assigned here and cleared on hand-over.
 */
#include "game/army/WarriorManager.h"

#include <algorithm>

#include "game/army/aMemberMove.h"
#include "game/army/waitingArea.h"
#include "game/guidance/TutorialManager.h"
#include "platform/core/game_object.h"
#include "platform/core/object_list.h"
#include "platform/core/scene.h"
#include "platform/core/type_builder.h"
#include "platform/nav/nav_mesh_agent.h"
#include "game/player/movePlayer.h"
#include "game/player/playerControl.h"

WarriorManager* WarriorManager::instance = nullptr;

PLATFORM_REFLECT(WarriorManager) {
    t.field("Position", &WarriorManager::Position)
        .field("ArmyMembers", &WarriorManager::ArmyMembers)
        .field("ActiveArmyMembers", &WarriorManager::ActiveArmyMembers)
        .field("Player", &WarriorManager::Player).required()
        .field("isArmyOnWar", &WarriorManager::isArmyOnWar)
        .field("movePlayer", &WarriorManager::movePlayer)
        .field("playerController", &WarriorManager::playerController)
        .field("amwp", &WarriorManager::amwp)
        .field("followPlayerStart", &WarriorManager::followPlayerStart);
    t.operation("SetPlayerPosition", &WarriorManager::SetPlayerPosition)
        .operation("aMTPL", &WarriorManager::aMTPL);
}

void WarriorManager::Awake() { instance = this; }

// A newer manager may have taken the pointer already; only the current holder clears it.
void WarriorManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void WarriorManager::Start() {
    if (!Player) return;
    // The member `movePlayer` hides the class of the same name, hence the leading `::`.
    movePlayer = Player->gameObject().getComponent<::movePlayer>();
    playerController = Player->gameObject().getComponent<playerControl>();
}

// Hand-over comes before placing, so slots freed by departing warriors can be filled in the same
// frame.
void WarriorManager::Update() {
    deactivatePool();
    onClickBoard();
    aMTPL();
    placeWaitingWithoutSlot();
}

void WarriorManager::SetPlayerPosition() {
    followPlayerStart = true;
    if (auto* guide = gameObject().scene().findObjectOfType<TutorialManager>()) {
        guide->calledOnce = true;
        guide->win = false;
    }
}

void WarriorManager::deactivatePool() {
    for (platform::GameObject* w : ArmyMembers)
        if (w && w->activeSelf()) w->setActive(false);
}

// `amwp` remembers that the hero had followers, so war ends when the last one is lost, not before
// the first has joined. Two followers set it; once the list is empty during war, both flags drop.
void WarriorManager::onClickBoard() {
    if (!playerController) return;
    const bool noFollowers = playerController->aManWithPlayer.empty();
    if (amwp && isArmyOnWar && noFollowers) amwp = isArmyOnWar = false;
    if (!noFollowers) amwp = true;
}

void WarriorManager::aMTPL() {
    playerControl* hero = playerControl::instance;
    if (followPlayerStart && !ActiveArmyMembers.empty() && hero) {
        // handOver removes from ActiveArmyMembers, so the loop runs over a copy.
        for (platform::GameObject* w : platform::list::copy(ActiveArmyMembers)) {
            if (platform::list::contains(hero->aMan, w)) continue;
            handOver(*w);
        }
    }
    const bool onBoat = hero && hero->isPlayerOnBoat;
    // If the last warrior is handed over while the hero is on the boat, the order stays open and
    // war begins only after he leaves it.
    if (followPlayerStart && ActiveArmyMembers.empty() && !onBoat) {
        followPlayerStart = false;
        isArmyOnWar = true;
    }
}

// Warriors left to wait at a dock for want of a free slot (a full boat) walk to the first slot
// that frees. A slot taken this frame is still listed until its own step, so its flag is checked.
void WarriorManager::placeWaitingWithoutSlot() {
    if (Position.empty()) return;
    for (platform::GameObject* w : ActiveArmyMembers) {
        auto* move = w ? w->getComponent<aMemberMove>() : nullptr;
        if (!move || (move->DestinationToMove && move->DestinationToMove->gameObject().getComponent<waitingArea>())) continue;
        auto free = std::find_if(Position.begin(), Position.end(), [](const platform::GameObject* slot) {
            const auto* area = slot ? slot->getComponent<waitingArea>() : nullptr;
            return area && !area->isOccupied;
        });
        // No later warrior would find a free slot either, so the whole pass ends.
        if (free == Position.end()) return;
        move->DestinationToMove = &(*free)->transform();
        (*free)->getComponent<waitingArea>()->isOccupied = true;
        // Zero distance brings him right onto the slot; the component and its agent each hold a
        // copy, so both are set.
        move->stoppingDistance = 0;
        if (auto* agent = w->getComponent<platform::NavMeshAgent>()) agent->stoppingDistance = 0;
    }
}

// Needs a live playerControl::instance, which aMTPL checks first. A warrior without aMemberMove
// still changes lists but gets no new destination. The old slot is released before
// DestinationToMove is overwritten, since that is the only link to it here.
void WarriorManager::handOver(platform::GameObject& warrior) {
    platform::list::append(playerControl::instance->aMan, &warrior);
    platform::list::remove(ActiveArmyMembers, &warrior);
    auto* move = warrior.getComponent<aMemberMove>();
    if (!move) return;
    move->setEnabled(true);
    move->followingPlayer = true;
    // A destination without a slot (the hero, say) frees nothing.
    if (move->DestinationToMove)
        if (auto* slot = move->DestinationToMove->gameObject().getComponent<waitingArea>()) slot->isOccupied = false;
    move->DestinationToMove = Player;
    // Without a movePlayer the warrior keeps his present stopping distance.
    const float keep = movePlayer ? movePlayer->maintainDistanceFromArmy : move->stoppingDistance;
    if (auto* agent = warrior.getComponent<platform::NavMeshAgent>()) {
        agent->isStopped = false;
        agent->stoppingDistance = keep;
    }
    move->stoppingDistance = keep;
}
