/*
 * Makes the pA field of playerHPManager available to reflection by name.
 */
#include "player/playerHPManager.h"

#include "player/playerAutoAttack.h"

PLATFORM_REFLECT(playerHPManager) { t.field("pA", &playerHPManager::pA); }
