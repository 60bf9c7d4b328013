// Rigidbody: makes the object's collider a dynamic (or kinematic) body in the physics world.
// A dynamic body writes its pose to the transform after every physics step; a kinematic one
// follows its transform. Flags are polled at every physics step, so they may change at run time.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace platform {

class Collider;

class Rigidbody : public Component {
    PLATFORM_COMPONENT(Rigidbody)
public:
    float mass = 1.0f;         // kg, > 0 (smaller values count as 0.001)
    float drag = 0.0f;         // linear drag, 1/s, >= 0: speed falls as 1 / (1 + drag * dt) per step
    float angularDrag = 0.05f; // the same for spin
    bool isKinematic = false;  // moved by its transform only; gravity and forces do nothing
    bool useGravity = true;    // gravity is (0, -9.81, 0) m/s²

    // World velocity in m/s. Before the body is built (it is built at the next physics step)
    // this is the velocity it will start with.
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    // An instant change of momentum (N·s) through the centre of mass; ignored while kinematic.
    void addImpulse(Vec3 impulse);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    Collider* carrier_ = nullptr;  // the collider whose body this is, set by the physics world
    Vec3 pendingVelocity_{};       // kept until the body exists
};

}  // namespace platform
