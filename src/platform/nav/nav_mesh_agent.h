// NavMeshAgent: moves its object over the navigation mesh towards a destination, as a member of
// the scene's crowd (NavigationService). Settings are public fields and apply at every navigation step.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"
#include "platform/nav/nav_mesh_surface.h"

namespace platform {

class NavMeshAgent : public Component {
    PLATFORM_COMPONENT(NavMeshAgent)
public:
    float speed = 3.5f;          // top speed, units per second
    float acceleration = 8.0f;   // units per second squared
    float angularSpeed = 120.0f; // degrees per second the object turns (yaw) towards its motion
    float stoppingDistance = 0;  // stops (velocity 0) within this horizontal distance of the destination
    float radius = 0.5f;         // units; other agents keep out of it
    float height = 2.0f;         // units
    bool isStopped = false;      // true halts the agent at once; false resumes towards the destination
    // Steers around other agents (local avoidance). Taken when the agent is placed on the mesh.
    bool obstacleAvoidance = true;

    // Records `target` as the destination, taken at the next navigation step. Re-issuing the same
    // target does not restart the path. False when the agent is not on the mesh (disabled, or no
    // mesh in reach); the destination is kept and used once it is placed.
    bool setDestination(Vec3 target);
    // Forgets the destination and stops.
    void resetPath();
    Vec3 destination() const { return destination_; }
    bool hasPath() const { return hasDestination_; }
    // Current velocity, world units per second; zero when stopped or off the mesh.
    Vec3 velocity() const { return velocity_; }
    bool isOnNavMesh() const { return onMesh_; }
    // Moves the object to `position` and places the agent on the nearest mesh point, at once.
    void warp(Vec3 position);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationService;
    Vec3 destination_{};
    Vec3 velocity_{};
    bool hasDestination_ = false;
    bool onMesh_ = false;
    unsigned registration_ = 0;  // given by the service when first enabled; orders the agents
};

}  // namespace platform

// Design notes
// - Placement: an agent that is enabled, activated, or whose object was moved by code (its world
//   position is not where navigation last put it) goes to the nearest mesh point within 3 units
//   horizontally and 4 vertically. With none in reach it stays, reports zero velocity, and logs one
//   warning until it is placed again.
// - Arrival is tested on the horizontal distance to the destination: within stoppingDistance (at
//   least 0.05) the agent stops at once. A destination it cannot reach (another island) leads to
//   the nearest reachable point, where it stops the same way.
