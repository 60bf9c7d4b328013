// The window client: the game a person plays. An SDL2 window with an OpenGL 3.3 core context,
// the scene drawn lit with shadows, the HUD and the inspector in Dear ImGui, sound through
// SDL_mixer, over the same Session as headless runs (app/session.h), fed by the window's own input
// (or by an input script or the autopilot).
//
// The loop is fixed-step: every game frame advances 1/60 s (the game's target frame rate), and
// the loop paces real time to it, running a few frames per drawing when drawing is slow, so a
// game played here replays headless to the same state.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "app/session.h"

namespace app {

struct WindowOptions {
    RunOptions run;           // scene, frames, input, dump, data dir, seed as for headless runs
    bool framesGiven = false; // stop after run.frames frames, unpaced (as fast as drawing allows)
    std::string screenshot;   // with framesGiven: the last frame written here as a PNG
    int width = 1280, height = 720;  // window size in pixels, at least 64 x 64
    bool fullscreen = false;
};

// Opens the window and plays until it is closed, Quit is chosen or the frames are done; then
// sends the application quit (so the balance is saved) and writes the dump. Exit status: 0 done;
// 1 no window or GL context could be made, or the screenshot could not be written; 2 a broken
// scene or script (one line on `err`).
int runWindow(const WindowOptions& options, std::ostream& err);

}  // namespace app
