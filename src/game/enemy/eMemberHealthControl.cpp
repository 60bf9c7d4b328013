/*
 * Registers the whole health record as one field named "health".
 */
#include "game/enemy/eMemberHealthControl.h"

#include "platform/core/type_builder.h"

PLATFORM_REFLECT(eMemberHealthControl) { t.field("health", &eMemberHealthControl::health); }
