/*
 * Publishes twelve members of TutorialManager to reflection, each under its exact member name.
 * Renaming a member together with its string changes the key that data must use; calledOnce and
 * win are in the table like the rest.
 */
#include "guidance/TutorialManager.h"

#include "army/WarriorManager.h"
#include "boat/BoatControl.h"
#include "enemy/TownHallManager.h"
#include "player/playerControl.h"

PLATFORM_REFLECT(TutorialManager) {
    t.field("THM", &TutorialManager::THM)
        .field("pControl", &TutorialManager::pControl)
        .field("bControl", &TutorialManager::bControl)
        .field("FollowButton", &TutorialManager::FollowButton)
        .field("pBase", &TutorialManager::pBase)
        .field("pArrow", &TutorialManager::pArrow)
        .field("bArrow", &TutorialManager::bArrow)
        .field("lookTowards", &TutorialManager::lookTowards)
        .field("wm", &TutorialManager::wm)
        .field("playerOnIsland", &TutorialManager::playerOnIsland)
        .field("calledOnce", &TutorialManager::calledOnce)
        .field("win", &TutorialManager::win);
}
