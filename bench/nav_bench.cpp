// Crowd cost: whole engine frames of a scene holding only walking agents, at a constant density
// (one agent per 8 square units), for 50, 200 and 1000 agents. Reports the frame time, the part of
// it spent inside Detour, and what our layer adds on top.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/core/engine.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/navigation_service.h"
#include "platform/physics/collider.h"

using namespace platform;

namespace {

constexpr float kAreaPerAgent = 8.0f;  // square units
constexpr float kRoam = 12.0f;         // new goals lie this far around an agent at most

struct CrowdScene {
    Engine engine;
    std::vector<NavMeshAgent*> agents;
    float side = 0;

    explicit CrowdScene(int n) {
        side = std::sqrt(kAreaPerAgent * static_cast<float>(n));
        auto scene = engine.newScene();
        GameObject& ground = scene->createObject("ground");
        ground.addComponent<NavMeshSurface>();
        ground.transform().setPosition({side / 2, -0.5f, side / 2});
        ground.addComponent<BoxCollider>().size = {side, 1, side};
        const int perRow = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
        const float gap = side / static_cast<float>(perRow);
        for (int i = 0; i < n; ++i) {
            GameObject& o = scene->createObject("agent");
            o.transform().setPosition({gap * (static_cast<float>(i % perRow) + 0.5f), 0, gap * (static_cast<float>(i / perRow) + 0.5f)});
            agents.push_back(&o.addComponent<NavMeshAgent>());
        }
        engine.loadSceneNow(std::move(scene));
        for (NavMeshAgent* a : agents) retarget(*a);
    }

    void retarget(NavMeshAgent& a) {
        Random& r = engine.random();
        Vec3 p = a.transform().position();
        const float lo = 1.0f, hi = side - 1.0f;
        a.setDestination({std::clamp(p.x + r.rangeFloat(-kRoam, kRoam), lo, hi), 0,
                          std::clamp(p.z + r.rangeFloat(-kRoam, kRoam), lo, hi)});
    }

    // Agents that stopped get a new goal, as warriors given new orders would.
    void frame(const FrameInput& in) {
        for (NavMeshAgent* a : agents)
            if (a->velocity() == Vec3::zero()) retarget(*a);
        engine.frame(in);
    }
};

void BM_CrowdFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CrowdScene scene(n);
    NavigationService& nav = *scene.engine.get<NavigationService>();
    FrameInput in;
    for (int i = 0; i < 60; ++i) scene.frame(in);  // warm up: paths found, crowd spread

    std::vector<double> frames;
    const double detour0 = nav.libraryMicros();
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        scene.frame(in);
        frames.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    const double count = static_cast<double>(frames.size());
    double total = 0;
    for (double f : frames) total += f;
    std::sort(frames.begin(), frames.end());
    const double detour = (nav.libraryMicros() - detour0) / count;
    const double mean = total / count;
    int moving = 0;
    for (NavMeshAgent* a : scene.agents) moving += a->velocity().length() > 0.1f;
    state.counters["median_us"] = frames[frames.size() / 2];
    state.counters["detour_us"] = detour;
    state.counters["ours_us"] = mean - detour;
    state.counters["ours_pct_of_detour"] = 100.0 * (mean - detour) / detour;
    state.counters["moving"] = moving;
    state.counters["polygons"] = nav.polygonCount();
}

BENCHMARK(BM_CrowdFrame)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
