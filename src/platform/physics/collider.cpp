#include "platform/physics/collider.h"

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace platform {

Rigidbody* Collider::attachedRigidbody() const { return gameObject().getComponent<Rigidbody>(); }

void Collider::OnEnable() {
    if (auto* world = gameObject().engine().get<PhysicsWorld>()) world->addCollider(*this);
}

void Collider::OnDisable() {
    if (auto* world = gameObject().engine().get<PhysicsWorld>()) world->removeCollider(*this);
}

PLATFORM_REFLECT(Collider) {
    t.field("isTrigger", &Collider::isTrigger);
    t.field("center", &Collider::center);
}

PLATFORM_REFLECT(BoxCollider) { t.inherit<Collider>().field("size", &BoxCollider::size); }

PLATFORM_REFLECT(SphereCollider) { t.inherit<Collider>().field("radius", &SphereCollider::radius); }

PLATFORM_REFLECT(CapsuleCollider) {
    t.inherit<Collider>().field("radius", &CapsuleCollider::radius).field("height", &CapsuleCollider::height);
}

PLATFORM_REFLECT(MeshCollider) {
    t.inherit<Collider>().field("vertices", &MeshCollider::vertices).field("triangles", &MeshCollider::triangles);
}

}  // namespace platform
