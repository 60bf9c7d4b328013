/*
 * Registers HP as the one reflected field of this component.
 */
#include "army/aMemberHPManager.h"

#include "army/aMemberControl.h"

PLATFORM_REFLECT(aMemberHPManager) { t.field("HP", &aMemberHPManager::HP); }
