// Frames of the real levels, headless: the level scene as the game loads it, played by the
// autopilot (its own decisions are not timed, only the engine frame), and the same scene left
// idle. Reports the median and 99th percentile frame, the shares inside Bullet and Detour, what
// our layer adds on top of them, heap allocations per frame (a counting operator new in this
// program) and the peak resident memory of the process so far.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "app/autopilot/autopilot.h"
#include "platform/core/engine.h"
#include "platform/nav/navigation_service.h"
#include "platform/physics/physics_world.h"
#include "platform/scene_io/scene_loader.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

// The replaced operator new takes its memory from malloc, so free is its match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace platform;

std::string tempDataDir() {
    std::string dir = (std::filesystem::temp_directory_path() / "isle-level-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) std::abort();
    return dir;
}

double peakMiB() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss / 1024.0;
}

// Runs `frames` frames of level `level` (1-based) after `warmup`, with the bot playing or not.
void levelFrames(benchmark::State& state, int level, bool autoplay, int warmup) {
    const std::string data = tempDataDir();
    EngineConfig config;
    config.headless = true;
    config.dataDir = data;
    config.seed = 1;
    Engine engine(config);
    engine.log().echo = false;
    engine.loadSceneNow(readSceneFile(engine, engine.assetRoot() + "/scenes/level" + std::to_string(level) + ".json"));
    app::autopilot::Autopilot bot(1);
    NavigationService* nav = engine.get<NavigationService>();
    PhysicsWorld* physics = engine.get<PhysicsWorld>();
    int64_t k = 0;
    auto input = [&] {
        ++k;
        if (autoplay && !bot.finished()) return bot.next(engine, k);
        return FrameInput{};
    };
    for (int i = 0; i < warmup; ++i) engine.frame(input());

    std::vector<double> frames;
    long allocs = 0, allocFrames = 0;
    const double detour0 = nav ? nav->libraryMicros() : 0, bullet0 = physics ? physics->libraryMicros() : 0;
    for (auto _ : state) {
        FrameInput in = input();
        const long a0 = allocations.load();
        counting = true;
        auto t0 = std::chrono::steady_clock::now();
        engine.frame(in);
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        counting = false;
        const long a = allocations.load() - a0;
        allocs += a;
        allocFrames += a > 0;
        frames.push_back(us);
    }
    const double n = static_cast<double>(frames.size());
    double total = 0;
    for (double f : frames) total += f;
    std::sort(frames.begin(), frames.end());
    const double detour = (nav ? nav->libraryMicros() : 0) - detour0, bullet = (physics ? physics->libraryMicros() : 0) - bullet0;
    state.counters["median_us"] = frames[frames.size() / 2];
    state.counters["p99_us"] = frames[static_cast<size_t>(std::ceil(0.99 * n)) - 1];
    state.counters["mean_us"] = total / n;
    state.counters["bullet_share"] = bullet / total;
    state.counters["detour_share"] = detour / total;
    state.counters["ours_vs_libs"] = detour + bullet > 0 ? (total - detour - bullet) / (detour + bullet) : 0;
    state.counters["allocs_per_frame"] = allocs / n;
    state.counters["frames_allocating"] = static_cast<double>(allocFrames);
    state.counters["peak_mib"] = peakMiB();
    std::filesystem::remove_all(data);
}

void BM_LevelAutoplay(benchmark::State& state) { levelFrames(state, static_cast<int>(state.range(0)), true, 120); }
void BM_LevelIdle(benchmark::State& state) { levelFrames(state, static_cast<int>(state.range(0)), false, 1800); }

// One simulated minute of play; ten seconds of an idle level once its home island has filled
// up (the spawner has sent its warriors to every waiting slot).
BENCHMARK(BM_LevelAutoplay)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond)->Iterations(3600);
BENCHMARK(BM_LevelIdle)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
