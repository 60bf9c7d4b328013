// Index: constants and the per-agent record; the Impl; mesh, regions and crowds (build, growth);
// one agent (placement, steering, arrival, write-back); the service's entry points.
#include "platform/nav/navigation_service.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <memory>
#include <cmath>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/core/scene.h"
#include "platform/core/worker_pool.h"
#include "platform/nav/ground_collector.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/parallel_crowd.h"

namespace platform {

namespace {

const float kPlaceExtents[3] = {3, 4, 3};    // "within a few units" of the mesh
const float kTargetExtents[3] = {8, 8, 8};   // a destination off the mesh snaps this far
constexpr float kArriveDistance = 0.05f;     // smallest stopping distance
constexpr float kPushedDistance = 0.5f;      // an arrived agent pushed this far walks back
constexpr float kNudgeDistance = 1.0f;       // a destination moved less slides along the corridor
constexpr float kSameTarget = 1e-3f;
constexpr float kMovedTolerance = 1e-3f;
constexpr float kTurnSpeed = 0.1f;           // slower agents keep their facing
constexpr int kAvoidanceQuality = 1;         // preset index, 0 (cheap) .. 3 (best)
constexpr int kQueryNodes = 2048;
constexpr int kAgentsForThreads = 64;        // fewer agents update on the frame's own thread
constexpr unsigned kMaxWorkers = 7;          // threads beside the frame's own
constexpr float kQueryRangeRadii = 12.0f;    // how far an agent looks for neighbours and walls

// Adds the time of one library call to a running total.
class LibraryClock {
public:
    explicit LibraryClock(double& total) : total_(total), t0_(std::chrono::steady_clock::now()) {}
    ~LibraryClock() { total_ += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0_).count(); }

private:
    double& total_;
    std::chrono::steady_clock::time_point t0_;
};

enum class Mode {
    None,         // the crowd has no target for it (no destination yet, or one to request)
    Moving,       // the crowd walks it to `requested`
    Arrived,      // stopped within stoppingDistance, or at the end of what it can reach
    Halted,       // isStopped
    Unreachable,  // `requested` has no mesh in reach
};

struct AgentRecord {
    NavMeshAgent* agent = nullptr;
    unsigned id = 0;
    int region = -1;      // the crowd it walks in (the mesh's connected part it stands on)
    int crowd = -1;       // index in that crowd, -1 while off the mesh
    Vec3 written{};       // world position navigation last put (or found) the object at
    unsigned version = 0; // transform version at that moment
    Vec3 requested{};     // destination last handed to the crowd
    Vec3 arrivedAt{};
    Vec3 wallCheckedAt{1e30f, 0, 0};  // path end whose distance to the mesh edge endByWall holds
    bool endByWall = false;
    Mode mode = Mode::None;
    bool warned = false;
    float speed = 0, acceleration = 0, radius = 0, height = 0;  // settings the crowd has
};

Vec3 toVec(const float* p) { return {p[0], p[1], p[2]}; }
float horizontalDistance(Vec3 a, Vec3 b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}
std::string label(const GameObject& o) { return o.id.empty() ? o.name : o.id; }

void setAvoidancePresets(nav::ParallelCrowd& crowd) {
    dtObstacleAvoidanceParams p = *crowd.getObstacleAvoidanceParams(0);
    p.velBias = 0.5f;
    const unsigned char presets[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};  // divs, rings, depth
    for (int i = 0; i < 4; ++i) {
        p.adaptiveDivs = presets[i][0];
        p.adaptiveRings = presets[i][1];
        p.adaptiveDepth = presets[i][2];
        crowd.setObstacleAvoidanceParams(i, &p);
    }
}

}  // namespace

// One crowd per connected part of the mesh: agents on different islands never meet, so each
// crowd only looks among its own agents for neighbours.
struct Crowd {
    std::unique_ptr<nav::ParallelCrowd> crowd;
    int capacity = 0;
    int agents = 0;
    std::vector<int> recordOfSlot;    // this step's agent record of each crowd slot, -1 for none
};

