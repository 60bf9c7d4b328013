// Readers and dumps against the size of what they read: a scene that is one parent chain N deep
// (read and made live, then dumped) and an input script of N entries. Each should grow in step
// with N; the Complexity line says how they do.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/scene_io/input_script.h"
#include "platform/scene_io/scene_loader.h"
#include "platform/scene_io/state_dump.h"

using namespace platform;

namespace {

json chain(int64_t n) {
    json objects = json::array();
    for (int64_t i = 0; i < n; ++i) {
        json o{{"id", "o" + std::to_string(i)}, {"transform", {{"position", {0, 1, 0}}}}};
        if (i) o["parent"] = "o" + std::to_string(i - 1);
        objects.push_back(std::move(o));
    }
    return json{{"objects", std::move(objects)}};
}

void BM_LoadDeepChain(benchmark::State& state) {
    const json doc = chain(state.range(0));
    for (auto _ : state) {
        Engine engine;
        engine.loadSceneNow(readSceneJson(engine, doc, "chain.json").value());
        benchmark::DoNotOptimize(engine.scene().objects().size());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadDeepChain)->RangeMultiplier(4)->Range(1000, 64000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_DumpDeepChain(benchmark::State& state) {
    Engine engine;
    engine.loadSceneNow(readSceneJson(engine, chain(state.range(0)), "chain.json").value());
    for (auto _ : state) benchmark::DoNotOptimize(stateDumpText(engine).size());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DumpDeepChain)->RangeMultiplier(4)->Range(1000, 64000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_PlayScript(benchmark::State& state) {
    const int64_t n = state.range(0);
    std::string text = "[";
    for (int64_t k = 1; k <= n; ++k) text += (k > 1 ? "," : "") + std::string(R"({"frame": )") + std::to_string(k) + R"(, "key": "R"})";
    text += "]";
    for (auto _ : state) {
        InputScript s = InputScript::fromText(text, "script.json", 1.0f / 60.0f).value();
        for (int64_t k = 1; k <= n; ++k) {
            benchmark::DoNotOptimize(s.inputFor(k));
            benchmark::DoNotOptimize(s.dumpsAfter(k));
        }
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_PlayScript)->RangeMultiplier(4)->Range(1000, 256000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
