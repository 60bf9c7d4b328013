// Colliders: shapes on scene objects that follow their transforms inside the physics world.
// A trigger (isTrigger) never blocks anything; it reports enter/stay/exit to the behaviours of both
// objects. Flags may change at run time; the physics world picks the change up at its next step.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace platform {

class Rigidbody;

class Collider : public Component {
    PLATFORM_COMPONENT(Collider)
public:
    bool isTrigger = false;
    Vec3 center{};  // offset from the object's position, local units

    // The rigid body on this object, if any.
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;
};

class BoxCollider : public Collider {
    PLATFORM_COMPONENT(BoxCollider)
public:
    Vec3 size{1, 1, 1};  // full extents, local units
};

class SphereCollider : public Collider {
    PLATFORM_COMPONENT(SphereCollider)
public:
    float radius = 0.5f;
};

class CapsuleCollider : public Collider {
    PLATFORM_COMPONENT(CapsuleCollider)
public:
    float radius = 0.5f;
    float height = 2.0f;  // end to end, including the caps
};

// A static triangle mesh (island ground, shores). Triangles index into vertices, local units.
class MeshCollider : public Collider {
    PLATFORM_COMPONENT(MeshCollider)
public:
    std::vector<Vec3> vertices;
    std::vector<int> triangles;
};

}  // namespace platform