struct NavigationService::Impl {
    Engine& engine;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    std::vector<Crowd> crowds;                       // by region
    std::unordered_map<dtPolyRef, int> regionOfPoly;
    int initialCapacity = 16;
    WorkerPool workers;
    std::vector<int> busy;                           // regions with agents, this step
    std::vector<nav::ParallelCrowd*> busyCrowds;     // their crowds
    std::vector<double> laneMicros;                  // time inside Detour on each thread, this step
    std::vector<double> ownMicros;                   // time in our own work on agents on each thread
    float stepDt = 0;
    float maxRadius = 0.6f;
    std::vector<AgentRecord> agents;  // by registration id
    unsigned nextId = 1;
    double micros = 0;
    double buildMs = 0;
    int polygons = 0, tiles = 0;

    explicit Impl(Engine& e)
        : engine(e), workers(static_cast<int>(std::min(kMaxWorkers, std::max(1u, std::thread::hardware_concurrency()) - 1))) {}
    ~Impl() { freeMesh(); }

    dtQueryFilter queryFilter;  // the default: every polygon with a flag set (all walkable ones)
    const dtQueryFilter* filter() const { return &queryFilter; }

    // findNearestPoly picks among polygons whose bounds touch the box, so the point it returns
    // can lie outside; this keeps only a point inside the box.
    dtPolyRef nearestWithin(const float* p, const float* halfExtents, float* nearest) const {
        dtPolyRef ref = 0;
        if (dtStatusFailed(query->findNearestPoly(p, halfExtents, filter(), &ref, nearest)) || !ref) return 0;
        for (int i = 0; i < 3; ++i)
            if (std::fabs(nearest[i] - p[i]) > halfExtents[i]) return 0;
        return ref;
    }

    // The crowd makes its neighbour grid's cells three times the radius it is given. Cells as small
    // as an agent made each neighbour query walk some forty cells and sift out duplicates there (a
    // quarter of a crowd update); cells as wide as the query range are read 2x2 or 3x3 at a time.
    // A query keeps the first 32 agents it meets, so wider cells see fewer true neighbours: agents
    // overlap more often, and are less often held up by agents that are not in their way.
    float gridRadius() const { return kQueryRangeRadii * maxRadius / 3; }

    // Whether this step runs on the worker threads: waking them costs more than a few agents' step.
    bool threaded() const {
        int placed = 0;
        for (const Crowd& c : crowds) placed += c.agents;
        return placed >= kAgentsForThreads && workers.threads() > 0;
    }

    AgentRecord* find(const NavMeshAgent& a) {
        auto it = std::lower_bound(agents.begin(), agents.end(), a.registration_, [](const AgentRecord& r, unsigned id) { return r.id < id; });
        return it != agents.end() && it->agent == &a ? &*it : nullptr;
    }

    // ---- mesh and crowd ----
    void build(Scene& scene);
    void freeMesh();
    void unplaceAll() {
        for (AgentRecord& r : agents) unplace(r);
    }
    void findRegions();
    int regionOf(dtPolyRef ref) const;
    nav::ParallelCrowd& crowdOf(const AgentRecord& r) { return *crowds[r.region].crowd; }
    // What an agent's work on thread `lane` uses, so that agents can be stepped at once.
    dtNavMeshQuery& queryOf(const AgentRecord& r, int lane) { return *crowds[r.region].crowd->query(lane); }
    double& clockOf(int lane) { return laneMicros[lane]; }
    void placeMovedAgents();
    bool collectBusy(int lanes);
    void stepCrowds(float dt, bool onThreads);
    template <class F> void onAgents(int crowd, int begin, int end, int lane, F work);
    static void beforeCrowd(void* self, int crowd, int begin, int end, int lane);
    static void afterCrowd(void* self, int crowd, int begin, int end, int lane);
    bool makeCrowd(int region, int cap);
    int addToCrowd(AgentRecord& r, const float* pos);

