#include "game/enemy/eMemberAi.h"

PLATFORM_REFLECT(eMemberAi) {}
