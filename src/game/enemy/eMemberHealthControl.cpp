#include "game/enemy/eMemberHealthControl.h"

PLATFORM_REFLECT(eMemberHealthControl) { t.field("health", &eMemberHealthControl::health); }
