// NavigationService: the scene's navigation mesh (built from its NavMeshSurfaces when the scene is
// created) and the crowds (one per connected part of the mesh) that move every enabled
// NavMeshAgent at the navigation phase of a frame.
// Detour and Recast stay inside the .cpp.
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
    // Connected parts of the mesh (islands); each has its own crowd.
    int regionCount() const;

    // Threads beside the frame's own that update the regions' crowds at once (default: up to 3,
    // one fewer than the machine's cores). Results do not depend on it.
    int workerThreads() const;
    void setWorkerThreads(int threads);

    // ---- costs, for benchmarks ----
    // Cumulative microseconds spent inside Detour calls (crowd update, queries, agent changes).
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
