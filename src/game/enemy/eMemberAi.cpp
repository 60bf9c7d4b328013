/*
 * Registers the marker with an empty field list, as it has no state.
 */
#include "game/enemy/eMemberAi.h"

#include "platform/core/type_builder.h"

PLATFORM_REFLECT(eMemberAi) {}
