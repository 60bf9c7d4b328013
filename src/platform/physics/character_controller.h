// CharacterController: a capsule moved by a displacement with collide-and-slide over the
// physics world. Triggers never block it; they only report.
#pragma once

#include "platform/physics/collider.h"

namespace platform {

class CharacterController : public Collider {
    PLATFORM_COMPONENT(CharacterController)
public:
    float radius = 0.5f;
    float height = 2.0f;       // end to end
    float skinWidth = 0.08f;   // kept gap to other colliders
    float stepOffset = 0.3f;   // highest step climbed
    float slopeLimit = 45.0f;  // degrees; steeper ground is a wall

    // Moves by `motion` (world units), sliding along what it hits. Returns true when it hit something.
    bool move(Vec3 motion);
    bool isGrounded() const { return grounded_; }

private:
    bool grounded_ = false;
};

}  // namespace platform
