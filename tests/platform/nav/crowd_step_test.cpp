// The crowd step by what it does: agents get where they are sent, a dense crowd keeps apart, and
// the engine's worker threads change nothing but the time a step takes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/nav_rig.h"

namespace {

using namespace nav_test;

constexpr float kRadius = 0.4f;

// The benchmark's shape: two square islands 12 units apart with 4 square units per agent, agents
// of radius 0.4 walking at 3.5 to random points of their own island, a new one whenever they stop.
struct Mill {
    NavWorld w{false};
    std::vector<NavMeshAgent*> agents;
    std::vector<int> island;
    float side = 0;

    Mill(int n, int threads) {
        side = std::sqrt(n * 4.0f / 2);
        w.addGround();
        for (int i = 0; i < 2; ++i) w.addBox("island" + std::to_string(i), {centerX(i), -0.5f, 0}, {side, 1, side});
        const int cols = static_cast<int>(std::ceil(std::sqrt(n / 2.0f)));
        const float spacing = side / cols;
        Random& r = w.engine.random();
        for (int i = 0; i < n; ++i) {
            const int k = i / 2;
            const Vec3 at{centerX(i % 2) - side / 2 + (k % cols + 0.5f) * spacing + r.rangeFloat(-0.3f, 0.3f), 0,
                          -side / 2 + (k / cols + 0.5f) * spacing + r.rangeFloat(-0.3f, 0.3f)};
            NavMeshAgent& a = w.addAgent("a" + std::to_string(i), at);
            a.speed = 3.5f;
            a.radius = kRadius;
            a.height = 1.8f;
            a.acceleration = 20.0f;
            agents.push_back(&a);
            island.push_back(i % 2);
        }
        w.load();
        w.engine.workers().setThreads(threads);
    }
    float centerX(int i) const { return (i == 0 ? -1.0f : 1.0f) * (side / 2 + 6); }

    void frame() {
        Random& r = w.engine.random();
        const float h = side / 2 - 1;
        for (size_t i = 0; i < agents.size(); ++i)
            if (agents[i]->velocity() == Vec3::zero())
                agents[i]->setDestination({centerX(island[i]) + r.rangeFloat(-h, h), 0, r.rangeFloat(-h, h)});
        w.run(1);
    }
};

// Two columns of agents on island A swap sides, each line crossing all the others mid-island.
TEST(CrowdStep, AgentsCrossingEachOtherAllReachTheirGoals) {
    NavWorld w;
    std::vector<NavMeshAgent*> agents;
    std::vector<Vec3> goals;
    for (int i = 0; i < 16; ++i) {
        const float z = 6.0f + 1.8f * static_cast<float>(i);
        agents.push_back(&w.addAgent("w" + std::to_string(i), {6, 0, z}));
        goals.push_back({34, 0, 33 - 1.8f * static_cast<float>(i)});
        agents.push_back(&w.addAgent("e" + std::to_string(i), {34, 0, z}));
        goals.push_back({6, 0, 33 - 1.8f * static_cast<float>(i)});
    }
    w.load();
    for (size_t i = 0; i < agents.size(); ++i) agents[i]->setDestination(goals[i]);
    w.run(60 * 30);
    for (size_t i = 0; i < agents.size(); ++i) {
        EXPECT_LT(flatDistance(where(*agents[i]), goals[i]), 0.5f) << agents[i]->gameObject().id;
        EXPECT_EQ(agents[i]->velocity(), Vec3::zero()) << agents[i]->gameObject().id;
    }
}

// Pairs may overlap in a crush for a moment, but none stays more than a tenth inside another.
TEST(CrowdStep, ADenseCrowdNeverStaysOverlapping) {
    constexpr float kDeep = 2 * kRadius * 0.9f;  // centres nearer than this overlap by 10% or more
    constexpr int kMoment = 12;                  // frames (0.2 s)
    Mill mill(400, 3);
    std::map<std::pair<int, int>, int> streak;   // frames in a row each pair too near has been so
    int deepFrames = 0, longest = 0;
    for (int f = 0; f < 900; ++f) {
        mill.frame();
        std::vector<Vec3> at;
        for (NavMeshAgent* a : mill.agents) at.push_back(where(*a));
        std::map<std::pair<int, int>, int> now;
        for (int i = 0; i < static_cast<int>(at.size()); ++i)
            for (int j = i + 2; j < static_cast<int>(at.size()); j += 2)  // same island: same parity
                if (flatDistance(at[i], at[j]) < kDeep) {
                    auto it = streak.find({i, j});
                    const int frames = (it == streak.end() ? 0 : it->second) + 1;
                    now[{i, j}] = frames;
                    longest = std::max(longest, frames);
                    ++deepFrames;
                }
        streak = std::move(now);
    }
    EXPECT_LE(longest, kMoment);
    // Such moments are rare: a crowd without its collision passes has a hundred times as many.
    EXPECT_LT(deepFrames, 2000);
}

// Positions and velocities to the bit, on the frame's thread alone and on 1, 3 and 7 workers.
TEST(CrowdStep, TheSameBytesWhateverTheThreadCount) {
    auto run = [](int threads) {
        Mill mill(400, threads);
        for (int f = 0; f < 240; ++f) mill.frame();
        std::vector<float> bytes;
        for (NavMeshAgent* a : mill.agents)
            for (Vec3 v : {where(*a), a->velocity(), a->transform().eulerAngles()}) bytes.insert(bytes.end(), {v.x, v.y, v.z});
        return bytes;
    };
    const std::vector<float> alone = run(0);
    for (int threads : {1, 3, 7}) {
        const std::vector<float> shared = run(threads);
        ASSERT_EQ(shared.size(), alone.size());
        EXPECT_EQ(std::memcmp(shared.data(), alone.data(), alone.size() * sizeof(float)), 0) << threads << " threads";
    }
}

// A level's crowd steps on the frame's own thread and leaves the workers asleep; a big one uses them.
TEST(CrowdStep, WorkersWakeOnlyForABigCrowd) {
    for (auto [n, threaded] : {std::pair{40, false}, std::pair{300, true}}) {
        Mill mill(n, 3);
        const auto calls = mill.w.engine.workers().postedCalls();
        for (int f = 0; f < 30; ++f) mill.frame();
        EXPECT_EQ(mill.w.engine.workers().postedCalls() != calls, threaded) << n << " agents";
    }
}

}  // namespace
