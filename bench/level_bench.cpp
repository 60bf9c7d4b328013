// Frames of the real levels, headless: the level scene as the game loads it, played by the
// autopilot (its own decisions are not timed, only the engine frame), and the same scene left
// idle. Reports the median and 99th percentile frame, the shares inside Bullet and Detour, what
// our layer adds on top of them, heap allocations per frame (a counting operator new in this
// program) and the peak resident memory of the process so far.
#include "frame_stats.h"

#include <filesystem>
#include <string>

#include "bot/autopilot.h"
#include "game/types.h"
#include "platform/core/engine.h"
#include "platform/scene_io/scene_loader.h"

namespace {

using namespace platform;

// Runs `frames` frames of level `level` (1-based) after `warmup`, with the bot playing or not.
void levelFrames(benchmark::State& state, int level, bool autoplay, int warmup) {
    registerGameTypes();
    const EngineConfig config = bench::headlessConfig("isle-level-bench");
    Engine engine(config);
    engine.log().echo = false;
    engine.loadSceneNow(readSceneFile(engine, engine.assetRoot() + "/scenes/level" + std::to_string(level) + ".json").value());
    bot::Autopilot bot(1);
    int64_t k = 0;
    auto input = [&] {
        ++k;
        if (autoplay && !bot.finished()) return bot.next(engine, k);
        return FrameInput{};
    };
    for (int i = 0; i < warmup; ++i) engine.frame(input());

    bench::FrameStats stats(engine);
    for (auto _ : state) {
        FrameInput in = input();
        stats.frame([&] { engine.frame(in); });
    }
    stats.report(state);
    std::filesystem::remove_all(config.dataDir);
}

void BM_LevelAutoplay(benchmark::State& state) { levelFrames(state, static_cast<int>(state.range(0)), true, 120); }
void BM_LevelIdle(benchmark::State& state) { levelFrames(state, static_cast<int>(state.range(0)), false, 1800); }

// One simulated minute of play; ten seconds of an idle level once its home island has filled
// up (the spawner has sent its warriors to every waiting slot).
BENCHMARK(BM_LevelAutoplay)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond)->Iterations(3600);
BENCHMARK(BM_LevelIdle)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
