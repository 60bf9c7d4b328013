// What the scene benchmarks measure about engine frames, in one place: a counting operator new,
// the peak resident memory, a throw-away data directory, and FrameStats, which times frames one by
// one and reports them as Google Benchmark counters:
//   median_us, p99_us, mean_us   the frame time
//   bullet_share, detour_share   the parts of it spent inside Bullet and Detour
//   ours_vs_libs                 what our layer adds on top of the libraries (0.25 = a quarter)
//   allocs_per_frame             heap allocations during the timed frames
//   frames_allocating            how many of the timed frames allocated at all
//   peak_mib                     the process's peak resident memory so far
//
// Include it from exactly one source file of a program: it replaces the global operator new.
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>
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

#include "platform/core/engine.h"
#include "platform/nav/navigation_service.h"
#include "platform/physics/physics_world.h"

namespace bench {
inline std::atomic<bool> counting{false};
inline std::atomic<long> allocations{0};
}  // namespace bench

// The replaced operator new takes its memory from malloc, so free is its match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (bench::counting.load(std::memory_order_relaxed)) bench::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace bench {

// A fresh directory under the system's temporary one; the caller removes it.
inline std::string tempDataDir(const std::string& prefix) {
    std::string dir = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(dir.data())) std::abort();
    return dir;
}

// A headless engine with seed 1 over a fresh data folder named after `prefix` (the caller removes it).
inline platform::EngineConfig headlessConfig(const std::string& prefix) {
    platform::EngineConfig config;
    config.headless = true;
    config.dataDir = tempDataDir(prefix);
    config.seed = 1;
    return config;
}

inline double peakMiB() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss / 1024.0;
}

// Times the frames of one engine. The library clocks are read when it is made and again in
// report(), so only the timed frames count towards the shares.
class FrameStats {
public:
    explicit FrameStats(platform::Engine& engine)
        : nav_(engine.get<platform::NavigationService>()), physics_(engine.get<platform::PhysicsWorld>()),
          detour0_(detourMicros()), bullet0_(bulletMicros()) {}

    // Runs one frame through `run`, timing it and counting its allocations.
    template <class F> void frame(F&& run) {
        const long a0 = allocations.load();
        counting = true;
        const auto t0 = std::chrono::steady_clock::now();
        run();
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        counting = false;
        const long a = allocations.load() - a0;
        allocs_ += a;
        allocFrames_ += a > 0;
        frames_.push_back(us);
    }

    void report(benchmark::State& state) {
        if (frames_.empty()) return;
        const double n = static_cast<double>(frames_.size());
        double total = 0;
        for (double f : frames_) total += f;
        std::vector<double> sorted = frames_;
        std::sort(sorted.begin(), sorted.end());
        const double detour = detourMicros() - detour0_, bullet = bulletMicros() - bullet0_;
        state.counters["median_us"] = sorted[sorted.size() / 2];
        state.counters["p99_us"] = sorted[static_cast<size_t>(std::ceil(0.99 * n)) - 1];
        state.counters["mean_us"] = total / n;
        state.counters["bullet_share"] = bullet / total;
        state.counters["detour_share"] = detour / total;
        state.counters["ours_vs_libs"] = detour + bullet > 0 ? (total - detour - bullet) / (detour + bullet) : 0;
        state.counters["allocs_per_frame"] = static_cast<double>(allocs_) / n;
        state.counters["frames_allocating"] = static_cast<double>(allocFrames_);
        state.counters["peak_mib"] = peakMiB();
    }

private:
    double detourMicros() const { return nav_ ? nav_->libraryMicros() : 0; }
    double bulletMicros() const { return physics_ ? physics_->libraryMicros() : 0; }

    platform::NavigationService* nav_;
    platform::PhysicsWorld* physics_;
    double detour0_, bullet0_;
    std::vector<double> frames_;
    long allocs_ = 0, allocFrames_ = 0;
};

}  // namespace bench