    // ---- one agent ----
    dtCrowdAgentParams params(const NavMeshAgent& a) const;
    bool place(AgentRecord& r, Vec3 at);
    void unplace(AgentRecord& r);
    void halt(AgentRecord& r, int lane);
    bool movedByCode(AgentRecord& r) const;
    void syncSettings(AgentRecord& r, int lane);
    void steer(AgentRecord& r, int lane);
    void request(AgentRecord& r, int lane);
    bool nudgeTarget(AgentRecord& r, int lane);
    void checkArrival(AgentRecord& r, int lane);
    bool atPathEnd(AgentRecord& r, const dtCrowdAgent& ag, int lane);
    void writeBack(AgentRecord& r, float dt);
};

// ---------------------------------------------------------------- mesh and crowd

// Agents must be taken off first (unplaceAll); at destruction none are left.
void NavigationService::Impl::freeMesh() {
    crowds.clear();
    regionOfPoly.clear();
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
    query = nullptr;
    mesh = nullptr;
    polygons = tiles = 0;
}

void NavigationService::Impl::build(Scene& scene) {
    nav::TriangleSoup soup;
    nav::BuildSettings settings;
    if (!nav::collectGround(scene, soup, settings, engine.log())) return;
    nav::BuildResult built = nav::buildNavMesh(soup, settings);
    for (const std::string& e : built.errors) engine.log().error(e);
    buildMs = built.millis;
    if (!built.mesh) {
        engine.log().warning("navigation mesh: the scene's surfaces have no walkable ground");
        return;
    }
    mesh = built.mesh;
    polygons = built.polygons;
    tiles = built.tiles;
    query = dtAllocNavMeshQuery();
    if (!query || dtStatusFailed(query->init(mesh, kQueryNodes))) {
        engine.log().error("navigation mesh: the query could not be set up");
        freeMesh();  // no agent is placed yet
        return;
    }
    // Room for every agent the scenes hold; objects are never created during play.
    int count = 0;
    for (Scene* s : {&scene, &engine.persistentScene()})
        for (NavMeshAgent* a : s->findObjectsOfType<NavMeshAgent>(true)) {
            ++count;
            maxRadius = std::max(maxRadius, a->radius);
        }
    initialCapacity = std::max(16, count + 8);
    findRegions();
}

// Numbers the connected parts of the mesh (polygons joined by links, tiles and off-mesh
// connections included), in the order of their first polygon.
void NavigationService::Impl::findRegions() {
    const dtNavMesh& m = *mesh;
    std::vector<dtPolyRef> stack;
    int regions = 0;
    for (int t = 0; t < m.getMaxTiles(); ++t) {
        const dtMeshTile* tile = m.getTile(t);
        if (!tile || !tile->header) continue;
        const dtPolyRef base = m.getPolyRefBase(tile);
        for (int p = 0; p < tile->header->polyCount; ++p) {
            if (!regionOfPoly.emplace(base | static_cast<dtPolyRef>(p), regions).second) continue;
            stack.push_back(base | static_cast<dtPolyRef>(p));
            while (!stack.empty()) {
                const dtPolyRef ref = stack.back();
                stack.pop_back();
                const dtMeshTile* pt = nullptr;
                const dtPoly* poly = nullptr;
                m.getTileAndPolyByRefUnsafe(ref, &pt, &poly);
                for (unsigned k = poly->firstLink; k != DT_NULL_LINK; k = pt->links[k].next) {
                    const dtPolyRef next = pt->links[k].ref;
                    if (next && regionOfPoly.emplace(next, regions).second) stack.push_back(next);
                }
            }
            ++regions;
        }
    }
    crowds.clear();
    crowds.resize(regions);
}

int NavigationService::Impl::regionOf(dtPolyRef ref) const {
    auto it = regionOfPoly.find(ref);
    return it == regionOfPoly.end() ? -1 : it->second;
}

