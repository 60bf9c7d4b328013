// NavigationService: the scene's navigation mesh (built from its NavMeshSurfaces when the scene is
// created) and the crowd step that moves every enabled NavMeshAgent over it at the navigation
// phase of a frame, on the engine's worker threads when there are enough agents.
// Detour and Recast stay inside the .cpp files.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/math.h"

namespace platform {

class NavMeshAgent;

class NavigationService : public Service {
public:
    explicit NavigationService(Engine& engine);
    ~NavigationService() override;

    void step(Phase phase, float dt) override;
    void sceneCreated(Scene& scene) override;
    void sceneUnloading(Scene& scene) override;

    // ---- queries ----
    bool hasMesh() const;
    int polygonCount() const;
    int tileCount() const;
    // Nearest mesh point within `halfExtents` (units, per axis) of `p`; false when there is none.
    bool samplePosition(Vec3 p, Vec3 halfExtents, Vec3& nearest);
    // Whether an agent enabled or warped at `p` would find the mesh in reach and be placed.
    bool placeableAt(Vec3 p);
    // The straight-path corners from `from` to `to` over the mesh (both snapped within
    // `halfExtents`), ending at the reachable point nearest `to`. False when either end is off
    // the mesh or no path exists; `corners` is then empty.
    bool findPath(Vec3 from, Vec3 to, Vec3 halfExtents, std::vector<Vec3>& corners);
    // Agents currently placed on the mesh.
    int agentCount() const;
    // Connected parts of the mesh (islands); agents on different ones never meet.
    int regionCount() const;

    // ---- costs, for benchmarks ----
    // Cumulative microseconds spent inside Detour calls (the step's, the queries', placements').
    double libraryMicros() const;
    // Milliseconds the last mesh build took (Recast and Detour).
    double buildMillis() const;

private:
    // ---- engine internals, used by NavMeshAgent ----
    friend class NavMeshAgent;
    void addAgent(NavMeshAgent& agent);
    void removeAgent(NavMeshAgent& agent);
    void warpAgent(NavMeshAgent& agent);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
