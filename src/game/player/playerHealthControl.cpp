/*
 * Recomputes the damage overlay's alpha from the hit points every frame; fighters without an
 * overlay are skipped.
 */
#include "game/player/playerHealthControl.h"

#include <cmath>

#include "platform/core/type_builder.h"
#include "platform/ui/widgets.h"

PLATFORM_REFLECT(playerHealthControl) {
    t.field("boostArea", &playerHealthControl::boostArea)
        .field("healthIndicator", &playerHealthControl::healthIndicator)
        .field("health", &playerHealthControl::health)
        .field("warrior", &playerHealthControl::warrior)
        .field("a", &playerHealthControl::a);
}

void playerHealthControl::Update() { showDamage(); }

void playerHealthControl::showDamage() {
    if (!healthIndicator) return;
    // 30 of 100 HP gives |0.3 - 1| = 0.7, which is shown; 60 of 100 gives 0.4, below 0.5, so the
    // overlay stays clear.
    a = std::fabs(health.HP / health.MaxHealth - 1);
    healthIndicator->color.a = a >= 0.5f ? a : 0.0f;
}
