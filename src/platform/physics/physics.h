// Physics queries for game code. The world itself (Bullet inside) is the PhysicsWorld service.
#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace platform {

class Collider;

namespace physics {
// Colliders (triggers included) whose shape overlaps the sphere, on layers in `mask`, in the order
// they were registered with the world (the same on every run). Empty for a negative radius.
std::vector<Collider*> overlapSphere(Vec3 center, float radius, LayerMask mask);
// The same into `out` (cleared first): a caller asking every frame keeps its vector and allocates
// nothing once it has grown.
void overlapSphere(Vec3 center, float radius, LayerMask mask, std::vector<Collider*>& out);
}  // namespace physics

}  // namespace platform
