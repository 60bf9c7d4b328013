/*
 * Registers the plate's state, its button and its manager link for reflection.
 */
#include "army/followPlayer.h"

#include "army/WarriorManager.h"

PLATFORM_REFLECT(followPlayer) {
    t.field("isPlayerOnPlate", &followPlayer::isPlayerOnPlate)
        .field("FollowButton", &followPlayer::FollowButton)
        .field("armyManager", &followPlayer::armyManager);
}
