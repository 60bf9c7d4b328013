/*
 * While switched on, turns its object each frame in its own axes.
 */
#include "game/decoration/WheelController.h"

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/core/type_builder.h"

PLATFORM_REFLECT(WheelController) {
    t.field("rotateDirection", &WheelController::rotateDirection)
        .field("rotateSpeed", &WheelController::rotateSpeed)
        .field("isRotating", &WheelController::isRotating);
}

void WheelController::Update() {
    if (!isRotating) return;
    // The direction is not normalised, so its length scales the rate: {0, 0, 2} turns twice as
    // fast as {0, 0, 1}.
    transform().rotate(rotateDirection * (rotateSpeed * platform::deltaTime()), platform::Space::Self);
}
