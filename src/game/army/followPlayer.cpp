/*
 * Turns the hero's stay on a trigger plate into the visibility of the Follow button. The trigger
 * reports only write isPlayerOnPlate; Update weighs it against the state of the army and touches
 * the button only when its visibility has to change.
 */
#include "game/army/followPlayer.h"

#include "game/army/WarriorManager.h"
#include "platform/core/game_object.h"
#include "platform/core/type_builder.h"
#include "platform/physics/collider.h"
#include "game/player/movePlayer.h"
#include "game/state/vocabulary.h"

PLATFORM_REFLECT(followPlayer) {
    t.field("isPlayerOnPlate", &followPlayer::isPlayerOnPlate)
        .field("FollowButton", &followPlayer::FollowButton).required()
        .field("armyManager", &followPlayer::armyManager);
}

void followPlayer::Start() { armyManager = WarriorManager::instance; }

void followPlayer::OnTriggerStay(platform::Collider& other) {
    platform::GameObject& body = other.gameObject();
    if (!body.compareTag(vocab::tag::Player)) return;
    const auto* walker = body.getComponent<movePlayer>();
    if (!walker) return;
    // Written on each stay report, so the flag drops as soon as the hero walks, even while still
    // on the plate.
    isPlayerOnPlate = walker->direction.length() <= 0.1f;
}

void followPlayer::OnTriggerExit(platform::Collider&) {
    if (isPlayerOnPlate) isPlayerOnPlate = false;
}

void followPlayer::Update() {
    if (!FollowButton) return;
    const bool want = buttonWanted();
    if (want != FollowButton->activeSelf()) FollowButton->setActive(want);
}

bool followPlayer::buttonWanted() const {
    if (!isPlayerOnPlate || !armyManager) return false;
    return !armyManager->ActiveArmyMembers.empty() || !armyManager->isArmyOnWar;
}