// A region's crowd, made on its first agent or grown to `cap`; false when Detour has no memory.
bool NavigationService::Impl::makeCrowd(int region, int cap) {
    Crowd& c = crowds[region];
    auto made = std::make_unique<nav::ParallelCrowd>();
    if (!made->init(cap, gridRadius(), mesh) || !made->prepareLanes(workers.lanes())) {
        assert(false && "the crowd could not be set up: out of memory?");
        return false;
    }
    std::unique_ptr<nav::ParallelCrowd> old = std::move(c.crowd);
    c.crowd = std::move(made);
    c.capacity = cap;
    setAvoidancePresets(*c.crowd);
    if (!old) return true;
    // Growing: move every placed agent over, keeping its position and velocity.
    for (AgentRecord& r : agents) {
        if (r.crowd < 0 || r.region != region) continue;
        const dtCrowdAgent* was = old->getAgent(r.crowd);
        int idx = c.crowd->addAgent(was->npos, &was->params);
        if (idx >= 0) dtVcopy(c.crowd->getEditableAgent(idx)->vel, was->vel);
        r.crowd = idx;
        if (idx < 0) {
            r.region = -1;
            --c.agents;
        }
        if (r.mode == Mode::Moving) r.mode = Mode::None;  // requested again at the next step
    }
    return true;
}

int NavigationService::Impl::addToCrowd(AgentRecord& r, const float* pos) {
    const int region = r.region;
    Crowd& c = crowds[region];
    if (!c.crowd && !makeCrowd(region, initialCapacity)) return -1;
    dtCrowdAgentParams p = params(*r.agent);
    int idx = c.crowd->addAgent(pos, &p);
    if (idx < 0 && makeCrowd(region, c.capacity * 2)) idx = c.crowd->addAgent(pos, &p);
    if (idx < 0) return -1;
    ++c.agents;
    r.speed = r.agent->speed;
    r.acceleration = r.agent->acceleration;
    r.radius = r.agent->radius;
    r.height = r.agent->height;
    return idx;
}

// ---------------------------------------------------------------- one agent

dtCrowdAgentParams NavigationService::Impl::params(const NavMeshAgent& a) const {
    dtCrowdAgentParams p{};
    p.radius = std::max(0.01f, a.radius);
    p.height = std::max(0.01f, a.height);
    p.maxAcceleration = std::max(0.0f, a.acceleration);
    p.maxSpeed = std::max(0.0f, a.speed);
    p.collisionQueryRange = p.radius * kQueryRangeRadii;
    p.pathOptimizationRange = p.radius * 30.0f;
    // No separation steering: it pushes agents apart across its whole query range (6 units),
    // so that neighbours standing at nearby goals would never settle on them. Avoidance and the
    // crowd's collision handling still keep agents from overlapping.
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (a.obstacleAvoidance) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = kAvoidanceQuality;
    p.queryFilterType = 0;
    return p;
}

// Puts the agent on the nearest mesh point to `at` and its object there; false when none is in reach.
bool NavigationService::Impl::place(AgentRecord& r, Vec3 at) {
    NavMeshAgent& a = *r.agent;
    Transform& t = a.transform();
    unplace(r);
    dtPolyRef ref = 0;
    float pt[3];
    if (query) {
        LibraryClock clock(micros);
        const float p[3] = {at.x, at.y, at.z};
        ref = nearestWithin(p, kPlaceExtents, pt);
        r.region = ref ? regionOf(ref) : -1;
        if (r.region >= 0) r.crowd = addToCrowd(r, pt);
        if (r.crowd < 0) r.region = -1;
    }
    if (r.crowd < 0) {
        r.written = t.position();
        r.version = t.version();
        if (!r.warned)
            engine.log().warning("NavMeshAgent '" + label(a.gameObject()) +
                                 "' has no navigation mesh in reach; it stays where it is");
        r.warned = true;
        return false;
    }
    r.warned = false;
    a.onMesh_ = true;
    if (toVec(pt) != t.position()) t.setPosition(toVec(pt));
    r.written = t.position();
    r.version = t.version();
    return true;
}

void NavigationService::Impl::unplace(AgentRecord& r) {
    if (r.crowd >= 0 && r.region >= 0 && crowds[r.region].crowd) {
        LibraryClock clock(micros);
        crowdOf(r).removeAgent(r.crowd);
        --crowds[r.region].agents;
    }
    r.crowd = -1;
    r.region = -1;
    r.mode = Mode::None;
    r.agent->onMesh_ = false;
    r.agent->velocity_ = Vec3::zero();
}

