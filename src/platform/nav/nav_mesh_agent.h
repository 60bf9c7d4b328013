// NavMeshAgent: moves its object over the navigation mesh towards a destination.
// Settings are public fields and take effect at the next navigation step.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace platform {

class NavMeshAgent : public Component {
    PLATFORM_COMPONENT(NavMeshAgent)
public:
    float speed = 3.5f;          // units per second
    float acceleration = 8.0f;   // units per second squared
    float angularSpeed = 120.0f; // degrees per second the object turns towards its motion
    float stoppingDistance = 0;  // stops this far from the destination
    float radius = 0.5f;
    float height = 2.0f;
    bool isStopped = false;      // true halts the agent at once

    // Requests a path to `target` (taken at the next navigation step). False when off the mesh.
    bool setDestination(Vec3 target);
    Vec3 destination() const { return destination_; }
    Vec3 velocity() const { return velocity_; }
    bool isOnNavMesh() const { return onMesh_; }
    // Places the agent at `position` (snapped to the mesh).
    void warp(Vec3 position);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationService;
    Vec3 destination_{};
    Vec3 velocity_{};
    bool onMesh_ = false;
    bool hasDestination_ = false;
};

// Marks walkable ground: the non-trigger colliders on this object and its children are baked
// into the navigation mesh when the scene loads.
class NavMeshSurface : public Component {
    PLATFORM_COMPONENT(NavMeshSurface)
public:
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float maxSlope = 45.0f;      // degrees
    float stepHeight = 0.4f;
    float cellSize = 0.3f;
};

}  // namespace platform
