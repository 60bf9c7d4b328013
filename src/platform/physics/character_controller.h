// CharacterController: an upright capsule moved by a displacement with collide-and-slide over the
// physics world's convex sweeps. Triggers never block it (they only report), nor do colliders on
// layers the scene's matrix makes it ignore, nor colliders on its own object or its children.
#pragma once

#include "platform/physics/collider.h"

namespace platform {

class CharacterController : public Collider {
    PLATFORM_COMPONENT(CharacterController)
public:
    float radius = 0.5f;       // units; scaled by the larger of the x and z scale
    float height = 2.0f;       // end to end; scaled by the y scale
    float skinWidth = 0.08f;   // gap kept to what it stops against, units, >= 0
    float stepOffset = 0.3f;   // highest step climbed, units, >= 0
    float slopeLimit = 45.0f;  // degrees; steeper ground is a wall

    // Moves by `motion` (world units), sliding along what it hits, and writes the transform.
    // Returns true when it hit something. Does nothing while the controller is not active and enabled.
    bool move(Vec3 motion);
    // True when the last move touched walkable ground (a surface no steeper than slopeLimit).
    bool isGrounded() const { return grounded_; }

    // Always a solid capsule: isTrigger is ignored.
    ShapeDesc shape() const override { return {ShapeKind::Capsule, {radius, height, 0}}; }

private:
    bool grounded_ = false;
};

}  // namespace platform
