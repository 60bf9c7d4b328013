// Headless runner: the frame loop without a window at a fixed frame time, fed by an input source
// (an input script by default). main() calls it for --headless; tests call it in-process.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "platform/core/input_source.h"

namespace app {

using platform::InputSource;

// Makes the run's input source. Called once, before the engine exists; an exception stops the
// run with status 2 and its what() as the one error line.
using InputSourceFactory = std::function<std::unique_ptr<InputSource>()>;

struct HeadlessOptions {
    std::string scene;       // scene file; empty: the build's scene 0, which picks the stored level
    int64_t frames = 0;      // frames to run at most, >= 0 (a finished source ends the run sooner)
    std::string input;       // input script file; empty: no input (ignored when `source` is set)
    InputSourceFactory source;  // another source (the autopilot, a test's own); unset: `input`
    std::string record;      // input script written with what the run received; empty: none
    std::string dump;        // state dump written after the last frame; empty: none
    std::string dataDir;     // storage directory; empty: the user's data directory
    std::string assetDir;    // asset directory; empty: see platform::assetDirectory
    uint32_t seed = 1;       // the run's random seed
    bool echoLog = true;     // copy log lines to stderr as they happen
};

constexpr float kHeadlessFrameTime = 1.0f / 60.0f;  // seconds

// Runs the frames, sends the application quit, then writes the dump and the recording. Returns
// the exit status: 0 done; 2 a broken scene or script, or a dump or recording that cannot be
// written (one line on `err`).
int runHeadless(const HeadlessOptions& options, std::ostream& err);

}  // namespace app
