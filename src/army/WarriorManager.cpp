/*
 * Registers the manager's fields for reflection and keeps the shared instance pointer, set in
 * Awake and cleared in OnDestroy.
 */
#include "army/WarriorManager.h"

#include "player/movePlayer.h"
#include "player/playerControl.h"

WarriorManager* WarriorManager::instance = nullptr;

PLATFORM_REFLECT(WarriorManager) {
    t.field("Position", &WarriorManager::Position)
        .field("ArmyMembers", &WarriorManager::ArmyMembers)
        .field("ActiveArmyMembers", &WarriorManager::ActiveArmyMembers)
        .field("Player", &WarriorManager::Player)
        .field("isArmyOnWar", &WarriorManager::isArmyOnWar)
        .field("movePlayer", &WarriorManager::movePlayer)
        .field("playerController", &WarriorManager::playerController)
        .field("amwp", &WarriorManager::amwp)
        .field("followPlayerStart", &WarriorManager::followPlayerStart);
}

void WarriorManager::Awake() { instance = this; }

void WarriorManager::OnDestroy() {
    // If a second manager has already taken over in its Awake, destroying the first must leave the
    // pointer to the second intact.
    if (instance == this) instance = nullptr;
}
