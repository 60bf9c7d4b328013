/*
 * Registers the five fields of playerHealthControl for reflection, each under its own member name,
 * and adds no operation.
 */
#include "player/playerHealthControl.h"

#include "platform/ui/widgets.h"

PLATFORM_REFLECT(playerHealthControl) {
    t.field("boostArea", &playerHealthControl::boostArea)
        .field("healthIndicator", &playerHealthControl::healthIndicator)
        .field("health", &playerHealthControl::health)
        .field("warrior", &playerHealthControl::warrior)
        .field("a", &playerHealthControl::a);
}
