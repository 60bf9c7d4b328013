// The navigation service's insides, shared by its two files: navigation_service.cpp (the mesh,
// its regions, placing agents, the queries) and crowd_step.cpp (one step of every placed agent).
// Internal to the service; nothing else includes it.
//
// Placed agents live in slots of one table for all regions. What the step's passes read of other
// agents (positions, velocities, radii) is kept in arrays by field, so that a neighbour search or a
// collision pass walks a few dense arrays; what only the agent itself uses (its corridor, its local
// walls, its corners, the service's own record) sits in one record per slot.
#pragma once

#include <DetourLocalBoundary.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourObstacleAvoidance.h>
#include <DetourPathCorridor.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

#include "platform/core/math.h"
#include "platform/nav/navigation_service.h"

namespace platform {

namespace nav {

constexpr int kMaxCorners = 4;     // corners of the straight path an agent looks ahead to
constexpr int kMaxNeighbours = 6;  // agents avoidance and collisions consider, nearest first
constexpr int kMaxPath = 256;      // polygons a corridor holds

// Adds the time of one stretch of library calls to a running total.
class LibraryClock {
public:
    explicit LibraryClock(double& total) : total_(total), t0_(std::chrono::steady_clock::now()) {}
    ~LibraryClock() { total_ += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0_).count(); }

private:
    double& total_;
    std::chrono::steady_clock::time_point t0_;
};

// The step's many short stretches inside Detour are timed with the processor's time-stamp counter
// where there is one (a few nanoseconds a read); the step turns ticks into microseconds.
inline uint64_t ticks() {
#if defined(__x86_64__) || defined(__i386__)
    return __rdtsc();
#else
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
#endif
}

class TickClock {
public:
    explicit TickClock(uint64_t& total) : total_(total), t0_(ticks()) {}
    ~TickClock() { total_ += ticks() - t0_; }

private:
    uint64_t& total_;
    uint64_t t0_;
};

enum class Mode {
    None,         // no destination yet, or one to plan
    Moving,       // walking its corridor to `requested`
    Arrived,      // stopped within stoppingDistance, or at the end of what it can reach
    Halted,       // isStopped
    Unreachable,  // `requested` has no mesh in reach, or no path leads there
};

// An agent known to the service, placed or not; kept in registration order.
struct AgentRecord {
    NavMeshAgent* agent = nullptr;
    unsigned id = 0;
    int slot = -1;        // its slot in the table, -1 while off the mesh
    Vec3 written{};       // world position navigation last put (or found) the object at
    unsigned version = 0; // transform version at that moment
    bool warned = false;
};

// What a placed agent keeps for itself from step to step.
struct Walker {
    AgentRecord* record = nullptr;  // refreshed at the start of every step
    dtPathCorridor corridor;
    dtLocalBoundary boundary;
    bool boundaryFresh = false;
    float corners[kMaxCorners * 3];
    unsigned char cornerFlags[kMaxCorners];
    dtPolyRef cornerPolys[kMaxCorners];
    int cornerCount = 0;
    // What the corners were found from: the step, the corridor's first polygon, length and end.
    unsigned cornersAt = 0;
    dtPolyRef cornersPoly = 0;
    int cornersPathCount = 0;
    float cornersTarget[3] = {0, 0, 0};
    int neighbours[kMaxNeighbours];  // slots, nearest first
    int neighbourCount = 0;
    // The velocity the last sampling chose, for what it was chosen, and the step it was taken at
    // (0: none since the agent was placed).
    float sampled[3] = {0, 0, 0};
    float sampledFor[3] = {0, 0, 0};
    unsigned sampledAt = 0;
    unsigned haltedAt = 0;    // the step that last stopped it
    bool yawKnown = false;    // yaw holds the object's yaw at transform version yawVersion
    float yaw = 0;
    unsigned yawVersion = 0;
    float topologyTimer = 0;
    bool partial = false;    // the path ends short of the requested destination
    bool cutShort = false;   // its search ran out of budget: planned again near the path's end
    // The service's view of the agent.
    Mode mode = Mode::None;
    Vec3 requested{};     // destination last planned for
    Vec3 arrivedAt{};
    Vec3 wallCheckedAt{1e30f, 0, 0};  // path end whose distance to the mesh edge endByWall holds
    bool endByWall = false;
    float speed = 0, acceleration = 0, radius = 0, height = 0;  // the NavMeshAgent settings taken
    float queryRange = 0, neighbourRange = 0, optimizeRange = 0;
};

// One worker's own Detour objects and scratch space.
struct Lane {
    dtNavMeshQuery* query = nullptr;
    dtObstacleAvoidanceQuery* avoidance = nullptr;
    std::vector<dtPolyRef> path;
    uint64_t libraryTicks = 0;  // this step's time inside Detour on this lane
    Lane() = default;
    Lane(const Lane&) = delete;
    Lane& operator=(const Lane&) = delete;
    ~Lane();
};

}  // namespace nav

