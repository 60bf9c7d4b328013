// Rotator: a decorative prop that turns steadily about its own up axis.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"

class Rotator : public platform::Behaviour {
    PLATFORM_COMPONENT(Rotator)
public:
    float speed = 0;  // degrees per second about the object's own up axis; positive is clockwise from above

    void Update() override;
};
