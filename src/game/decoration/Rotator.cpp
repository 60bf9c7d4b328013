/*
 * Turns its object every frame by speed times frame time: 90 over 0.02 s gives 1.8 degrees.
 */
#include "game/decoration/Rotator.h"

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/core/type_builder.h"

PLATFORM_REFLECT(Rotator) { t.field("speed", &Rotator::speed); }

void Rotator::Update() {
    transform().rotate({0, speed * platform::deltaTime(), 0}, platform::Space::Self);
}
