/*
 * Forwards sphere queries to the physics world of the current engine; without one, both forms give
 * an empty result, the second because it clears `out` before asking for the world.
 */
#include "platform/physics/physics.h"

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"

namespace platform::physics {

std::vector<Collider*> overlapSphere(Vec3 center, float radius, LayerMask mask) {
    PhysicsWorld* world = Engine::current().get<PhysicsWorld>();
    if (!world) return {};
    return world->overlapSphere(center, radius, mask);
}

void overlapSphere(Vec3 center, float radius, LayerMask mask, std::vector<Collider*>& out) {
    out.clear();
    if (PhysicsWorld* world = Engine::current().get<PhysicsWorld>()) world->overlapSphere(center, radius, mask, out);
}

}  // namespace platform::physics
