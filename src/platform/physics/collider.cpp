/*
 * Connects colliders to the physics world when they are enabled and disabled, lists their fields
 * for reflection, and finds the triangles behind a mesh collider. Without a PhysicsWorld service,
 * enabling and disabling do nothing.
 */
#include "platform/core/type_builder.h"
#include "platform/physics/collider.h"

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/render_json.h"

namespace platform {

Rigidbody* Collider::attachedRigidbody() const { return gameObject().getComponent<Rigidbody>(); }

void Collider::OnEnable() {
    if (auto* world = gameObject().engine().get<PhysicsWorld>()) world->addCollider(*this);
}

void Collider::OnDisable() {
    if (auto* world = gameObject().engine().get<PhysicsWorld>()) world->removeCollider(*this);
}

// Shapes beyond a world's size only make the broadphase and the ground bake misbehave.
PLATFORM_REFLECT(Collider) {
    t.field("isTrigger", &Collider::isTrigger);
    t.field("center", &Collider::center).range(-kMaxShapeSize, kMaxShapeSize);
}

PLATFORM_REFLECT(BoxCollider) { t.inherit<Collider>().field("size", &BoxCollider::size).range(-kMaxShapeSize, kMaxShapeSize); }

PLATFORM_REFLECT(SphereCollider) { t.inherit<Collider>().field("radius", &SphereCollider::radius).range(0, kMaxShapeSize); }

PLATFORM_REFLECT(CapsuleCollider) {
    t.inherit<Collider>()
        .field("radius", &CapsuleCollider::radius).range(0, kMaxShapeSize)
        .field("height", &CapsuleCollider::height).range(0, kMaxShapeSize);
}

PLATFORM_REFLECT(MeshCollider) { t.inherit<Collider>().field("mesh", &MeshCollider::mesh); }

ShapeDesc MeshCollider::shape() const {
    // Hands out the addresses of the component's own lists, so their contents are read in place
    // and not copied here.
    if (mesh.empty()) return {ShapeKind::Mesh, {}, &vertices, &triangles};
    if (resolvedName_ != mesh.name) {  // polled every step: look the name up only when it changes
        // Stored before the lookup, so a name that gives no mesh is not looked up again at each
        // poll, only once it changes.
        resolvedName_ = mesh.name;
        auto* library = gameObject().engine().get<MeshLibrary>();
        resolved_ = library ? library->find(mesh.name, gameObject().engine().log()) : nullptr;
    }
    // Null lists count as zero vertices and triangles, so makeShape() leaves the collider out with
    // a warning.
    if (!resolved_) return {ShapeKind::Mesh, {}, nullptr, nullptr};
    return {ShapeKind::Mesh, {}, &resolved_->positions, &resolved_->triangles};
}

}  // namespace platform
