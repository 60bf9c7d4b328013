// Session: one run of the game from its settings to its last file, whoever drives it. The headless
// runner loops it at a fixed frame time; the window client paces it to real time and draws between
// its steps. Both get the same checks, the same frames, dumps and recording, and the same messages.
//
//   Session s(options, /*headless=*/true);
//   if (!s.open(err)) return 2;            // data directory, recording folder, input source
//   s.startEngine();
//   if (!s.loadStartScene(err)) return 2;  // the first scene, the script's presses checked on it
//   Session::Step step = Session::Step::Ran;
//   while (step == Session::Step::Ran && s.frame() < options.frames) step = s.step(err);
//   return s.finish(step == Session::Step::Failed ? 2 : 0, err);  // quit, the final dump, the recording
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "platform/core/input_source.h"

namespace platform {
class StorageDirectoryClaim;
}

namespace app {

using platform::InputSource;

class RecordingInputSource;
class ScriptInputSource;

// Makes the run's input source. Called once, before the engine exists; an exception stops the
// run with status 2 and its what() as the one error line.
using InputSourceFactory = std::function<std::unique_ptr<InputSource>()>;

struct RunOptions {
    std::string scene;       // scene file; empty: the build's scene 0, which picks the stored level
    int64_t frames = 0;      // frames to run at most, >= 0 (a finished source ends the run sooner)
    std::string input;       // input script file; empty: the driver's own input (ignored when `source` is set)
    InputSourceFactory source;  // another source (the autopilot, a test's own); unset: `input`
    std::string record;      // input script written with what the run received; empty: none
    std::string dump;        // state dump written after the last frame; empty: none
    std::string dataDir;     // storage directory; empty: the user's data directory
    std::string assetDir;    // asset directory; empty: see platform::assetDirectory
    uint32_t seed = 1;       // the run's random seed
    bool echoLog = true;     // copy log lines to stderr as they happen
};

// Seconds per frame of a run without a window, and of an input script's times.
constexpr float kHeadlessFrameTime = 1.0f / 60.0f;

class Session {
public:
    // `own` is the driver's input (the window's), used when the options name no other; it must
    // outlive the session. Null: frames without input at kHeadlessFrameTime.
    Session(RunOptions options, bool headless, InputSource* own = nullptr);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Before anything is written: claims the data directory for the run (a second game on it would
    // interleave its saves with ours), checks the recording's folder and makes the input source (a
    // script is read whole, so a typo in it costs no run). False with one line on `err`: status 2.
    bool open(std::ostream& err);
    // Makes the engine with the run's settings (after open).
    platform::Engine& startEngine();
    // Reads the start scene, checks the script's presses against the game's buttons before the
    // scene is live (a typo writes no file), and loads it. False with one line on `err`: status 2.
    bool loadStartScene(std::ostream& err);

    enum class Step {
        Ran,       // a frame ran and the dumps asked for after it are written
        Finished,  // the source is done (the bot has won its levels): no frame ran
        Failed,    // a dump could not be written or the frame crossed a run limit (one line on `err`)
    };
    Step step(std::ostream& err);

    // Ends the run whatever `status` it reached: sends the application quit (the balance is saved),
    // writes the final dump unless the run failed (status 2), and writes the recording in every case,
    // so what was played is never lost. Returns `status`, or 2 when a file could not be written.
    int finish(int status, std::ostream& err);

    const RunOptions& options() const { return options_; }
    platform::Engine& engine() { return *engine_; }
    int64_t frame() const { return frame_; }                            // frames run so far
    const ScriptInputSource* script() const { return script_; }         // the run's script, if any

private:
    RunOptions options_;
    bool headless_;
    std::unique_ptr<platform::StorageDirectoryClaim> claim_;
    std::unique_ptr<InputSource> made_;            // the source the options name, if any
    InputSource* input_ = nullptr;                 // made_, the driver's own, or none
    const ScriptInputSource* script_ = nullptr;    // made_ when it is a script
    std::unique_ptr<RecordingInputSource> recorder_;
    std::unique_ptr<platform::Engine> engine_;
    int64_t frame_ = 0;
};

}  // namespace app
