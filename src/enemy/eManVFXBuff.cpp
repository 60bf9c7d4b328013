/*
 * Registers the reference to the defender that receives the effect.
 */
#include "enemy/eManVFXBuff.h"

#include "enemy/eMemberControlAi.h"

PLATFORM_REFLECT(eManVFXBuff) { t.field("con", &eManVFXBuff::con); }
