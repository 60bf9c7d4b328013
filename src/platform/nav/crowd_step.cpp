// One navigation step of every placed agent, as a few passes over the agents. A pass reads what
// the passes before it wrote and writes only the fields of the agent it works on, so that its
// agents may be split among threads in any way and a run gives the same bytes whatever the count:
//
//   1. on the frame's thread, the settings taken and the grid of the step's positions, while the
//      workers get up; then per agent
//      replan and follow corridor: the service's steering from the NavMeshAgent's fields (a new
//      path, a destination nudged along the corridor, a halt), the corridor kept short, the walls
//      nearby, the corners ahead and the velocity the agent wants towards them (steer); the
//      nearest agents of its region from the grid (neighbours); and
//      avoid, integrate: a velocity sampled around the wanted one that keeps off the neighbours
//      as they moved and wanted to at the step's start, and off the walls; the velocity changed
//      within the acceleration and the position it leads to;
//   2. separate: agents still overlapping are pushed apart, each by half, a few passes in a row;
//      the last one also constrains to the mesh (the corridor slides along the surface) and
//      writes back: arrival, the object's position and yaw.
//
// Paths are planned where a destination is taken, by a search of bounded work on the lane's own
// query; the mesh never changes during play, so corridors are never checked for lost polygons.
#include <DetourCommon.h>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/navigation_impl.h"

