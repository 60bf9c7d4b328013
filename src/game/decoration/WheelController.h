// WheelController: a decorative wheel (or similar prop) that turns steadily about a configurable
// axis of its own while switched on.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

class WheelController : public platform::Behaviour {
    PLATFORM_COMPONENT(WheelController)
public:
    platform::Vec3 rotateDirection{0, 0, 0};  // weights of the turn about the own x, y and z axes
    float rotateSpeed = 0;                    // rate multiplier, degrees per second
    bool isRotating = false;                  // the prop turns only while true

    void Update() override;
};
