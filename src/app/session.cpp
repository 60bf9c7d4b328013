/*
 * Drives one run and turns its failures into a line on the error stream plus a status. Opening
 * settles which input source feeds the run; each step then pulls one frame of input from it,
 * through the recorder if there is one, and hands it to the engine. The engine must exist before
 * the start scene is loaded, and both before stepping. Finishing needs the engine too, and writes
 * what the recorder gathered.
 */
#include "app/session.h"

#include <exception>
#include <ostream>

#include "app/recording_input_source.h"
#include "app/script_input_source.h"
#include "app/script_presses.h"
#include "game/progress/LevelManager.h"
#include "platform/core/engine.h"
#include "platform/scene_io/build_list.h"
#include "platform/scene_io/scene_loader.h"
#include "platform/scene_io/state_dump.h"
#include "platform/storage/files.h"

namespace app {

namespace {

// Even a run without input needs a frame time, or the game's clock would get no step from it.
class NoInput : public InputSource {
public:
    platform::FrameInput next(platform::Engine& /*engine*/, int64_t /*frame*/) override {
        platform::FrameInput in;
        in.deltaTime = kHeadlessFrameTime;
        return in;
    }
};

bool dumpTo(platform::Engine& engine, const std::string& path, std::ostream& err) {
    const platform::Status dumped = platform::writeStateDump(engine, path);
    if (!dumped) err << "isle-conquest: " << dumped.message() << "\n";
    return dumped.ok();
}

}  // namespace

Session::Session(RunOptions options, bool headless, InputSource* own)
    : options_(std::move(options)), headless_(headless), input_(own) {}

// Defined here because the unique_ptr members need complete types to delete. Members go in reverse
// order of declaration: the engine first and the directory claim last, so the claim outlasts
// everything that may use the directory.
Session::~Session() = default;

bool Session::open(std::ostream& err) {
    platform::EngineConfig config;
    config.dataDir = options_.dataDir;
    auto claim = platform::claimStorageDirectory(platform::storageDirectory(config));
    if (!claim) {
        err << "isle-conquest: " << claim.status().message() << "\n";
        return false;
    }
    claim_ = std::move(claim).value();
    if (platform::Status folder = recordingFolderExists(options_.record); !folder) {
        err << "isle-conquest: " << folder.message() << "\n";
        return false;
    }
    // The order of choice is the factory, then the script file, then the driver's own input, then
    // empty frames.
    if (options_.source) {
        try {
            made_ = options_.source();
        } catch (const std::exception& e) {  // the factory's own
            err << e.what() << "\n";
            return false;
        }
        if (!made_) {
            err << "isle-conquest: the input source could not be made\n";
            return false;
        }
    } else if (!options_.input.empty()) {
        auto script = ScriptInputSource::fromFile(options_.input, kHeadlessFrameTime);
        if (!script) {
            err << script.status().message() << "\n";
            return false;
        }
        // The raw pointer is taken before ownership moves to made_; the object itself stays where
        // it is, so the pointer holds for as long as made_ does.
        script_ = script->get();
        made_ = std::move(script).value();
    } else if (!input_) {
        made_ = std::make_unique<NoInput>();
    }
    if (made_) input_ = made_.get();
    // Comes last because the recorder keeps to the source chosen above, whichever branch chose it.
    if (!options_.record.empty()) recorder_ = std::make_unique<RecordingInputSource>(*input_);
    return true;
}

platform::Engine& Session::startEngine() {
    platform::EngineConfig config;
    config.dataDir = options_.dataDir;
    config.assetDir = options_.assetDir;
    config.seed = options_.seed;
    config.headless = headless_;
    config.buildListLength = LevelManager::kLevelScenes;
    engine_ = std::make_unique<platform::Engine>(config);
    engine_->log().echo = options_.echoLog;
    return *engine_;
}

bool Session::loadStartScene(std::ostream& err) {
    platform::Engine& engine = *engine_;
    auto start = options_.scene.empty() ? platform::readBuildScene(engine, 0) : platform::readSceneFile(engine, options_.scene);
    if (!start) {
        err << start.status().message() << "\n";
        return false;
    }
    // Without a script the default status stands for success. The check has to precede the load,
    // which moves the scene away.
    if (platform::Status named = script_ ? scriptPressesNameButtons(engine, **start, script_->script()) : platform::Status{}; !named) {
        err << named.message() << "\n";
        return false;
    }
    try {
        engine.loadSceneNow(std::move(start).value());
    } catch (const platform::RunLimitError& e) {
        err << "isle-conquest: " << e.what() << "\n";
        return false;
    }
    return true;
}

Session::Step Session::step(std::ostream& err) {
    // Tested before the counter rises, so a finished source adds no frame. The first frame that
    // runs is number 1.
    if (input_->finished()) return Step::Finished;
    ++frame_;
    InputSource& source = recorder_ ? *recorder_ : *input_;
    try {
        engine_->frame(source.next(*engine_, frame_));
    } catch (const platform::RunLimitError& e) {
        err << "isle-conquest: " << e.what() << "\n";
        return Step::Failed;
    }
    // Dumps are asked of the source itself, not the recorder, and after the frame, so they show
    // its result.
    for (const std::string& path : input_->dumpsAfter(frame_))
        if (!dumpTo(*engine_, path, err)) return Step::Failed;
    return Step::Ran;
}

int Session::finish(int status, std::ostream& err) {
    engine_->quit();
    // A failed dump changes the status but does not return: the recording below is still written.
    if (status != 2 && !options_.dump.empty() && !dumpTo(*engine_, options_.dump, err)) status = 2;
    if (platform::Status written = recorder_ ? recorder_->write(options_.record) : platform::Status{}; !written) {
        err << "isle-conquest: " << written.message() << "\n";
        // Only success is replaced, so an earlier non-zero status survives.
        if (status == 0) status = 2;
    }
    return status;
}

}  // namespace app
