// Colliders: shapes on scene objects that follow their transforms inside the physics world.
// A trigger (isTrigger) never blocks anything; it reports enter/stay/exit to the behaviours of both
// objects. Flags may change at run time; the physics world picks the change up at its next step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"
#include "platform/render/mesh_library.h"

namespace platform {

class Rigidbody;
struct PhysicsBody;

// Largest collider extent, center offset or radius a file may give, local units.
constexpr float kMaxShapeSize = 100000.0f;

// What a collider asks the physics world to build, in the object's local units (before scale).
enum class ShapeKind { Box, Sphere, Capsule, Mesh };
struct ShapeDesc {
    ShapeKind kind = ShapeKind::Box;
    Vec3 size{};                                  // Box: full extents; Sphere: (radius, 0, 0);
                                                  // Capsule along local y: (radius, height end to end, 0)
    const std::vector<Vec3>* vertices = nullptr;  // Mesh only; read when the body is built
    const std::vector<int>* triangles = nullptr;  // Mesh only; three indices per triangle
};

class Collider : public Component {
    PLATFORM_COMPONENT(Collider)
public:
    bool isTrigger = false;
    Vec3 center{};  // offset from the object's position, local units

    // The rigid body on this object, if any.
    Rigidbody* attachedRigidbody() const;

    // The shape to build. Polled every physics step: a change (size, radius, center, scale)
    // rebuilds the body. Mesh contents are read when the body is built.
    virtual ShapeDesc shape() const = 0;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    PhysicsBody* body_ = nullptr;  // owned by the physics world while registered
};

class BoxCollider : public Collider {
    PLATFORM_COMPONENT(BoxCollider)
public:
    Vec3 size{1, 1, 1};  // full extents, local units
    ShapeDesc shape() const override { return {ShapeKind::Box, size}; }
};

class SphereCollider : public Collider {
    PLATFORM_COMPONENT(SphereCollider)
public:
    float radius = 0.5f;  // scaled by the largest axis of the object's scale
    ShapeDesc shape() const override { return {ShapeKind::Sphere, {radius, 0, 0}}; }
};

class CapsuleCollider : public Collider {
    PLATFORM_COMPONENT(CapsuleCollider)
public:
    float radius = 0.5f;  // scaled by the larger of the x and z scale
    float height = 2.0f;  // end to end, including the caps; scaled by the y scale
    ShapeDesc shape() const override { return {ShapeKind::Capsule, {radius, height, 0}}; }
};

// A static triangle mesh (island ground, shores), local units. Scene files name a mesh of the
// MeshLibrary; code may instead fill `vertices` and `triangles` and leave `mesh` empty.
// A mesh whose indices do not fit its vertices, or a name the library cannot make, is left out of
// the world with an error in the log.
class MeshCollider : public Collider {
    PLATFORM_COMPONENT(MeshCollider)
public:
    MeshName mesh;                // wins over the lists below when set
    std::vector<Vec3> vertices;   // meshes made in code only; not read from scene files
    std::vector<int> triangles;   // three indices per triangle
    ShapeDesc shape() const override;

private:
    mutable std::shared_ptr<const Mesh> resolved_;  // the library's mesh for resolvedName_
    mutable std::string resolvedName_;
};

}  // namespace platform

// Design notes
// - Registration: OnEnable asks the physics world to add the collider; the body is built at the
//   next physics step or query, so fields set right after addComponent still count. OnDisable
//   (the collider disabled or its object deactivated) removes it at once; its touching triggers
//   report exit at the next step.
// - A Rigidbody on the same object makes the first registered collider of that object a dynamic
//   or kinematic body; further colliders on it follow the transform the body writes.
// - Adding a collider shape: add a ShapeKind, derive a class from Collider whose shape() returns
//   it (with its dimensions in `size` or a new ShapeDesc member), reflect its fields with
//   t.inherit<Collider>() in collider.cpp, and build the Bullet shape for the new kind in
//   makeShape() in physics_bodies.cpp (scaling rules live there too). Bullet's general routine
//   tests the new shape against the others; physics_sphere_pairs.cpp shows how to add a faster one.
