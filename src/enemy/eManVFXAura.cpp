/*
 * Registers `con`, this component's only reflected field, by name.
 */
#include "enemy/eManVFXAura.h"

#include "enemy/eMemberControlAi.h"

PLATFORM_REFLECT(eManVFXAura) { t.field("con", &eManVFXAura::con); }
