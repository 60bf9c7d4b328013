// A whole engine frame of a busy island: 200 walking agents, each with a kinematic capsule, 50
// trigger volumes they walk through, and 50 rigid bodies falling onto the ground. Reports the
// median frame, the share spent inside Bullet and Detour, and what our layer adds on top of them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/core/engine.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/navigation_service.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

using namespace platform;

namespace {

constexpr int kAgents = 200;
constexpr int kTriggers = 50;
constexpr int kFalling = 50;
constexpr float kSide = 40.0f;  // the same density as nav_bench's 200 agents
// Applied to x and z separately, so a new goal can lie up to about 17 units away diagonally.
constexpr float kRoam = 12.0f;

struct BusyIsland {
    Engine engine;
    // Non-owning: the components belong to the scene handed to the engine, so these pointers are
    // good only while that scene stays loaded.
    std::vector<NavMeshAgent*> agents;

    BusyIsland() {
        Random& r = engine.random();
        auto scene = engine.newScene();
        GameObject& ground = scene->createObject("ground");
        ground.addComponent<NavMeshSurface>();
        // The box is 1 unit high and centred at -0.5, which puts its top at y = 0, the height at
        // which the agents start and their goals lie.
        ground.transform().setPosition({kSide / 2, -0.5f, kSide / 2});
        ground.addComponent<BoxCollider>().size = {kSide, 1, kSide};
        for (int i = 0; i < kAgents; ++i) {
            GameObject& o = scene->createObject("warrior");
            o.transform().setPosition({r.rangeFloat(1, kSide - 1), 0, r.rangeFloat(1, kSide - 1)});
            auto& capsule = o.addComponent<CapsuleCollider>();
            capsule.center = {0, 1, 0};
            o.addComponent<Rigidbody>().isKinematic = true;
            agents.push_back(&o.addComponent<NavMeshAgent>());
        }
        for (int i = 0; i < kTriggers; ++i) {
            GameObject& o = scene->createObject("plate");
            o.transform().setPosition({r.rangeFloat(2, kSide - 2), 0.5f, r.rangeFloat(2, kSide - 2)});
            auto& s = o.addComponent<SphereCollider>();
            // Centred at y = 0.5, the sphere spans -1 to 2 in height, so it reaches agents walking
            // on the ground.
            s.radius = 1.5f;
            s.isTrigger = true;
        }
        for (int i = 0; i < kFalling; ++i) {
            GameObject& o = scene->createObject("coin");
            // Spread drop heights, so that bodies are still falling and landing while we measure.
            o.transform().setPosition({r.rangeFloat(2, kSide - 2), r.rangeFloat(5, 300), r.rangeFloat(2, kSide - 2)});
            o.addComponent<SphereCollider>().radius = 0.3f;
            o.addComponent<Rigidbody>();
        }
        engine.loadSceneNow(std::move(scene));
    }

    // Picks a goal around the agent's current position and clamps it to stay 1 unit inside the
    // edges of the ground. From x = 35 an offset of +10 gives 45, which becomes 39.
    void retarget(NavMeshAgent& a) {
        Random& r = engine.random();
        Vec3 p = a.transform().position();
        a.setDestination({std::clamp(p.x + r.rangeFloat(-kRoam, kRoam), 1.0f, kSide - 1),
                          0, std::clamp(p.z + r.rangeFloat(-kRoam, kRoam), 1.0f, kSide - 1)});
    }

    // Zero velocity is the sign that an agent needs a goal. The constructor sets none, so the
    // first goals are handed out here too. In the measured loop this scan is part of the frame
    // time.
    void frame(const FrameInput& in) {
        for (NavMeshAgent* a : agents)
            if (a->velocity() == Vec3::zero()) retarget(*a);
        engine.frame(in);
    }
};

void BM_BusyIslandFrame(benchmark::State& state) {
    BusyIsland island;
    NavigationService& nav = *island.engine.get<NavigationService>();
    PhysicsWorld& physics = *island.engine.get<PhysicsWorld>();
    FrameInput in;
    // Runs before the clocks are read, so that handing out the first goals and getting the crowd
    // moving stay out of the results.
    for (int i = 0; i < 60; ++i) island.frame(in);

    std::vector<double> frames;
    // The service clocks keep running totals; subtracting these starting values leaves only the
    // measured frames.
    const double detour0 = nav.libraryMicros();
    const double bullet0 = physics.libraryMicros();
    const double physicsAll0 = physics.serviceMicros();
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        island.frame(in);
        frames.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    const double count = static_cast<double>(frames.size());
    double total = 0;
    for (double f : frames) total += f;
    std::sort(frames.begin(), frames.end());
    const double mean = total / count;
    const double detour = (nav.libraryMicros() - detour0) / count;
    const double bullet = (physics.libraryMicros() - bullet0) / count;
    const double physicsAll = (physics.serviceMicros() - physicsAll0) / count;
    const double libraries = detour + bullet;
    // With an even count this is the upper of the two middle values: index 300 of 600.
    state.counters["median_us"] = frames[frames.size() / 2];
    state.counters["mean_us"] = mean;
    state.counters["bullet_us"] = bullet;
    state.counters["detour_us"] = detour;
    state.counters["bullet_pct"] = 100.0 * bullet / mean;
    state.counters["detour_pct"] = 100.0 * detour / mean;
    // Time in the physics service outside Bullet.
    state.counters["physics_ours_us"] = physicsAll - bullet;
    // Everything outside Bullet and Detour counts as ours, including the retargeting scan. A mean
    // of 1000 us with 800 us in the libraries gives 25.
    state.counters["ours_pct_of_libs"] = 100.0 * (mean - libraries) / libraries;
}

// The iteration count is fixed, so each repetition measures the same stretch of simulation on a
// newly built island.
BENCHMARK(BM_BusyIslandFrame)->Unit(benchmark::kMicrosecond)->Iterations(600)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
