/*
 * Gives reflection the four PlayerBase fields, each under its own member name.
 */
#include "player/PlayerBase.h"

PLATFORM_REFLECT(PlayerBase) {
    t.field("HealingRange", &PlayerBase::HealingRange)
        .field("Offset", &PlayerBase::Offset)
        .field("healingColor", &PlayerBase::healingColor)
        .field("pc", &PlayerBase::pc);
}
