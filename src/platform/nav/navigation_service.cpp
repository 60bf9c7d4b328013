// Index: the Impl's helpers; the mesh and its regions; placing agents on it and taking them off;
// the service's entry points and queries. One step of the agents is in crowd_step.cpp.
#include "platform/nav/navigation_service.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include "platform/core/scene.h"
#include "platform/nav/ground_collector.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_builder.h"
#include "platform/nav/navigation_impl.h"

namespace platform {

using nav::AgentRecord;
using nav::LibraryClock;
using nav::Mode;

namespace {

const float kPlaceExtents[3] = {3, 4, 3};  // "within a few units" of the mesh
constexpr int kQueryNodes = 2048;
constexpr int kMaxAvoidSegments = 8;       // walls of the local boundary, as many as it holds
constexpr float kMovedTolerance = 1e-3f;
constexpr float kQueryRangeRadii = 12.0f;  // how far an agent looks for walls
// How far it looks for neighbours: in a crowd its six nearest are nearer; looking farther cost a
// tenth of the crowd benchmark's step and held agents up for some that were not in their way.
constexpr float kNeighbourRangeRadii = 6.0f;
constexpr float kOptimizeRangeRadii = 30.0f;  // how far ahead it looks for a straighter line

Vec3 toVec(const float* p) { return {p[0], p[1], p[2]}; }
std::string label(const GameObject& o) { return o.id.empty() ? o.name : o.id; }

}  // namespace

nav::Lane::~Lane() {
    dtFreeObstacleAvoidanceQuery(avoidance);
    dtFreeNavMeshQuery(query);
}

NavigationService::Impl::Impl(Engine& e) : engine(e) {
    // Sampling around the desired velocity: 5 directions on 2 rings, refined twice. A low weight
    // on the time to impact keeps a dense crowd flowing (Detour's usual 2.5 cost a quarter of
    // the arrivals in the crowd benchmark); the collision passes keep agents apart all the same.
    avoidance.velBias = 0.5f;
    avoidance.weightDesVel = 2.0f;
    avoidance.weightCurVel = 0.75f;
    avoidance.weightSide = 0.75f;
    avoidance.weightToi = 0.5f;
    avoidance.horizTime = 2.5f;
    avoidance.gridSize = 33;
    avoidance.adaptiveDivs = 5;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 1;
}

// findNearestPoly picks among polygons whose bounds touch the box, so the point it returns can lie
// outside; this keeps only a point inside the box.
dtPolyRef NavigationService::Impl::nearestWithin(const float* p, const float* halfExtents, float* nearest) const {
    dtPolyRef ref = 0;
    if (dtStatusFailed(query->findNearestPoly(p, halfExtents, filter(), &ref, nearest)) || !ref) return 0;
    for (int i = 0; i < 3; ++i)
        if (std::fabs(nearest[i] - p[i]) > halfExtents[i]) return 0;
    return ref;
}

AgentRecord* NavigationService::Impl::find(const NavMeshAgent& a) {
    auto it = std::lower_bound(agents.begin(), agents.end(), a.registration_, [](const AgentRecord& r, unsigned id) { return r.id < id; });
    return it != agents.end() && it->agent == &a ? &*it : nullptr;
}

// ---------------------------------------------------------------- mesh

// Agents must be taken off first (unplaceAll); at destruction none are left.
void NavigationService::Impl::freeMesh() {
    assert(std::none_of(region.begin(), region.end(), [](int r) { return r >= 0; }));
    regionOfPoly.clear();
    regions = 0;
    lanes.clear();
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
    findRegions();
    // Slots for every agent the scenes hold: objects are never created during play, so placing
    // one then finds its slot and the step's space ready.
    size_t count = 0;
    for (Scene* s : {&scene, &engine.persistentScene()}) count += s->findObjectsOfType<NavMeshAgent>(true).size();
    growTable(static_cast<int>(count) + 8);
}

// Numbers the connected parts of the mesh (polygons joined by links, tiles and off-mesh
// connections included), in the order of their first polygon.
void NavigationService::Impl::findRegions() {
    const dtNavMesh& m = *mesh;
    std::vector<dtPolyRef> stack;
    regions = 0;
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
}

int NavigationService::Impl::regionOf(dtPolyRef ref) const {
    auto it = regionOfPoly.find(ref);
    return it == regionOfPoly.end() ? -1 : it->second;
}

// Detour objects for `count` lanes of the engine's workers; false when Detour has no memory.
bool NavigationService::Impl::prepareLanes(int count) {
    while (static_cast<int>(lanes.size()) < count) {
        auto lane = std::make_unique<nav::Lane>();
        lane->query = dtAllocNavMeshQuery();
        lane->avoidance = dtAllocObstacleAvoidanceQuery();
        if (!lane->query || dtStatusFailed(lane->query->init(mesh, kQueryNodes)) || !lane->avoidance ||
            !lane->avoidance->init(nav::kMaxNeighbours, kMaxAvoidSegments))
            return false;
        lane->path.resize(nav::kMaxPath);
        lanes.push_back(std::move(lane));
    }
    return true;
}

// ---------------------------------------------------------------- placement

// The lowest free slot, the table grown by one when none is free; -1 when Detour has no memory.
int NavigationService::Impl::takeSlot() {
    const int count = static_cast<int>(region.size());
    for (int s = 0; s < count; ++s)
        if (region[s] < 0) return s;
    return growTable(count + 1) ? count : -1;
}

// Free slots up to `slots`, with room for a step of that many agents.
bool NavigationService::Impl::growTable(int slots) {
    while (static_cast<int>(region.size()) < slots) {
        auto walker = std::make_unique<nav::Walker>();
        if (!walker->corridor.init(nav::kMaxPath)) return false;
        walkers.push_back(std::move(walker));
        for (std::vector<float>* v : {&pos, &vel, &nextVel, &dvel, &dvelBefore, &moved[0], &moved[1]}) v->resize(v->size() + 3, 0.0f);
        for (std::vector<float>* v : {&radius, &height, &maxSpeed, &maxAccel}) v->push_back(0);
        region.push_back(-1);
        avoids.push_back(0);
        walking.push_back(0);
    }
    const size_t n = region.size();
    active.reserve(n);
    for (std::vector<int>* v : {&gridItems, &gridCellOf, &gridRegion}) v->reserve(n);
    for (std::vector<float>* v : {&gridX, &gridY, &gridZ, &gridHalfHeight}) v->reserve(n);
    gridStart.reserve(4 * n + 65);
    gridFill.reserve(4 * n + 65);
    return true;
}

void NavigationService::Impl::takeSettings(int slot, const NavMeshAgent& a) {
    nav::Walker& w = *walkers[slot];
    w.speed = a.speed;
    w.acceleration = a.acceleration;
    w.radius = a.radius;
    w.height = a.height;
    radius[slot] = std::max(0.01f, a.radius);
    height[slot] = std::max(0.01f, a.height);
    maxAccel[slot] = std::max(0.0f, a.acceleration);
    maxSpeed[slot] = std::max(0.0f, a.speed);
    w.queryRange = radius[slot] * kQueryRangeRadii;
    w.neighbourRange = radius[slot] * kNeighbourRangeRadii;
    w.optimizeRange = radius[slot] * kOptimizeRangeRadii;
}

// Puts the agent on the nearest mesh point to `at` and its object there; false when none is in reach.
bool NavigationService::Impl::place(AgentRecord& r, Vec3 at) {
    NavMeshAgent& a = *r.agent;
    Transform& t = a.transform();
    unplace(r);
    dtPolyRef ref = 0;
    float pt[3];
    int found = -1;
    if (query) {
        LibraryClock clock(micros);
        const float p[3] = {at.x, at.y, at.z};
        ref = nearestWithin(p, kPlaceExtents, pt);
        found = ref ? regionOf(ref) : -1;
        if (found >= 0) r.slot = takeSlot();
    }
    if (r.slot < 0) {
        r.written = t.position();
        r.version = t.version();
        if (!r.warned)
            engine.log().warning("NavMeshAgent '" + label(a.gameObject()) +
                                 "' has no navigation mesh in reach; it stays where it is");
        r.warned = true;
        return false;
    }
    const int s = r.slot;
    nav::Walker& w = *walkers[s];
    region[s] = found;
    takeSettings(s, a);
    avoids[s] = a.obstacleAvoidance;
    walking[s] = 0;
    dtVcopy(&pos[3 * s], pt);
    dtVset(&vel[3 * s], 0, 0, 0);
    dtVset(&dvel[3 * s], 0, 0, 0);
    w.corridor.reset(ref, pt);
    w.boundary.reset();
    w.boundaryFresh = false;
    w.cornerCount = w.neighbourCount = 0;
    w.sampledAt = w.haltedAt = 0;
    w.yawKnown = false;
    w.mode = Mode::None;
    w.partial = w.cutShort = false;
    w.wallCheckedAt = {1e30f, 0, 0};
    w.topologyTimer = 0;
    r.warned = false;
    a.onMesh_ = true;
    if (toVec(pt) != t.position()) t.setPosition(toVec(pt));
    r.written = t.position();
    r.version = t.version();
    return true;
}

void NavigationService::Impl::unplace(AgentRecord& r) {
    if (r.slot >= 0) {
        region[r.slot] = -1;
        walkers[r.slot]->record = nullptr;
    }
    r.slot = -1;
    r.agent->onMesh_ = false;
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

// ---------------------------------------------------------------- the service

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
    m.unplaceAll();  // agents kept across the load wait for the next scene's mesh
    std::erase_if(m.agents, [&](const AgentRecord& r) { return &r.agent->gameObject().scene() == &scene; });
    m.freeMesh();
}

bool NavigationService::hasMesh() const { return impl_->mesh != nullptr; }
int NavigationService::polygonCount() const { return impl_->polygons; }
int NavigationService::tileCount() const { return impl_->tiles; }
double NavigationService::libraryMicros() const { return impl_->micros; }
double NavigationService::buildMillis() const { return impl_->buildMs; }
int NavigationService::regionCount() const { return impl_->regions; }

int NavigationService::agentCount() const {
    // Counted in the table the step walks, so that a slot left behind shows.
    return static_cast<int>(std::count_if(impl_->region.begin(), impl_->region.end(), [](int r) { return r >= 0; }));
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

void NavigationService::step(Phase, float dt) {
    Impl& m = *impl_;
    if (!m.mesh || dt <= 0) return;
    m.step(dt);
}

}  // namespace platform
