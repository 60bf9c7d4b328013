// ParallelCrowd: Detour's crowd (dtCrowd) whose update runs its per-agent work on the threads of a
// WorkerPool. The agents are Detour's own dtCrowdAgent and the calls mirror dtCrowd's, so code
// written against dtCrowd reads the same; each step gives the same agents the same positions
// whatever the number of threads, and the same as dtCrowd itself.
//
// dtCrowd::update is one function of a dozen loops over the agents, which leaves a crowd of a few
// hundred agents on one core. Here each loop is a pass over the agents split in chunks, with the
// loops that do not read what another agent writes in the same loop merged into one pass; each
// thread has its own Detour queries. Several crowds (one per island) step together: every pass
// runs over the chunks of all of them.
//
// Internal to the navigation service; game code never includes it.
#pragma once

#include <DetourCrowd.h>

#include <memory>
#include <vector>

namespace platform {
class WorkerPool;
}

namespace platform::nav {

class ParallelCrowd {
public:
    ParallelCrowd();
    ~ParallelCrowd();
    ParallelCrowd(const ParallelCrowd&) = delete;
    ParallelCrowd& operator=(const ParallelCrowd&) = delete;

    // False when Detour has no memory for it.
    bool init(int maxAgents, float maxAgentRadius, dtNavMesh* nav);

    void setObstacleAvoidanceParams(int idx, const dtObstacleAvoidanceParams* params);
    const dtObstacleAvoidanceParams* getObstacleAvoidanceParams(int idx) const;
    const dtQueryFilter* getFilter(int i) const;
    dtQueryFilter* getEditableFilter(int i);
    const float* getQueryHalfExtents() const { return halfExtents_; }

    int getAgentCount() const { return maxAgents_; }
    const dtCrowdAgent* getAgent(int idx) const;
    dtCrowdAgent* getEditableAgent(int idx);
    // The agent's slot, or -1 when the crowd is full.
    int addAgent(const float* pos, const dtCrowdAgentParams* params);
    void updateAgentParameters(int idx, const dtCrowdAgentParams* params);
    void removeAgent(int idx);

    bool requestMoveTarget(int idx, dtPolyRef ref, const float* pos);
    bool requestMoveVelocity(int idx, const float* vel);
    bool resetMoveTarget(int idx);

    // A query of the crowd's mesh for thread `lane` of the pool last given to update (0: the
    // caller's), for callers that work on the crowd's agents on those threads between updates.
    dtNavMeshQuery* query(int lane) const { return lanes_[lane].query; }
    int lanes() const { return static_cast<int>(lanes_.size()); }
    // Makes queries for `lanes` threads; false when Detour has no memory for them.
    bool prepareLanes(int lanes);

    // Work of the caller's on agents, done in the step's first pass before the crowd looks at them,
    // and in its last pass once the crowd has moved them: on active agents [begin, end) (see
    // activeSlot) of crowd `crowd` of the update. Like the crowd's own work, it may touch each of
    // those agents alone.
    struct AgentHooks {
        void* context = nullptr;
        void (*before)(void* context, int crowd, int begin, int end, int lane) = nullptr;
        void (*after)(void* context, int crowd, int begin, int end, int lane) = nullptr;
    };
    // The slot of the update's j-th active agent.
    int activeSlot(int j) const { return indexOf(active_[j]); }

    struct Seen;

    // One step of `dt` for each crowd, on the pool's threads (null: on the caller alone).
    static void update(ParallelCrowd* const* crowds, int count, float dt, WorkerPool* pool, const AgentHooks* hooks = nullptr);
    void update(float dt, WorkerPool* pool) {
        ParallelCrowd* self = this;
        update(&self, 1, dt, pool);
    }

private:
    struct Lane {
        dtNavMeshQuery* query = nullptr;
        dtObstacleAvoidanceQuery* avoidance = nullptr;
    };
    struct Chunk;

    void purge();
    int indexOf(const dtCrowdAgent* ag) const { return static_cast<int>(ag - agents_.get()); }
    const dtQueryFilter* filterOf(const dtCrowdAgent& ag) const { return &filters_[ag.params.queryFilterType]; }
    bool requestMoveTargetReplan(int idx, dtPolyRef ref, const float* pos);
    bool setMoveTarget(int idx, dtPolyRef ref, const float* pos, bool replan);
    int collectActive();

    // The passes of one step, in order; `lane` picks the thread's queries.
    void checkPathValidity(dtCrowdAgent& ag, float dt, const Lane& lane);
    void updateMoveRequests(const Lane& lane);
    void updateTopologyOptimization(float dt, const Lane& lane);
    void fillGrid();
    void findNeighboursAndSteer(dtCrowdAgent& ag, const Lane& lane);
    void planVelocity(dtCrowdAgent& ag, const Lane& lane);
    void integrate(const dtCrowdAgent& ag, float dt);
    void separate(dtCrowdAgent& ag, int iteration);
    void moveAlongSurface(dtCrowdAgent& ag, const Lane& lane);
    void animateOffMesh(dtCrowdAgent& ag, float dt);

    int maxAgents_ = 0;
    float maxAgentRadius_ = 0;
    float halfExtents_[3] = {0, 0, 0};
    std::unique_ptr<dtCrowdAgent[]> agents_;
    std::vector<dtCrowdAgent*> active_;     // this step's active agents, in slot order
    int activeCount_ = 0;
    std::vector<dtCrowdAgentAnimation> anims_;
    std::vector<float> collisionPositions_; // two positions per slot: the collision passes read one, write the other
    std::vector<float> integratedVelocities_;  // the velocity integrate found, taken up by the first collision pass
    std::vector<Seen> seen_;                // by slot: what the passes read of other agents
    std::vector<float> desired_;            // by slot: desired velocities, for avoidance
    dtPathQueue pathQueue_;
    std::vector<dtPolyRef> pathResult_;
    dtProximityGrid* grid_ = nullptr;
    dtObstacleAvoidanceParams avoidanceParams_[DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS];
    dtQueryFilter filters_[DT_CROWD_MAX_QUERY_FILTER_TYPE];
    dtNavMesh* nav_ = nullptr;
    std::vector<Lane> lanes_;
};

}  // namespace platform::nav
