#include "platform/nav/nav_mesh_surface.h"

namespace platform {

PLATFORM_REFLECT(NavMeshSurface) {
    t.field("agentRadius", &NavMeshSurface::agentRadius);
    t.field("agentHeight", &NavMeshSurface::agentHeight);
    t.field("maxSlope", &NavMeshSurface::maxSlope);
    t.field("stepHeight", &NavMeshSurface::stepHeight);
    t.field("cellSize", &NavMeshSurface::cellSize);
}

}  // namespace platform
