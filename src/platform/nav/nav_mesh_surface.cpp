#include "platform/core/type_builder.h"
#include "platform/nav/nav_mesh_surface.h"

namespace platform {

PLATFORM_REFLECT(NavMeshSurface) {
    // Beyond these the mesh build needs more memory and time than any island warrants.
    t.field("agentRadius", &NavMeshSurface::agentRadius).range(0, kMaxAgentSize);
    t.field("agentHeight", &NavMeshSurface::agentHeight).range(0, kMaxAgentSize);
    t.field("maxSlope", &NavMeshSurface::maxSlope).range(0, 90);
    t.field("stepHeight", &NavMeshSurface::stepHeight).range(0, kMaxAgentSize);
    t.field("cellSize", &NavMeshSurface::cellSize).range(0, 10);
}

}  // namespace platform
