/*
 * Exposes this component's movement settings, state flags and links to reflection, under names
 * spelled exactly like the members, `isReched` included; the language does not keep the two in
 * step.
 */
#include "boat/movePlayerAi.h"

#include "platform/anim/animator.h"
#include "player/movePlayer.h"
#include "player/playerControl.h"

PLATFORM_REFLECT(movePlayerAi) {
    t.field("anime", &movePlayerAi::anime)
        .field("movementTime", &movePlayerAi::movementTime)
        .field("isMoving", &movePlayerAi::isMoving)
        .field("isReched", &movePlayerAi::isReched)
        .field("isDeboard", &movePlayerAi::isDeboard)
        .field("isBoard", &movePlayerAi::isBoard)
        .field("moveP", &movePlayerAi::moveP)
        .field("control", &movePlayerAi::control);
}
