// Rigidbody: makes the object's collider a dynamic (or kinematic) body in the physics world.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace platform {

class Rigidbody : public Component {
    PLATFORM_COMPONENT(Rigidbody)
public:
    float mass = 1.0f;         // kg, > 0
    bool isKinematic = false;  // moved by its transform only; gravity and forces do nothing
    bool useGravity = true;

    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    // An instant change of momentum (N·s).
    void addImpulse(Vec3 impulse);
};

}  // namespace platform
