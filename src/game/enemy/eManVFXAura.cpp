/*
 * Start overwrites the defender's Aura, with null if this object has no particle effect; the
 * defender's swing then skips it.
 */
#include "game/enemy/eManVFXAura.h"

#include "game/enemy/eMemberControlAi.h"
#include "platform/core/game_object.h"
#include "platform/core/type_builder.h"
#include "platform/fx/particle_system.h"

PLATFORM_REFLECT(eManVFXAura) { t.field("con", &eManVFXAura::con).required(); }

void eManVFXAura::Start() {
    if (con) con->Aura = gameObject().getComponent<platform::ParticleSystem>();
}
