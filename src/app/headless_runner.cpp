#include "app/headless_runner.h"

#include <exception>
#include <filesystem>
#include <memory>
#include <ostream>

#include "app/recording_input_source.h"
#include "app/script_input_source.h"
#include "app/script_presses.h"
#include "platform/core/engine.h"
#include "platform/scene_io/build_list.h"
#include "platform/scene_io/scene_loader.h"
#include "platform/scene_io/state_dump.h"
#include "platform/storage/files.h"
#include "game/progress/LevelManager.h"

namespace app {

namespace {

class NoInput : public InputSource {
public:
    platform::FrameInput next(platform::Engine& /*engine*/, int64_t /*frame*/) override {
        platform::FrameInput in;
        in.deltaTime = kHeadlessFrameTime;
        return in;
    }
};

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

// The run's source, or null with the line on `err`. A script is read whole here, so a typo in it
// costs no run.
std::unique_ptr<InputSource> makeSource(const HeadlessOptions& options, std::ostream& err) {
    try {
        if (options.source) {
            std::unique_ptr<InputSource> s = options.source();
            if (!s) err << "isle-conquest: the input source could not be made\n";
            return s;
        }
        if (options.input.empty()) return std::make_unique<NoInput>();
        auto script = ScriptInputSource::fromFile(options.input, kHeadlessFrameTime);
        if (script->lastFrame() > options.frames)
            err << "isle-conquest: warning: the input script runs to frame " << script->lastFrame()
                << ", past the last frame " << options.frames << "; later entries are not played\n";
        return script;
    } catch (const std::exception& e) {
        err << e.what() << "\n";
        return nullptr;
    }
}

}  // namespace

int runHeadless(const HeadlessOptions& options, std::ostream& err) {
    platform::EngineConfig config;
    config.dataDir = options.dataDir;
    config.assetDir = options.assetDir;
    config.seed = options.seed;
    config.headless = true;
    config.buildListLength = LevelManager::kLevelScenes;

    // A data directory that cannot hold the files stops the run before anything is written.
    // It is held for the run: a second game on it would interleave its saves with ours.
    std::string why;
    const auto claim = platform::claimStorageDirectory(platform::storageDirectory(config), &why);
    if (!claim) {
        err << "isle-conquest: " << why << "\n";
        return 2;
    }
    if (!options.record.empty() && !recordingFolderExists(options.record, err)) return 2;
    std::unique_ptr<InputSource> source = makeSource(options, err);
    if (!source) return 2;
    const auto* script = dynamic_cast<const ScriptInputSource*>(source.get());
    RecordingInputSource* recorder = nullptr;
    if (!options.record.empty()) {
        auto r = std::make_unique<RecordingInputSource>(std::move(source));
        recorder = r.get();
        source = std::move(r);
    }

    platform::Engine engine(config);
    engine.log().echo = options.echoLog;
    try {
        std::unique_ptr<platform::Scene> start = readStartScene(engine, options.scene);
        // Checked before the scene is live, so a typo in a script writes no file.
        if (script && !scriptPressesNameButtons(engine, *start, script->script(), err)) return 2;
        engine.loadSceneNow(std::move(start));
    } catch (const platform::SceneError& e) {
        err << e.what() << "\n";
        return 2;
    } catch (const platform::RunLimitError& e) {
        err << "isle-conquest: " << e.what() << "\n";
        return 2;
    }

    // What was played is written even when a dump fails, so a session is never lost.
    auto writeRecording = [&] {
        std::string error;
        if (!recorder || recorder->write(options.record, &error)) return true;
        err << "isle-conquest: " << error << "\n";
        return false;
    };
    try {
        for (int64_t k = 1; k <= options.frames && !source->finished(); ++k) {
            engine.frame(source->next(engine, k));
            for (const std::string& path : source->dumpsAfter(k))
                if (!dumpTo(engine, path, err)) {
                    writeRecording();
                    return 2;
                }
        }
    } catch (const platform::RunLimitError& e) {
        err << "isle-conquest: " << e.what() << "\n";
        writeRecording();
        return 2;
    }
    engine.quit();
    const bool dumped = options.dump.empty() || dumpTo(engine, options.dump, err);
    const bool recorded = writeRecording();
    return dumped && recorded ? 0 : 2;
}

}  // namespace app
