// NavMeshSurface: marks walkable ground. When a scene is created, the enabled non-trigger box and
// mesh colliders on this object and its children are baked into the scene's navigation mesh.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace platform {

// Largest agent radius, height or step a file may give (surface and agents), units.
constexpr float kMaxAgentSize = 50.0f;

class NavMeshSurface : public Component {
    PLATFORM_COMPONENT(NavMeshSurface)
public:
    // A scene has one mesh; when several surfaces exist, the first in scene order gives these.
    float agentRadius = 0.5f;    // walkable area keeps this far from walls and edges, units
    float agentHeight = 2.0f;    // head room needed, units
    float maxSlope = 45.0f;      // degrees; steeper ground is not walkable
    float stepHeight = 0.4f;     // highest ledge stepped up, units
    float cellSize = 0.3f;       // voxel size, units (0.1 .. 1; used within 0.05 .. 2); smaller is finer and slower to build
};

}  // namespace platform
