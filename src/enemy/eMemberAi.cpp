/*
 * Registers the component type with an empty list of reflected fields.
 */
#include "enemy/eMemberAi.h"

PLATFORM_REFLECT(eMemberAi) {}
