// Gathers a scene's walkable ground for the navigation mesh: the enabled, non-trigger box and mesh
// colliders on active objects that carry an enabled NavMeshSurface or sit below one.
#pragma once

#include "platform/nav/nav_mesh_builder.h"

namespace platform {
class Scene;
class Log;
}

namespace platform::nav {

// Fills `soup` with world-space triangles and `settings` from the first surface in scene order.
// Returns false when the scene has no surface. Broken mesh data is skipped with an error in `log`.
bool collectGround(const Scene& scene, TriangleSoup& soup, BuildSettings& settings, Log& log);

}  // namespace platform::nav
