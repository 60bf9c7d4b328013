/*
 * Registers the coin's value, motion, effect and graphics fields by name for reflection.
 */
#include "enemy/coin.h"

#include "platform/physics/rigidbody.h"

PLATFORM_REFLECT(coin) {
    t.field("coinValue", &coin::coinValue)
        .field("position", &coin::position)
        .field("force", &coin::force)
        .field("particalEffect", &coin::particalEffect)
        .field("GFX", &coin::GFX)
        .field("rb", &coin::rb);
}
