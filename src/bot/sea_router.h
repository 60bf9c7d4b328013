// Sea router: a route for the boat across open water, found by A* over a grid whose cells are
// tested against the physics world (any solid collider not belonging to the boat blocks a cell),
// then shortened to the corners that cannot see each other.
#pragma once

#include <vector>

#include "platform/core/math.h"

namespace platform {
class Transform;
}

namespace bot {

struct SeaRouteRequest {
    platform::Vec3 from, to;                    // world points; y is the boat's height
    float radius = 1.5f;                        // the boat's clearance, units
    float cell = 2.0f;                          // grid spacing, units
    float margin = 60.0f;                       // how far around from/to the grid reaches, units
    const platform::Transform* boat = nullptr;  // colliders in this hierarchy never block
};

// Waypoints from (just after) `from` to the free point nearest `to`, ending with `to` itself.
// Empty when the start is enclosed.
std::vector<platform::Vec3> routeAcrossWater(const SeaRouteRequest& request);

// True when a sphere of `radius` at `p` touches a solid collider outside `boat`'s hierarchy.
bool blockedAt(platform::Vec3 p, float radius, const platform::Transform* boat);

}  // namespace bot