// Stops at once: no target, and no velocity left to decelerate from.
void NavigationService::Impl::halt(AgentRecord& r, int lane) {
    {
        LibraryClock clock(clockOf(lane));
        crowdOf(r).resetMoveTarget(r.crowd);
    }
    dtCrowdAgent* ag = crowdOf(r).getEditableAgent(r.crowd);
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    r.agent->velocity_ = Vec3::zero();
}

bool NavigationService::Impl::movedByCode(AgentRecord& r) const {
    const Transform& t = r.agent->transform();
    if (t.version() == r.version && !t.parent()) return false;
    Vec3 p = t.position();
    if ((p - r.written).lengthSquared() > kMovedTolerance * kMovedTolerance) return true;
    r.version = t.version();  // turned only (a tween at a slot): nothing to re-place
    return false;
}

void NavigationService::Impl::syncSettings(AgentRecord& r, int lane) {
    const NavMeshAgent& a = *r.agent;
    if (a.speed == r.speed && a.acceleration == r.acceleration && a.radius == r.radius && a.height == r.height) return;
    dtCrowdAgentParams p = params(a);
    {
        LibraryClock clock(clockOf(lane));
        crowdOf(r).updateAgentParameters(r.crowd, &p);
    }
    r.speed = a.speed;
    r.acceleration = a.acceleration;
    r.radius = a.radius;
    r.height = a.height;
}

// Hands the crowd what the agent's fields ask for; a target the crowd already has is left alone.
void NavigationService::Impl::steer(AgentRecord& r, int lane) {
    NavMeshAgent& a = *r.agent;
    const dtCrowdAgent* ag = crowdOf(r).getAgent(r.crowd);
    if (!a.hasDestination_) {
        if (r.mode != Mode::None) halt(r, lane);
        r.mode = Mode::None;
        return;
    }
    if (a.isStopped) {
        if (r.mode != Mode::Halted) halt(r, lane);
        r.mode = Mode::Halted;
        return;
    }
    const Vec3 pos = toVec(ag->npos);
    if (horizontalDistance(pos, a.destination_) <= std::max(a.stoppingDistance, kArriveDistance)) {
        if (r.mode != Mode::Arrived) {
            halt(r, lane);
            r.arrivedAt = pos;
        }
        r.mode = Mode::Arrived;
        r.requested = a.destination_;
        return;
    }
    const bool same = (a.destination_ - r.requested).lengthSquared() <= kSameTarget * kSameTarget;
    if (same && (r.mode == Mode::Moving || r.mode == Mode::Unreachable)) return;
    if (same && r.mode == Mode::Arrived && horizontalDistance(pos, r.arrivedAt) <= kPushedDistance) return;
    if (r.mode == Mode::Moving && ag->targetState == DT_CROWDAGENT_TARGET_VALID && !ag->partial &&
        (a.destination_ - r.requested).length() < kNudgeDistance && nudgeTarget(r, lane))
        return;
    request(r, lane);
}

void NavigationService::Impl::request(AgentRecord& r, int lane) {
    NavMeshAgent& a = *r.agent;
    r.requested = a.destination_;
    dtPolyRef ref = 0;
    float pt[3];
    const float target[3] = {a.destination_.x, a.destination_.y, a.destination_.z};
    {
        LibraryClock clock(clockOf(lane));
        if (dtStatusFailed(queryOf(r, lane).findNearestPoly(target, kTargetExtents, filter(), &ref, pt))) ref = 0;
        if (ref && crowdOf(r).requestMoveTarget(r.crowd, ref, pt)) {
            r.mode = Mode::Moving;
            return;
        }
    }
    halt(r, lane);
    r.mode = Mode::Unreachable;
}

// A destination that moved a little (a walking hero) slides the end of the current path along
// the ground, in place of a new path search every frame.
bool NavigationService::Impl::nudgeTarget(AgentRecord& r, int lane) {
    NavMeshAgent& a = *r.agent;
    dtCrowdAgent* ag = crowdOf(r).getEditableAgent(r.crowd);
    const float target[3] = {a.destination_.x, a.destination_.y, a.destination_.z};
    {
        LibraryClock clock(clockOf(lane));
        if (!ag->corridor.moveTargetPosition(target, &queryOf(r, lane), filter())) return false;
    }
    dtVcopy(ag->targetPos, ag->corridor.getTarget());
    ag->targetRef = ag->corridor.getLastPoly();
    r.requested = a.destination_;
    return true;
}

