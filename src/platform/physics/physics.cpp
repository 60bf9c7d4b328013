#include "platform/physics/physics.h"

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"

namespace platform::physics {

std::vector<Collider*> overlapSphere(Vec3 center, float radius, LayerMask mask) {
    PhysicsWorld* world = Engine::current().get<PhysicsWorld>();
    if (!world) return {};
    return world->overlapSphere(center, radius, mask);
}

}  // namespace platform::physics