struct NavigationService::Impl {
    using AgentRecord = nav::AgentRecord;
    Engine& engine;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;  // the frame's own, for placement and the service's queries
    dtQueryFilter queryFilter;        // the default: every polygon with a flag set (all walkable ones)
    std::unordered_map<dtPolyRef, int> regionOfPoly;
    int regions = 0;
    dtObstacleAvoidanceParams avoidance{};
    std::vector<AgentRecord> agents;  // by registration id
    unsigned nextId = 1;
    double micros = 0;
    double buildMs = 0;
    int polygons = 0, tiles = 0;

    // ---- the slot table ----
    std::vector<float> pos, vel, nextVel, dvel;          // 3 floats a slot
    std::vector<float> dvelBefore;                       // dvel as the step began, what neighbours see
    std::vector<float> moved[2];                         // collision passes: read one, write the other
    std::vector<float> radius, height, maxSpeed, maxAccel;
    std::vector<int> region;                             // -1: a free slot
    std::vector<unsigned char> avoids, walking;          // avoidance on; has a corridor to follow
    std::vector<std::unique_ptr<nav::Walker>> walkers;
    std::vector<int> active;                             // slots in use, in slot order, this step
    std::vector<std::unique_ptr<nav::Lane>> lanes;
    // Neighbour grid over this step's active agents: cell c holds entries [gridStart[c], gridStart[c + 1]),
    // each a slot (gridItems) and what a search tests of it.
    float gridCell = 1, gridMinX = 0, gridMinZ = 0;
    int gridW = 0, gridH = 0;
    std::vector<int> gridStart, gridItems, gridCellOf, gridFill, gridRegion;
    std::vector<float> gridX, gridY, gridZ, gridHalfHeight;
    float stepDt = 0;
    unsigned steps = 1;  // counts steps (the first is 2), for stamps where 0 means never

    explicit Impl(Engine& e);
    ~Impl() { freeMesh(); }

    const dtQueryFilter* filter() const { return &queryFilter; }
    dtPolyRef nearestWithin(const float* p, const float* halfExtents, float* nearest) const;
    AgentRecord* find(const NavMeshAgent& a);

    // ---- mesh (navigation_service.cpp) ----
    void build(Scene& scene);
    void freeMesh();
    void unplaceAll() {
        for (AgentRecord& r : agents) unplace(r);
    }
    void findRegions();
    int regionOf(dtPolyRef ref) const;
    bool prepareLanes(int count);

    // ---- placement (navigation_service.cpp) ----
    bool place(AgentRecord& r, Vec3 at);
    void unplace(AgentRecord& r);
    int takeSlot();
    bool growTable(int slots);
    void takeSettings(int slot, const NavMeshAgent& a);
    bool movedByCode(AgentRecord& r) const;

    // ---- the step (crowd_step.cpp) ----
    void step(float dt);
    void placeMovedAgents();
    template <class Pass> void runPass(bool threaded, Pass pass);
    // The passes, one agent at a time, on `lane`'s Detour objects.
    void replanAndFollow(int slot, nav::Lane& lane);
    void fillGrid();
    void avoidAndIntegrate(int slot, nav::Lane& lane);
    void separate(int slot, const std::vector<float>& from, float* to);
    void constrainAndWriteBack(int slot, nav::Lane& lane);
    // Pieces of them.
    void steerTowardsDestination(int slot, nav::Lane& lane);
    bool planPath(int slot, nav::Lane& lane, Vec3 destination);
    bool nudgeTarget(int slot, nav::Lane& lane, Vec3 destination);
    void halt(int slot);
    void followCorridor(int slot, nav::Lane& lane);
    void desiredVelocity(int slot);
    void findNeighbours(int slot);
    void avoid(int slot, nav::Lane& lane, float* out);
    bool onCollisionCourse(int slot) const;
    bool meetsWall(int slot, const float* segment) const;
    void checkArrival(int slot, nav::Lane& lane);
    bool atPathEnd(int slot, nav::Lane& lane);
    void writeBack(int slot);
};

}  // namespace platform
