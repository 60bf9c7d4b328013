/*
 * Checks the hero's distance each frame and sets his HP to MaxHealth while he is in range. He is
 * looked up once, in Start; if pc is still null after that, no healing takes place.
 */
#include "game/player/PlayerBase.h"

#include "platform/core/type_builder.h"

#include "game/player/playerControl.h"
#include "game/player/playerHealthControl.h"

PLATFORM_REFLECT(PlayerBase) {
    t.field("HealingRange", &PlayerBase::HealingRange)
        .field("Offset", &PlayerBase::Offset)
        .field("healingColor", &PlayerBase::healingColor)
        .field("pc", &PlayerBase::pc);
}

void PlayerBase::Start() {
    if (playerControl::instance) pc = &playerControl::instance->transform();
}

void PlayerBase::Update() { heal(); }

void PlayerBase::heal() {
    if (!pc) return;
    if (platform::distance(transform().position(), pc->position()) > HealingRange) return;
    // A hero object without playerHealthControl is passed over.
    if (auto* hero = pc->gameObject().getComponent<playerHealthControl>()) hero->health.HP = hero->health.MaxHealth;
}
