/*
 * Passes a body's velocity reads, velocity writes and impulses to the engine's PhysicsWorld, which
 * uses the live Bullet body if it is dynamic and pendingVelocity_ otherwise.
 */
#include "platform/core/type_builder.h"
#include "platform/physics/rigidbody.h"

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"

namespace platform {

namespace {
PhysicsWorld* worldOf(const Component& c) { return c.gameObject().engine().get<PhysicsWorld>(); }
}  // namespace

Vec3 Rigidbody::velocity() const {
    PhysicsWorld* w = worldOf(*this);
    return w ? w->velocityOf(*this) : pendingVelocity_;
}

void Rigidbody::setVelocity(Vec3 v) {
    if (PhysicsWorld* w = worldOf(*this))
        w->setVelocityOf(*this, v);
    else
        pendingVelocity_ = v;
}

void Rigidbody::addImpulse(Vec3 impulse) {
    // Without a physics world the impulse is dropped, whereas setVelocity still keeps its value in
    // pendingVelocity_.
    if (PhysicsWorld* w = worldOf(*this)) w->addImpulseTo(*this, impulse);
}

// The object's colliders are rebuilt with or without this body at the next step.
void Rigidbody::OnEnable() {
    if (PhysicsWorld* w = worldOf(*this)) w->rigidbodyChanged(*this);
}

void Rigidbody::OnDisable() {
    if (PhysicsWorld* w = worldOf(*this)) w->rigidbodyChanged(*this);
}

PLATFORM_REFLECT(Rigidbody) {
    // A mass of 0 is no division by zero in addImpulseTo: it divides by at least 0.001, so a
    // pending impulse of 1 adds 1000 m/s.
    t.field("mass", &Rigidbody::mass).range(0, 1e9)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("useGravity", &Rigidbody::useGravity);
}

}  // namespace platform
