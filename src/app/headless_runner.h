// Headless runner: the frame loop without a window, fed by an input script at a fixed frame time.
// main() calls it for --headless; tests call it in-process.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace app {

struct HeadlessOptions {
    std::string scene;       // scene file; empty: the build's scene 0, which picks the stored level
    int64_t frames = 0;      // frames to run, >= 0
    std::string input;       // input script file; empty: no input
    std::string dump;        // state dump written after the last frame; empty: none
    std::string dataDir;     // storage directory; empty: the user's data directory
    std::string assetDir;    // asset directory; empty: see platform::assetDirectory
    uint32_t seed = 1;       // the run's random seed
    bool echoLog = true;     // copy log lines to stderr as they happen
};

constexpr float kHeadlessFrameTime = 1.0f / 60.0f;  // seconds

// Runs the frames, sends the application quit, then writes the dump. Returns the exit status:
// 0 done; 2 a broken scene or script, or a dump that cannot be written (one line on `err`).
int runHeadless(const HeadlessOptions& options, std::ostream& err);

}  // namespace app