// After the crowd moved: stop within stoppingDistance, or where the path ends short of the destination.
void NavigationService::Impl::checkArrival(AgentRecord& r, int lane) {
    if (r.mode != Mode::Moving) return;
    const NavMeshAgent& a = *r.agent;
    const dtCrowdAgent* ag = crowdOf(r).getAgent(r.crowd);
    if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {  // no path could be planned
        halt(r, lane);
        r.mode = Mode::Unreachable;
        return;
    }
    const Vec3 pos = toVec(ag->npos);
    const bool within = horizontalDistance(pos, a.destination_) <= std::max(a.stoppingDistance, kArriveDistance);
    if (!within && !atPathEnd(r, *ag, lane)) return;
    halt(r, lane);
    r.mode = Mode::Arrived;
    r.arrivedAt = pos;
}

// The end of the path counts as reached when the agent is on it, or, where the end lies against
// the mesh's edge (a beach below a target on another island, a goal by a wall), as close as the
// crowd's wall avoidance lets it come: within its radius.
bool NavigationService::Impl::atPathEnd(AgentRecord& r, const dtCrowdAgent& ag, int lane) {
    if (ag.targetState != DT_CROWDAGENT_TARGET_VALID) return false;
    const float* end = ag.corridor.getTarget();
    const float toEnd = horizontalDistance(toVec(ag.npos), toVec(end));
    if (toEnd <= kArriveDistance) return true;
    const float radius = ag.params.radius;
    if (toEnd > radius + kArriveDistance) return false;
    if (r.wallCheckedAt != toVec(end)) {
        float hitDist = radius, hitPos[3], hitNormal[3];
        LibraryClock clock(clockOf(lane));
        if (dtStatusFailed(queryOf(r, lane).findDistanceToWall(ag.corridor.getLastPoly(), end, radius + kArriveDistance, filter(), &hitDist,
                                                     hitPos, hitNormal)))
            hitDist = radius + kArriveDistance;
        r.wallCheckedAt = toVec(end);
        r.endByWall = hitDist < radius + kArriveDistance;
    }
    return r.endByWall;
}

void NavigationService::Impl::writeBack(AgentRecord& r, float dt) {
    NavMeshAgent& a = *r.agent;
    Transform& t = a.transform();
    const dtCrowdAgent* ag = crowdOf(r).getAgent(r.crowd);
    const Vec3 pos = toVec(ag->npos);
    const Vec3 vel = toVec(ag->vel);
    a.velocity_ = vel;
    bool wrote = false;
    if (pos != r.written) {
        t.setPosition(pos);
        wrote = true;
    }
    // Turn towards the motion, yaw only, at most angularSpeed.
    if (vel.x * vel.x + vel.z * vel.z > kTurnSpeed * kTurnSpeed) {
        float yaw = t.eulerAngles().y;
        float delta = deltaAngle(yaw, yawOf(vel.x, vel.z));
        float most = std::max(0.0f, a.angularSpeed) * dt;
        if (std::fabs(delta) > 1e-3f) {
            t.setRotation(Quat::yaw(yaw + std::clamp(delta, -most, most)));
            wrote = true;
        }
    }
    if (!wrote) return;
    r.written = t.position();
    r.version = t.version();
}

// ---------------------------------------------------------------- the service

// The work on agents before the crowds step and after they moved them, inside the crowds' passes.
// It times itself, so that the step can tell its own share from Detour's.
template <class F> void NavigationService::Impl::onAgents(int crowd, int begin, int end, int lane, F work) {
    const auto t0 = std::chrono::steady_clock::now();
    const double inLibrary = laneMicros[lane];
    const nav::ParallelCrowd& c = *busyCrowds[crowd];
    const std::vector<int>& records = crowds[busy[crowd]].recordOfSlot;
    for (int j = begin; j < end; ++j)
        if (const int i = records[c.activeSlot(j)]; i >= 0) work(agents[i]);
    const double spent = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    ownMicros[lane] += spent - (laneMicros[lane] - inLibrary);
}

