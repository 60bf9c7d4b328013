// The threaded crowd must move agents exactly as Detour's own crowd does, whatever the number of
// threads: the same agents, targets and steps through both, compared every frame.
#include "platform/nav/parallel_crowd.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/random.h"
#include "platform/core/worker_pool.h"
#include "platform/nav/nav_mesh_builder.h"

namespace {

using platform::WorkerPool;
using platform::nav::ParallelCrowd;

// A 40 x 40 floor with a low block over its middle: agents walk round it, along its walls.
dtNavMesh* floorWithBlock() {
    platform::nav::TriangleSoup soup;
    // Splits the rectangle along its a-c diagonal into two triangles. Each call adds four vertices
    // of its own, so the floor and the block's top share none.
    auto quad = [&](float x0, float z0, float x1, float z1, float y) {
        int a = soup.addVertex(x0, y, z0), b = soup.addVertex(x1, y, z0), c = soup.addVertex(x1, y, z1),
            d = soup.addVertex(x0, y, z1);
        soup.addTriangle(a, b, c, true);
        soup.addTriangle(a, c, d, true);
    };
    quad(0, 0, 40, 40, 0);
    quad(14, 12, 26, 28, 1.2f);  // too low to walk under
    platform::nav::BuildSettings settings;
    settings.agentRadius = 0.4f;
    return platform::nav::buildNavMesh(soup, settings).mesh;
}

// Detour allocates the mesh with its own allocator, so it has to go back through dtFreeNavMesh
// rather than delete.
struct MeshDeleter {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};

// The settings depend on i alone, so both crowds get equal agents, and agent 17 comes back with
// the settings it had before its removal. The remainders mix the features: agent 21 is fast (21 %
// 5 = 1), has no obstacle avoidance (21 % 7 = 0), has separation (21 % 3 = 0) and keeps turn
// anticipation (21 % 11 = 10).
dtCrowdAgentParams paramsFor(int i) {
    dtCrowdAgentParams p{};
    p.radius = 0.4f;
    p.height = 1.8f;
    p.maxAcceleration = 8.0f;
    p.maxSpeed = i % 5 == 0 ? 2.0f : 3.5f;
    p.collisionQueryRange = p.radius * 12;
    p.pathOptimizationRange = p.radius * 30;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (i % 7 != 0) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    if (i % 3 == 0) p.updateFlags |= DT_CROWD_SEPARATION;
    if (i % 11 == 0) p.updateFlags &= ~DT_CROWD_ANTICIPATE_TURNS;
    // Even agents use avoidance slot 0 and odd ones slot 1, which script() fills with a coarser
    // sampling, so both parameter sets are exercised.
    p.obstacleAvoidanceType = static_cast<unsigned char>(i % 2);
    return p;
}

// Drives either crowd through the same script: agents sent to random points (a new one when
// stopped), some driven by velocity or stopped, one removed and a new one added on the way.
template <class Crowd, class Step> void script(Crowd& crowd, dtNavMesh* mesh, Step step, int frames,
                                               const std::function<void(int, const Crowd&)>& check) {
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    ASSERT_TRUE(dtStatusSucceed(query->init(mesh, 2048)));
    ASSERT_TRUE(crowd.init(80, 0.4f, mesh));
    // Starts from a copy of slot 0, so the two slots differ just in the adaptive sampling. It has
    // to come after init, which in Detour fills the slots with defaults.
    dtObstacleAvoidanceParams fast = *crowd.getObstacleAvoidanceParams(0);
    fast.adaptiveDivs = 5;
    fast.adaptiveDepth = 2;
    crowd.setObstacleAvoidanceParams(1, &fast);
    // The fixed seed repeats the same points for each crowd as long as the crowds agree. Draws
    // depend on which agents have stopped, so one diverging agent can shift the targets of the
    // others in later frames: look at the first mismatch reported.
    platform::Random random(7);
    const float ext[3] = {2, 4, 2};
    dtQueryFilter filter;
    auto sendSomewhere = [&](int idx) {
        const float want[3] = {random.rangeFloat(1, 39), 0, random.rangeFloat(1, 39)};
        float at[3];
        dtPolyRef ref = 0;
        // With no polygon within ext of the point, ref stays 0 and Detour's crowd refuses the
        // request. The agent keeps the target it had, and the frame loop draws another point while
        // it stands still.
        query->findNearestPoly(want, ext, &filter, &ref, at);
        crowd.requestMoveTarget(idx, ref, at);
    };
    for (int i = 0; i < 60; ++i) {
        const dtCrowdAgentParams p = paramsFor(i);
        // Ten agents to a row, 3.6 apart in x, with rows 1.5 apart in z: agent 0 starts at (2, 2)
        // and agent 59 at (34.4, 9.5). All six rows lie in front of the block, which begins at z =
        // 12.
        const float pos[3] = {2.0f + (i % 10) * 3.6f, 0, 2.0f + (i / 10) * 1.5f};
        // The rest of the script uses i as the crowd's index, so the slots must be handed out in
        // order from 0.
        ASSERT_EQ(crowd.addAgent(pos, &p), i);
        sendSomewhere(i);
    }
    for (int f = 0; f < frames; ++f) {
        // From here to frame 149 slot 17 is inactive, and the loop below skips it.
        if (f == 100) crowd.removeAgent(17);
        if (f == 150) {
            const dtCrowdAgentParams p = paramsFor(17);
            const float pos[3] = {30, 0, 35};
            // The other slots below 60 are taken, so the new agent must reuse the freed one. It
            // has no target yet, and the loop below sends it off in this same frame.
            ASSERT_EQ(crowd.addAgent(pos, &p), 17);
        }
        if (f == 200) crowd.resetMoveTarget(5);
        // Over 400 frames this fires at 45, 135, 225 and 315.
        if (f % 90 == 45) {
            const float vel[3] = {random.rangeFloat(-3, 3), 0, random.rangeFloat(-3, 3)};
            crowd.requestMoveVelocity(9, vel);
        }
        for (int i = 0; i < 60; ++i) {
            const dtCrowdAgent* ag = crowd.getAgent(i);
            // Agents 5 and 9 are left out, or this loop would give them a new target and undo the
            // stop and the velocity requests above.
            if (!ag->active || i == 5 || i == 9) continue;
            // Squared speeds are compared, so anything slower than 0.01 counts as stopped. Before
            // the first step nobody moves yet, so at frame 0 the agents that reach this test are
            // given a second target.
            if (ag->targetState == DT_CROWDAGENT_TARGET_NONE || dtVlenSqr(ag->vel) < 0.01f * 0.01f) sendSomewhere(i);
        }
        step(crowd);
        check(f, crowd);
    }
    dtFreeNavMeshQuery(query);
}

// Detour's crowd runs first and its state after each step is recorded; the threaded crowd then
// replays the script once per thread count against that record.
TEST(ParallelCrowd, MovesEveryAgentExactlyAsDetoursCrowdWhateverTheThreadCount) {
    std::unique_ptr<dtNavMesh, MeshDeleter> mesh(floorWithBlock());
    ASSERT_TRUE(mesh);
    // Must stay above 200, or the script never reaches its last one-off event, the stop of agent
    // 5.
    constexpr int kFrames = 400;
    constexpr float kDt = 1.0f / 60;
    struct Frame {
        float pos[60][3], vel[60][3];
        unsigned char state[60];
    };
    std::vector<Frame> expected(kFrames);
    dtCrowd* reference = dtAllocCrowd();
    script<dtCrowd>(*reference, mesh.get(), [&](dtCrowd& c) { c.update(kDt, nullptr); }, kFrames,
                    [&](int f, const dtCrowd& c) {
                        for (int i = 0; i < 60; ++i) {
                            // Detour's getAgent is not a const method, hence the cast; nothing is
                            // changed through it.
                            const dtCrowdAgent* ag = const_cast<dtCrowd&>(c).getAgent(i);
                            dtVcopy(expected[f].pos[i], ag->npos);
                            dtVcopy(expected[f].vel[i], ag->vel);
                            expected[f].state[i] = ag->targetState;
                        }
                    });
    // The script did make them walk, round the block and past each other.
    float walked = 0;
    // Straight-line distance between the first and last recorded frame, averaged over the agents.
    // It guards against a comparison that passes because nobody moved.
    for (int i = 0; i < 60; ++i) walked += dtVdist2D(expected[0].pos[i], expected[kFrames - 1].pos[i]);
    EXPECT_GT(walked / 60, 5.0f);
    dtFreeCrowd(reference);

    for (int threads : {0, 1, 4}) {
        WorkerPool pool(threads);
        ParallelCrowd crowd;
        int mismatches = 0;
        script<ParallelCrowd>(crowd, mesh.get(), [&](ParallelCrowd& c) { c.update(kDt, &pool); }, kFrames,
                              [&](int f, const ParallelCrowd& c) {
                                  // After five mismatches the comparison stops, to keep the log
                                  // short, while the script still runs to its end.
                                  for (int i = 0; i < 60 && mismatches < 5; ++i) {
                                      const dtCrowdAgent* ag = c.getAgent(i);
                                      // Compares bits, not values: a last-digit rounding
                                      // difference fails, and so would 0.0 against -0.0.
                                      const bool same = std::memcmp(ag->npos, expected[f].pos[i], sizeof ag->npos) == 0 &&
                                                        std::memcmp(ag->vel, expected[f].vel[i], sizeof ag->vel) == 0 &&
                                                        ag->targetState == expected[f].state[i];
                                      if (!same) {
                                          ++mismatches;
                                          ADD_FAILURE() << threads << " threads, frame " << f << ", agent " << i << ": at "
                                                        << ag->npos[0] << "," << ag->npos[2] << " not "
                                                        << expected[f].pos[i][0] << "," << expected[f].pos[i][2];
                                      }
                                  }
                              });
        EXPECT_EQ(mismatches, 0) << threads << " threads";
    }
}

}  // namespace
