/*
 * Registers `HP`, which points to the defender's behaviour component, not a number.
 */
#include "enemy/eMemberHPManager.h"

#include "enemy/eMemberControlAi.h"

PLATFORM_REFLECT(eMemberHPManager) { t.field("HP", &eMemberHPManager::HP); }