void NavigationService::Impl::beforeCrowd(void* self, int crowd, int begin, int end, int lane) {
    Impl& m = *static_cast<Impl*>(self);
    m.onAgents(crowd, begin, end, lane, [&](AgentRecord& r) {
        m.syncSettings(r, lane);
        m.steer(r, lane);
    });
}

void NavigationService::Impl::afterCrowd(void* self, int crowd, int begin, int end, int lane) {
    Impl& m = *static_cast<Impl*>(self);
    m.onAgents(crowd, begin, end, lane, [&](AgentRecord& r) {
        m.checkArrival(r, lane);
        m.writeBack(r, m.stepDt);
    });
}

// Agents moved by code go back on the mesh first, which may move them to another part; and each
// crowd learns which record each of its slots holds.
void NavigationService::Impl::placeMovedAgents() {
    for (Crowd& c : crowds) std::fill(c.recordOfSlot.begin(), c.recordOfSlot.end(), -1);
    for (int i = 0; i < static_cast<int>(agents.size()); ++i) {
        AgentRecord& r = agents[i];
        if (movedByCode(r)) place(r, r.agent->transform().position());
        if (r.crowd < 0) continue;
        std::vector<int>& slots = crowds[r.region].recordOfSlot;
        if (static_cast<int>(slots.size()) <= r.crowd) slots.resize(crowds[r.region].capacity, -1);
        slots[r.crowd] = i;
    }
}

// The crowds with agents, ready for `lanes` threads; false when one could not get them.
bool NavigationService::Impl::collectBusy(int lanes) {
    bool ready = true;
    busy.clear();
    busyCrowds.clear();
    for (int region = 0; region < static_cast<int>(crowds.size()); ++region) {
        Crowd& c = crowds[region];
        if (!c.agents) continue;
        ready = ready && c.crowd->prepareLanes(lanes);
        busy.push_back(region);
        busyCrowds.push_back(c.crowd.get());
    }
    laneMicros.assign(lanes, 0.0);
    ownMicros.assign(lanes, 0.0);
    return ready;
}

// The crowds step, with each agent steered before and its arrival checked and position written
// back after. Detour's share of the step is the step less our own work on the agents; on
// threads, the frame waited for the busiest thread's.
void NavigationService::Impl::stepCrowds(float dt, bool onThreads) {
    stepDt = dt;
    const nav::ParallelCrowd::AgentHooks hooks{this, &Impl::beforeCrowd, &Impl::afterCrowd};
    double step = 0;
    {
        LibraryClock clock(step);
        nav::ParallelCrowd::update(busyCrowds.data(), static_cast<int>(busyCrowds.size()), dt, onThreads ? &workers : nullptr,
                                   &hooks);
    }
    double ours = 0;
    for (double t : ownMicros) ours = onThreads ? std::max(ours, t) : ours + t;
    micros += std::max(0.0, step - ours);
}

void NavigationService::step(Phase, float dt) {
    Impl& m = *impl_;
    if (!m.mesh || dt <= 0) return;
    const bool threaded = m.threaded();
    if (threaded) m.workers.wake(m.workers.lanes());  // they get up while agents are placed
    m.placeMovedAgents();
    const bool ready = m.collectBusy(threaded ? m.workers.lanes() : 1);
    if (!m.busy.empty()) m.stepCrowds(dt, threaded && ready);
}

void NavigationService::sceneCreated(Scene& scene) {
    Impl& m = *impl_;
    m.unplaceAll();
    m.freeMesh();
    m.build(scene);
    // Agents kept across the load stand on the new ground, if it is in reach.
    for (AgentRecord& r : m.agents) m.place(r, r.agent->transform().position());
}

void NavigationService::sceneUnloading(Scene& scene) {
    Impl& m = *impl_;
    std::erase_if(m.agents, [&](const AgentRecord& r) { return &r.agent->gameObject().scene() == &scene; });
    m.unplaceAll();  // agents kept across the load wait for the next scene's mesh
    m.freeMesh();
}

