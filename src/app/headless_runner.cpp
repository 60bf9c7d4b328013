#include "app/headless_runner.h"

#include <memory>
#include <ostream>

#include "platform/core/engine.h"
#include "platform/scene_io/build_list.h"
#include "platform/scene_io/input_script.h"
#include "platform/scene_io/scene_loader.h"
#include "platform/scene_io/state_dump.h"

namespace app {

namespace {

std::unique_ptr<platform::Scene> readStartScene(platform::Engine& engine, const std::string& path) {
    if (path.empty()) return platform::readBuildScene(engine, 0);
    return platform::readSceneFile(engine, path);
}

bool dumpTo(platform::Engine& engine, const std::string& path, std::ostream& err) {
    std::string error;
    if (platform::writeStateDump(engine, path, &error)) return true;
    err << "isle-conquest: " << error << "\n";
    return false;
}

}  // namespace

int runHeadless(const HeadlessOptions& options, std::ostream& err) {
    platform::EngineConfig config;
    config.dataDir = options.dataDir;
    config.assetDir = options.assetDir;
    config.seed = options.seed;
    config.headless = true;

    // Both files are checked before the first frame, so a typo costs no run.
    platform::InputScript script;
    try {
        if (!options.input.empty()) script = platform::InputScript::fromFile(options.input, kHeadlessFrameTime);
    } catch (const platform::ScriptError& e) {
        err << e.what() << "\n";
        return 2;
    }
    platform::Engine engine(config);
    engine.log().echo = options.echoLog;
    try {
        engine.loadSceneNow(readStartScene(engine, options.scene));
    } catch (const platform::SceneError& e) {
        err << e.what() << "\n";
        return 2;
    }
    if (script.lastFrame() > options.frames)
        err << "isle-conquest: warning: the input script runs to frame " << script.lastFrame() << ", past the last frame "
            << options.frames << "; later entries are not played\n";

    for (int64_t k = 1; k <= options.frames; ++k) {
        engine.frame(script.inputFor(k));
        for (const std::string& path : script.dumpsAfter(k))
            if (!dumpTo(engine, path, err)) return 2;
    }
    engine.quit();
    if (!options.dump.empty() && !dumpTo(engine, options.dump, err)) return 2;
    return 0;
}

}  // namespace app
