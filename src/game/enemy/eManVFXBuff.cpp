/*
 * Start overwrites the defender's deathEffect; its death sequence later detaches this object, so
 * the effect outlasts the hidden body.
 */
#include "game/enemy/eManVFXBuff.h"

#include "game/enemy/eMemberControlAi.h"
#include "platform/core/game_object.h"
#include "platform/core/type_builder.h"
#include "platform/fx/particle_system.h"

PLATFORM_REFLECT(eManVFXBuff) { t.field("con", &eManVFXBuff::con).required(); }

void eManVFXBuff::Start() {
    if (con) con->deathEffect = gameObject().getComponent<platform::ParticleSystem>();
}