bool NavigationService::hasMesh() const { return impl_->mesh != nullptr; }
int NavigationService::polygonCount() const { return impl_->polygons; }
int NavigationService::tileCount() const { return impl_->tiles; }
double NavigationService::libraryMicros() const { return impl_->micros; }
double NavigationService::buildMillis() const { return impl_->buildMs; }
int NavigationService::regionCount() const { return static_cast<int>(impl_->crowds.size()); }
int NavigationService::workerThreads() const { return impl_->workers.threads(); }
void NavigationService::setWorkerThreads(int threads) { impl_->workers.setThreads(std::max(0, threads)); }

int NavigationService::agentCount() const {
    return static_cast<int>(std::count_if(impl_->agents.begin(), impl_->agents.end(), [](const AgentRecord& r) { return r.crowd >= 0; }));
}

bool NavigationService::samplePosition(Vec3 p, Vec3 halfExtents, Vec3& nearest) {
    Impl& m = *impl_;
    if (!m.query) return false;
    LibraryClock clock(m.micros);
    const float c[3] = {p.x, p.y, p.z};
    const float he[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    float pt[3];
    if (!m.nearestWithin(c, he, pt)) return false;
    nearest = toVec(pt);
    return true;
}

bool NavigationService::placeableAt(Vec3 p) {
    Vec3 nearest;
    return samplePosition(p, {kPlaceExtents[0], kPlaceExtents[1], kPlaceExtents[2]}, nearest);
}

bool NavigationService::findPath(Vec3 from, Vec3 to, Vec3 halfExtents, std::vector<Vec3>& corners) {
    corners.clear();
    Impl& m = *impl_;
    if (!m.query) return false;
    LibraryClock clock(m.micros);
    const float he[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    const float a[3] = {from.x, from.y, from.z}, b[3] = {to.x, to.y, to.z};
    float sa[3], sb[3];
    dtPolyRef ra = m.nearestWithin(a, he, sa), rb = m.nearestWithin(b, he, sb);
    if (!ra || !rb) return false;
    constexpr int kMaxPolys = 256;
    dtPolyRef polys[kMaxPolys];
    int npolys = 0;
    if (dtStatusFailed(m.query->findPath(ra, rb, sa, sb, m.filter(), polys, &npolys, kMaxPolys)) || npolys == 0)
        return false;
    float end[3] = {sb[0], sb[1], sb[2]};
    if (polys[npolys - 1] != rb)  // partial path: aim at the closest point of the last polygon
        m.query->closestPointOnPoly(polys[npolys - 1], sb, end, nullptr);
    float pts[kMaxPolys * 3];
    int npts = 0;
    if (dtStatusFailed(m.query->findStraightPath(sa, end, polys, npolys, pts, nullptr, nullptr, &npts, kMaxPolys)))
        return false;
    for (int i = 0; i < npts; ++i) corners.push_back(toVec(&pts[i * 3]));
    return !corners.empty();
}

void NavigationService::addAgent(NavMeshAgent& agent) {
    Impl& m = *impl_;
    if (m.find(agent)) return;
    if (agent.registration_ == 0) agent.registration_ = m.nextId++;
    AgentRecord rec;
    rec.agent = &agent;
    rec.id = agent.registration_;
    auto at = std::lower_bound(m.agents.begin(), m.agents.end(), rec.id, [](const AgentRecord& r, unsigned id) { return r.id < id; });
    AgentRecord& r = *m.agents.insert(at, rec);
    m.place(r, agent.transform().position());
}

void NavigationService::removeAgent(NavMeshAgent& agent) {
    Impl& m = *impl_;
    AgentRecord* r = m.find(agent);
    if (!r) return;
    m.unplace(*r);
    m.agents.erase(m.agents.begin() + (r - m.agents.data()));
}

void NavigationService::warpAgent(NavMeshAgent& agent) {
    Impl& m = *impl_;
    if (AgentRecord* r = m.find(agent)) m.place(*r, agent.transform().position());
}

NavigationService::NavigationService(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}
NavigationService::~NavigationService() = default;


}  // namespace platform
