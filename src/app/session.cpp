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

class NoInput : public InputSource {
public:
    platform::FrameInput next(platform::Engine& /*engine*/, int64_t /*frame*/) override {
        platform::FrameInput in;
        in.deltaTime = kHeadlessFrameTime;
        return in;
    }
};

bool dumpTo(platform::Engine& engine, const std::string& path, std::ostream& err) {
    std::string error;
    if (platform::writeStateDump(engine, path, &error)) return true;
    err << "isle-conquest: " << error << "\n";
    return false;
}

}  // namespace

Session::Session(RunOptions options, bool headless, InputSource* own)
    : options_(std::move(options)), headless_(headless), input_(own) {}

Session::~Session() = default;

bool Session::open(std::ostream& err) {
    platform::EngineConfig config;
    config.dataDir = options_.dataDir;
    std::string why;
    claim_ = platform::claimStorageDirectory(platform::storageDirectory(config), &why);
    if (!claim_) {
        err << "isle-conquest: " << why << "\n";
        return false;
    }
    if (!options_.record.empty() && !recordingFolderExists(options_.record, err)) return false;
    try {
        if (options_.source) {
            made_ = options_.source();
            if (!made_) {
                err << "isle-conquest: the input source could not be made\n";
                return false;
            }
        } else if (!options_.input.empty()) {
            auto script = ScriptInputSource::fromFile(options_.input, kHeadlessFrameTime);
            script_ = script.get();
            made_ = std::move(script);
        } else if (!input_) {
            made_ = std::make_unique<NoInput>();
        }
    } catch (const std::exception& e) {
        err << e.what() << "\n";
        return false;
    }
    if (made_) input_ = made_.get();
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
    try {
        std::unique_ptr<platform::Scene> start =
            options_.scene.empty() ? platform::readBuildScene(engine, 0) : platform::readSceneFile(engine, options_.scene);
        if (script_ && !scriptPressesNameButtons(engine, *start, script_->script(), err)) return false;
        engine.loadSceneNow(std::move(start));
    } catch (const platform::SceneError& e) {
        err << e.what() << "\n";
        return false;
    } catch (const platform::RunLimitError& e) {
        err << "isle-conquest: " << e.what() << "\n";
        return false;
    }
    return true;
}

Session::Step Session::step(std::ostream& err) {
    if (input_->finished()) return Step::Finished;
    ++frame_;
    InputSource& source = recorder_ ? *recorder_ : *input_;
    try {
        engine_->frame(source.next(*engine_, frame_));
    } catch (const platform::RunLimitError& e) {
        err << "isle-conquest: " << e.what() << "\n";
        return Step::Failed;
    }
    for (const std::string& path : input_->dumpsAfter(frame_))
        if (!dumpTo(*engine_, path, err)) return Step::Failed;
    return Step::Ran;
}

int Session::finish(int status, std::ostream& err) {
    engine_->quit();
    if (status != 2 && !options_.dump.empty() && !dumpTo(*engine_, options_.dump, err)) status = 2;
    if (std::string error; recorder_ && !recorder_->write(options_.record, &error)) {
        err << "isle-conquest: " << error << "\n";
        if (status == 0) status = 2;
    }
    return status;
}

}  // namespace app