namespace platform {

using nav::Lane;
using nav::AgentRecord;
using nav::TickClock;
using nav::Mode;
using nav::Walker;

namespace {

const float kTargetExtents[3] = {8, 8, 8};  // a destination off the mesh snaps this far
constexpr float kArriveDistance = 0.05f;    // smallest stopping distance
constexpr float kPushedDistance = 0.5f;     // an arrived agent pushed this far walks back
constexpr float kNudgeDistance = 1.0f;      // a destination moved less slides along the corridor
constexpr float kSameTarget = 1e-3f;
constexpr float kTurnSpeed = 0.1f;          // slower agents keep their facing
// Agents that keep a thread busy enough to gain from it. Each thread woken costs the machine its
// whole step, waiting between passes included: in the crowd benchmark, 400 agents on three lanes
// cost about a seventh less CPU than on four, for a frame about a tenth slower.
constexpr int kAgentsPerLane = 130;
constexpr int kChunk = 32;                  // agents of one task
constexpr int kSeparations = 3;             // collision passes
constexpr int kSearchIterations = 4096;     // a path search's budget
constexpr int kReplanPolys = 3;             // a path cut short is planned again this near its end
constexpr float kTopologyPeriod = 0.5f;     // seconds between looks for a shorter corridor
constexpr float kBoundaryRefresh = 0.25f;   // of its query range walked before walls are gathered again
constexpr float kSlowDownRadii = 2.0f;      // the last stretch, where agents slow down
constexpr float kTurnRadii = 3.0f;          // this near a corner an agent aims past it
constexpr float kCornerReached = 0.01f;     // a corner this near is behind the agent
constexpr unsigned kCornersEvery = 4;       // steps the corners ahead may be kept
constexpr unsigned kSampleEvery = 3;        // an agent samples at one step in three, and keeps its choice between
constexpr float kResampleDrift = 0.1f;      // of its speed the wanted velocity changes before avoidance samples anew

Vec3 toVec(const float* p) { return {p[0], p[1], p[2]}; }
float horizontalDistance(Vec3 a, Vec3 b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

// ---------------------------------------------------------------- the step

void NavigationService::Impl::step(float dt) {
    stepDt = dt;
    ++steps;
    WorkerPool& pool = engine.workers();
    int placed = 0;
    for (const AgentRecord& r : agents) placed += r.slot >= 0;
    // As many threads as the crowd keeps busy.
    const int wanted = std::min(pool.lanes(), placed / kAgentsPerLane);
    const bool threaded = wanted > 1;
    if (threaded) pool.wake(wanted);  // they get up while moved agents are placed and the grid filled
    placeMovedAgents();
    if (active.empty()) return;
    if (!prepareLanes(threaded ? pool.lanes() : 1)) {
        assert(false && "navigation: no memory for the step's queries");
        return;
    }
    for (auto& lane : lanes) lane->libraryTicks = 0;
    const auto wall0 = std::chrono::steady_clock::now();
    const uint64_t ticks0 = nav::ticks();

    fillGrid();
    std::copy(dvel.begin(), dvel.end(), dvelBefore.begin());
    runPass(threaded, [this](int s, Lane& lane) {
        replanAndFollow(s, lane);
        avoidAndIntegrate(s, lane);
    });
    vel.swap(nextVel);
    for (int k = 0; k + 1 < kSeparations; ++k)
        runPass(threaded, [this, k](int s, Lane&) { separate(s, moved[k & 1], &moved[(k + 1) & 1][3 * s]); });
    runPass(threaded, [this](int s, Lane& lane) { constrainAndWriteBack(s, lane); });
    if (threaded) pool.rest();

    // On threads the frame waited for the busiest lane. Ticks become microseconds at the rate
    // they went during the step.
    uint64_t spent = 0;
    for (auto& lane : lanes) spent = threaded ? std::max(spent, lane->libraryTicks) : spent + lane->libraryTicks;
    const double wall = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - wall0).count();
    if (const uint64_t ticks = nav::ticks() - ticks0) micros += wall * static_cast<double>(spent) / static_cast<double>(ticks);
}

// Agents moved by code go back on the mesh first; then the step's agents are the slots in use.
void NavigationService::Impl::placeMovedAgents() {
    for (AgentRecord& r : agents) {
        if (movedByCode(r)) place(r, r.agent->transform().position());
        if (r.slot < 0) continue;
        nav::Walker& w = *walkers[r.slot];
        w.record = &r;
        // Here rather than in a pass: other agents' passes read the radius.
        const NavMeshAgent& a = *r.agent;
        if (a.speed != w.speed || a.acceleration != w.acceleration || a.radius != w.radius || a.height != w.height)
            takeSettings(r.slot, a);
    }
    active.clear();
    for (int s = 0; s < static_cast<int>(region.size()); ++s)
        if (region[s] >= 0) active.push_back(s);
}

// Runs `pass` on every active agent: in chunks on the engine's workers, or all on this thread.
template <class Pass> void NavigationService::Impl::runPass(bool threaded, Pass pass) {
    const int count = static_cast<int>(active.size());
    if (!threaded) {
        for (int s : active) pass(s, *lanes[0]);
        return;
    }
    auto task = [&](int t, int lane) {
        const int end = std::min(count, (t + 1) * kChunk);
        for (int j = t * kChunk; j < end; ++j) pass(active[j], *lanes[lane]);
    };
    engine.workers().runLanes((count + kChunk - 1) / kChunk, task);
}

// ---------------------------------------------------------------- 1. replan, follow corridor, neighbours

void NavigationService::Impl::replanAndFollow(int s, Lane& lane) {
    steerTowardsDestination(s, lane);
    if (walking[s]) followCorridor(s, lane);
    desiredVelocity(s);
    findNeighbours(s);
}

// Takes what the agent's fields ask for; a destination already planned for is left alone.
void NavigationService::Impl::steerTowardsDestination(int s, Lane& lane) {
    Walker& w = *walkers[s];
    const NavMeshAgent& a = *w.record->agent;
    if (!a.hasDestination_) {
        if (w.mode != Mode::None) halt(s);
        w.mode = Mode::None;
        return;
    }
    if (a.isStopped) {
        if (w.mode != Mode::Halted) halt(s);
        w.mode = Mode::Halted;
        return;
    }
    const Vec3 p = toVec(&pos[3 * s]);
    if (horizontalDistance(p, a.destination_) <= std::max(a.stoppingDistance, kArriveDistance)) {
        if (w.mode != Mode::Arrived) {
            halt(s);
            w.arrivedAt = p;
        }
        w.mode = Mode::Arrived;
        w.requested = a.destination_;
        return;
    }
    const bool same = (a.destination_ - w.requested).lengthSquared() <= kSameTarget * kSameTarget;
    if (same && w.mode == Mode::Moving) {
        if (w.cutShort && w.corridor.getPathCount() <= kReplanPolys) planPath(s, lane, w.requested);
        return;
    }
    if (same && w.mode == Mode::Unreachable) return;
    if (same && w.mode == Mode::Arrived && horizontalDistance(p, w.arrivedAt) <= kPushedDistance) return;
    if (w.mode == Mode::Moving && !w.partial && (a.destination_ - w.requested).length() < kNudgeDistance &&
        nudgeTarget(s, lane, a.destination_))
        return;
    w.requested = a.destination_;
    if (planPath(s, lane, a.destination_)) {
        w.mode = Mode::Moving;
        return;
    }
    halt(s);
    w.mode = Mode::Unreachable;
}

// A corridor from where the agent stands to the mesh point nearest `destination`, or as near as
// the search got; false when there is no mesh near the destination or no path at all.
bool NavigationService::Impl::planPath(int s, Lane& lane, Vec3 destination) {
    Walker& w = *walkers[s];
    dtNavMeshQuery& q = *lane.query;
    TickClock clock(lane.libraryTicks);
    const float target[3] = {destination.x, destination.y, destination.z};
    dtPolyRef endRef = 0;
    float endPos[3];
    if (dtStatusFailed(q.findNearestPoly(target, kTargetExtents, filter(), &endRef, endPos)) || !endRef) return false;
    dtStatus status = q.initSlicedFindPath(w.corridor.getFirstPoly(), endRef, &pos[3 * s], endPos, filter());
    int iterations = 0;
    if (!dtStatusFailed(status)) status = q.updateSlicedFindPath(kSearchIterations, &iterations);
    const bool unfinished = dtStatusInProgress(status);
    int count = 0;
    if (!dtStatusFailed(status)) status = q.finalizeSlicedFindPath(lane.path.data(), &count, nav::kMaxPath);
    if (dtStatusFailed(status) || count == 0) return false;
    float end[3];
    dtVcopy(end, endPos);
    w.partial = lane.path[count - 1] != endRef;
    if (w.partial) q.closestPointOnPoly(lane.path[count - 1], endPos, end, nullptr);
    w.cutShort = unfinished || dtStatusDetail(status, DT_OUT_OF_NODES);
    w.corridor.setCorridor(end, lane.path.data(), count);
    w.cornerCount = 0;
    w.topologyTimer = 0;
    walking[s] = 1;
    return true;
}

// A destination that moved a little (a walking hero) slides the end of the corridor along the
// ground, in place of a new search every frame.
bool NavigationService::Impl::nudgeTarget(int s, Lane& lane, Vec3 destination) {
    Walker& w = *walkers[s];
    const float target[3] = {destination.x, destination.y, destination.z};
    {
        TickClock clock(lane.libraryTicks);
        if (!w.corridor.moveTargetPosition(target, lane.query, filter())) return false;
    }
    w.requested = destination;
    return true;
}

// Stops at once: no corridor to follow, and no velocity left to slow down from (the step's
// integration starts from rest; the velocity others see is the one it had until then).
void NavigationService::Impl::halt(int s) {
    Walker& w = *walkers[s];
    w.corridor.reset(w.corridor.getFirstPoly(), &pos[3 * s]);
    w.cornerCount = 0;
    w.partial = w.cutShort = false;
    w.haltedAt = steps;
    walking[s] = 0;
    dtVset(&dvel[3 * s], 0, 0, 0);
    w.record->agent->velocity_ = Vec3::zero();
}

void NavigationService::Impl::followCorridor(int s, Lane& lane) {
    Walker& w = *walkers[s];
    dtNavMeshQuery* q = lane.query;
    const float* p = &pos[3 * s];
    TickClock clock(lane.libraryTicks);
    bool reshaped = false;
    if ((w.topologyTimer += stepDt) >= kTopologyPeriod) {
        w.topologyTimer = 0;
        reshaped = w.corridor.optimizePathTopology(q, filter());
    }
    if (avoids[s]) {
        const float refresh = w.queryRange * kBoundaryRefresh;
        if (!w.boundaryFresh || dtVdist2DSqr(p, w.boundary.getCenter()) > refresh * refresh) {
            w.boundary.update(w.corridor.getFirstPoly(), p, w.queryRange, q, filter());
            w.boundaryFresh = true;
        }
    }
    // Sharing a polygon with its target, the agent sees it: the target is the only corner.
    if (w.corridor.getPathCount() == 1) {
        const float* target = w.corridor.getTarget();
        w.cornerCount = dtVdist2DSqr(target, p) > kCornerReached * kCornerReached;
        dtVcopy(w.corners, target);
        w.cornerFlags[0] = DT_STRAIGHTPATH_END;
        return;
    }
    // The corners ahead move only when the agent enters another polygon, the corridor changes or
    // the agent turns off the line to them: a few steps in a row keep them, but not near the first,
    // where the way round it is decided.
    const float* target = w.corridor.getTarget();
    const float turn = radius[s] * kTurnRadii;
    if (!reshaped && w.cornerCount > 0 && steps - w.cornersAt < kCornersEvery && w.cornersPoly == w.corridor.getFirstPoly() &&
        w.cornersPathCount == w.corridor.getPathCount() && dtVequal(w.cornersTarget, target) &&
        dtVdist2DSqr(p, w.corners) > turn * turn)
        return;
    w.cornerCount = w.corridor.findCorners(w.corners, w.cornerFlags, w.cornerPolys, nav::kMaxCorners, q, filter());
    // With the second corner in sight, the corridor skips straight to it.
    if (w.cornerCount > 1) {
        w.corridor.optimizePathVisibility(&w.corners[3], w.optimizeRange, q, filter());
        w.cornerCount = w.corridor.findCorners(w.corners, w.cornerFlags, w.cornerPolys, nav::kMaxCorners, q, filter());
    }
    w.cornersAt = steps;
    w.cornersPoly = w.corridor.getFirstPoly();
    w.cornersPathCount = w.corridor.getPathCount();
    dtVcopy(w.cornersTarget, target);
}

// Towards the first corner at full speed; near it, towards a point past it on the next leg, so
// that the agent rounds it; over the last stretch of the path, slower the nearer the end.
void NavigationService::Impl::desiredVelocity(int s) {
    const Walker& w = *walkers[s];
    float* d = &dvel[3 * s];
    dtVset(d, 0, 0, 0);
    if (!walking[s] || w.cornerCount == 0) return;
    const float* p = &pos[3 * s];
    const float* c0 = &w.corners[0];
    const float toCorner = std::sqrt(dtVdist2DSqr(p, c0));
    float aim[3];
    dtVcopy(aim, c0);
    const float turn = radius[s] * kTurnRadii;
    if (w.cornerCount > 1 && toCorner < turn) {
        float leg[3];
        dtVsub(leg, &w.corners[3], c0);
        leg[1] = 0;
        const float length = dtVlen(leg);
        if (length > 1e-4f) dtVmad(aim, c0, leg, std::min(turn - toCorner, length) / length);
    }
    float dir[3];
    dtVsub(dir, aim, p);
    dir[1] = 0;
    const float length = dtVlen(dir);
    if (length < 1e-4f) return;
    float speed = maxSpeed[s];
    if (w.cornerFlags[w.cornerCount - 1] & DT_STRAIGHTPATH_END) {
        float toEnd = toCorner;
        for (int i = 1; i < w.cornerCount; ++i) toEnd += std::sqrt(dtVdist2DSqr(&w.corners[3 * (i - 1)], &w.corners[3 * i]));
        const float slow = radius[s] * kSlowDownRadii;
        if (toEnd < slow) speed *= toEnd / slow;
    }
    dtVscale(d, dir, speed / length);
}

// ---------------------------------------------------------------- the grid

// Cells half as wide as the widest neighbour range (as the settings stood before the step takes
// new ones: a range changed since only changes how many cells a search reads); the agents sorted by cell, and beside them what a
// neighbour search tests, so that a search reads a few runs of consecutive entries (a row of
// cells is one run). A crowd spread thin gets coarser cells, not a bigger grid.
void NavigationService::Impl::fillGrid() {
    float range = 0.1f, minX = 1e30f, minZ = 1e30f, maxX = -1e30f, maxZ = -1e30f;
    for (int s : active) {
        range = std::max(range, walkers[s]->neighbourRange);
        minX = std::min(minX, pos[3 * s]);
        maxX = std::max(maxX, pos[3 * s]);
        minZ = std::min(minZ, pos[3 * s + 2]);
        maxZ = std::max(maxZ, pos[3 * s + 2]);
    }
    const int count = static_cast<int>(active.size());
    gridCell = range / 2;
    for (;;) {
        gridW = static_cast<int>((maxX - minX) / gridCell) + 1;
        gridH = static_cast<int>((maxZ - minZ) / gridCell) + 1;
        if (static_cast<long long>(gridW) * gridH <= 4LL * count + 64) break;
        gridCell *= 2;
    }
    gridMinX = minX;
    gridMinZ = minZ;
    gridStart.assign(static_cast<size_t>(gridW) * gridH + 1, 0);
    gridCellOf.resize(count);
    for (int j = 0; j < count; ++j) {
        const int s = active[j];
        const int cx = std::min(gridW - 1, static_cast<int>((pos[3 * s] - minX) / gridCell));
        const int cz = std::min(gridH - 1, static_cast<int>((pos[3 * s + 2] - minZ) / gridCell));
        gridCellOf[j] = cz * gridW + cx;
        ++gridStart[gridCellOf[j] + 1];
    }
    for (size_t c = 1; c < gridStart.size(); ++c) gridStart[c] += gridStart[c - 1];
    gridFill.assign(gridStart.begin(), gridStart.end() - 1);
    gridItems.resize(count);
    for (std::vector<float>* v : {&gridX, &gridY, &gridZ, &gridHalfHeight}) v->resize(count);
    gridRegion.resize(count);
    for (int j = 0; j < count; ++j) {
        const int s = active[j], k = gridFill[gridCellOf[j]]++;
        gridItems[k] = s;
        gridX[k] = pos[3 * s];
        gridY[k] = pos[3 * s + 1];
        gridZ[k] = pos[3 * s + 2];
        gridHalfHeight[k] = height[s] * 0.5f;
        gridRegion[k] = region[s];
    }
}

// ---------------------------------------------------------------- 1, continued: avoid, integrate

void NavigationService::Impl::avoidAndIntegrate(int s, Lane& lane) {
    float want[3];
    avoid(s, lane, want);
    const float rest[3] = {0, 0, 0};
    const float* v = walkers[s]->haltedAt == steps ? rest : &vel[3 * s];
    float* out = &nextVel[3 * s];
    float change[3];
    dtVsub(change, want, v);
    const float most = maxAccel[s] * stepDt, length = dtVlen(change);
    if (length > most) dtVscale(change, change, most / length);
    dtVadd(out, v, change);
    if (dtVlenSqr(out) < 1e-8f) dtVset(out, 0, 0, 0);
    dtVmad(&moved[0][3 * s], &pos[3 * s], out, stepDt);
}

// The nearest agents of the same region within the neighbour range whose heights overlap, nearest first.
void NavigationService::Impl::findNeighbours(int s) {
    Walker& w = *walkers[s];
    const float px = pos[3 * s], py = pos[3 * s + 1], pz = pos[3 * s + 2], halfHeight = height[s] * 0.5f;
    const int own = region[s];
    const float range = w.neighbourRange;
    auto cellX = [&](float x) { return std::clamp(static_cast<int>(std::floor((x - gridMinX) / gridCell)), 0, gridW - 1); };
    auto cellZ = [&](float z) { return std::clamp(static_cast<int>(std::floor((z - gridMinZ) / gridCell)), 0, gridH - 1); };
    float nearest[nav::kMaxNeighbours];
    int n = 0;
    // The agents within `reach`, the nearest kept.
    auto search = [&](float reach) {
        n = 0;
        float limit = reach * reach;  // the farthest kept, once there are enough
        const int x0 = cellX(px - reach), x1 = cellX(px + reach), z0 = cellZ(pz - reach), z1 = cellZ(pz + reach);
        for (int cz = z0; cz <= z1; ++cz) {
            const int end = gridStart[cz * gridW + x1 + 1];
            for (int k = gridStart[cz * gridW + x0]; k < end; ++k) {
                const float dx = gridX[k] - px, dz = gridZ[k] - pz, d2 = dx * dx + dz * dz;
                if (d2 >= limit) continue;
                const int o = gridItems[k];
                if (o == s || gridRegion[k] != own || std::fabs(gridY[k] - py) >= halfHeight + gridHalfHeight[k]) continue;
                int i = std::min(n, nav::kMaxNeighbours - 1);
                for (; i > 0 && nearest[i - 1] > d2; --i) {
                    nearest[i] = nearest[i - 1];
                    w.neighbours[i] = w.neighbours[i - 1];
                }
                nearest[i] = d2;
                w.neighbours[i] = o;
                n = std::min(n + 1, nav::kMaxNeighbours);
                if (n == nav::kMaxNeighbours) limit = nearest[n - 1];
            }
        }
    };
    search(range);
    w.neighbourCount = n;
}

// The velocity Detour's sampling finds around the wanted one, clear of the neighbours and of the
// walls the agent faces; the wanted one itself when there is nothing to avoid.
void NavigationService::Impl::avoid(int s, Lane& lane, float* out) {
    Walker& w = *walkers[s];
    const float* want = &dvel[3 * s];
    dtVcopy(out, want);
    if (!avoids[s] || (want[0] == 0 && want[2] == 0)) return;
    const float* p = &pos[3 * s];
    auto facing = [&](const float* seg) { return dtTriArea2D(p, seg, seg + 3) >= 0.0f; };
    bool wallAhead = false;
    for (int i = 0; i < w.boundary.getSegmentCount() && !wallAhead; ++i) {
        const float* seg = w.boundary.getSegment(i);
        wallAhead = facing(seg) && meetsWall(s, seg);
    }
    if (!wallAhead && !onCollisionCourse(s)) return;
    // Between its samplings an agent keeps what it chose last, if it still wants about the
    // same velocity: a neighbourhood changes little in a twentieth of a second.
    const float drift = maxSpeed[s] * kResampleDrift;
    if ((steps + static_cast<unsigned>(s)) % kSampleEvery != 0 && w.sampledAt != 0 && steps - w.sampledAt < kSampleEvery &&
        dtVdist2DSqr(want, w.sampledFor) < drift * drift) {
        dtVcopy(out, w.sampled);
        return;
    }
    dtObstacleAvoidanceQuery& q = *lane.avoidance;
    q.reset();
    for (int i = 0; i < w.neighbourCount; ++i) {
        const int o = w.neighbours[i];
        q.addCircle(&pos[3 * o], radius[o], &vel[3 * o], &dvelBefore[3 * o]);
    }
    for (int i = 0; i < w.boundary.getSegmentCount(); ++i) {
        const float* seg = w.boundary.getSegment(i);
        if (facing(seg)) q.addSegment(seg, seg + 3);
    }
    {
        TickClock clock(lane.libraryTicks);
        q.sampleVelocityAdaptive(p, radius[s], maxSpeed[s], &vel[3 * s], want, out, &avoidance);
    }
    dtVcopy(w.sampled, out);
    dtVcopy(w.sampledFor, want);
    w.sampledAt = steps;
}

// Whether walking at the wanted velocity comes within the agent's radius of the wall `seg` soon
// enough to count: the sampling weighs a wall's time to impact at double, so a wall met after
// half the horizon changes nothing. Already touching it, only walking into it counts.
bool NavigationService::Impl::meetsWall(int s, const float* seg) const {
    const float* p = &pos[3 * s];
    const float* want = &dvel[3 * s];
    const float r = radius[s];
    float t = 0;
    const float d2 = dtDistancePtSegSqr2D(p, seg, seg + 3, t);
    if (d2 < r * r) {
        const float cx = seg[0] + (seg[3] - seg[0]) * t, cz = seg[2] + (seg[5] - seg[2]) * t;
        return (p[0] - cx) * want[0] + (p[2] - cz) * want[2] < 0;
    }
    const float reach = avoidance.horizTime * 0.5f;
    const float end[3] = {p[0] + want[0] * reach, p[1], p[2] + want[2] * reach};
    float a = 0, b = 0;
    if (dtIntersectSegSeg2D(p, end, seg, seg + 3, a, b) && a >= 0 && a <= 1 && b >= 0 && b <= 1) return true;
    return dtDistancePtSegSqr2D(end, seg, seg + 3, t) < r * r || dtDistancePtSegSqr2D(seg, p, end, t) < r * r ||
           dtDistancePtSegSqr2D(seg + 3, p, end, t) < r * r;
}

// Whether walking at the wanted velocity meets a neighbour, as it moves now, within the avoidance's
// horizon. Away from walls an agent with a clear way ahead needs no sampling: its velocity turns
// to the wanted one within the acceleration all the same.
bool NavigationService::Impl::onCollisionCourse(int s) const {
    const Walker& w = *walkers[s];
    const float* p = &pos[3 * s];
    const float* want = &dvel[3 * s];
    for (int i = 0; i < w.neighbourCount; ++i) {
        const int o = w.neighbours[i];
        const float* q = &pos[3 * o];
        const float* v = &vel[3 * o];
        // |(q - p) - (want - v) t| = reach for the first t >= 0
        const float rx = q[0] - p[0], rz = q[2] - p[2], wx = want[0] - v[0], wz = want[2] - v[2];
        const float reach = radius[s] + radius[o];
        const float c = rx * rx + rz * rz - reach * reach;
        if (c <= 0) return true;  // touching already
        const float a = wx * wx + wz * wz, b = rx * wx + rz * wz;
        if (b <= 0 || a <= 0) continue;  // not closing in
        const float disc = b * b - a * c;
        if (disc < 0) continue;  // passes by
        if ((b - std::sqrt(disc)) / a <= avoidance.horizTime) return true;
    }
    return false;
}

// ---------------------------------------------------------------- 2. separate, constrain, write back

// Where the agent at `from` goes when it steps out of the neighbours it overlaps, half the overlap
// each; two agents on one spot part along x, the lower slot to +x.
void NavigationService::Impl::separate(int s, const std::vector<float>& from, float* to) {
    const Walker& w = *walkers[s];
    const float* p = &from[3 * s];
    float px = 0, pz = 0;
    for (int i = 0; i < w.neighbourCount; ++i) {
        const int o = w.neighbours[i];
        const float* q = &from[3 * o];
        float dx = p[0] - q[0], dz = p[2] - q[2];
        const float reach = radius[s] + radius[o], d2 = dx * dx + dz * dz;
        if (d2 >= reach * reach) continue;
        float d = std::sqrt(d2);
        if (d < 1e-4f) {
            dx = s < o ? 1.0f : -1.0f;
            dz = 0;
            d = 0;
        } else {
            dx /= d;
            dz /= d;
        }
        const float share = (reach - d) * 0.5f;
        px += dx * share;
        pz += dz * share;
    }
    // Pushed from one side by several, at most a radius in one pass.
    const float push = std::sqrt(px * px + pz * pz), most = radius[s];
    if (push > most) {
        px *= most / push;
        pz *= most / push;
    }
    to[0] = p[0] + px;
    to[1] = p[1];
    to[2] = p[2] + pz;
}

void NavigationService::Impl::constrainAndWriteBack(int s, Lane& lane) {
    Walker& w = *walkers[s];
    float target[3];
    separate(s, moved[(kSeparations - 1) & 1], target);
    {
        TickClock clock(lane.libraryTicks);
        // From where it stood along the surface: the mesh's edge stops it, and the corridor
        // drops the polygons it has left.
        if (w.corridor.movePosition(target, lane.query, filter())) dtVcopy(&pos[3 * s], w.corridor.getPos());
    }
    checkArrival(s, lane);
    writeBack(s);
}

// Stops within stoppingDistance, or where the path ends short of the destination.
void NavigationService::Impl::checkArrival(int s, Lane& lane) {
    Walker& w = *walkers[s];
    if (w.mode != Mode::Moving) return;
    const NavMeshAgent& a = *w.record->agent;
    const Vec3 p = toVec(&pos[3 * s]);
    const bool within = horizontalDistance(p, a.destination_) <= std::max(a.stoppingDistance, kArriveDistance);
    if (!within && !atPathEnd(s, lane)) return;
    halt(s);
    dtVset(&vel[3 * s], 0, 0, 0);
    w.mode = Mode::Arrived;
    w.arrivedAt = p;
}

// The end of the path counts as reached when the agent is on it, or, where the end lies against
// the mesh's edge (a beach below a target on another island, a goal by a wall), as close as
// avoiding the wall lets it come: within its radius.
bool NavigationService::Impl::atPathEnd(int s, Lane& lane) {
    Walker& w = *walkers[s];
    if (!walking[s]) return false;
    const float* end = w.corridor.getTarget();
    const float toEnd = horizontalDistance(toVec(&pos[3 * s]), toVec(end));
    if (toEnd <= kArriveDistance) return true;
    const float r = radius[s];
    if (toEnd > r + kArriveDistance) return false;
    if (w.wallCheckedAt != toVec(end)) {
        float hitDist = r, hitPos[3], hitNormal[3];
        TickClock clock(lane.libraryTicks);
        if (dtStatusFailed(lane.query->findDistanceToWall(w.corridor.getLastPoly(), end, r + kArriveDistance, filter(), &hitDist,
                                                          hitPos, hitNormal)))
            hitDist = r + kArriveDistance;
        w.wallCheckedAt = toVec(end);
        w.endByWall = hitDist < r + kArriveDistance;
    }
    return w.endByWall;
}

// The object goes where the agent is and turns towards its motion, yaw only, at most angularSpeed.
void NavigationService::Impl::writeBack(int s) {
    Walker& w = *walkers[s];
    AgentRecord& r = *w.record;
    NavMeshAgent& a = *r.agent;
    Transform& t = a.transform();
    const Vec3 p = toVec(&pos[3 * s]);
    const Vec3 v = toVec(&vel[3 * s]);
    a.velocity_ = v;
    // The yaw the step left it at holds unless something else has turned it since.
    bool yawKnown = w.yawKnown && w.yawVersion == t.version() && !t.parent();
    bool wrote = false;
    if (p != r.written) {
        t.setPosition(p);
        wrote = true;
    }
    if (v.x * v.x + v.z * v.z > kTurnSpeed * kTurnSpeed) {
        float yaw = yawKnown ? w.yaw : t.eulerAngles().y;
        const float delta = deltaAngle(yaw, yawOf(v.x, v.z));
        const float most = std::max(0.0f, a.angularSpeed) * stepDt;
        if (std::fabs(delta) > 1e-3f) {
            yaw = std::fmod(yaw + std::clamp(delta, -most, most) + 360.0f, 360.0f);
            t.setRotation(Quat::yaw(yaw));
            wrote = true;
        }
        w.yaw = yaw;
        yawKnown = true;
    }
    w.yawKnown = yawKnown;
    w.yawVersion = t.version();
    if (!wrote) return;
    r.written = t.position();
    r.version = t.version();
}

}  // namespace platform
