// Window back end: what the client needs from a window system, so the loop, the renderer and the
// HUD know none of it. The SDL2 one is here (sdl_window.h); a browser one (HTML5 input, WebGL2)
// can stand beside it.
#pragma once

#include <iosfwd>
#include <memory>

#include "app/window/window_input.h"

namespace app {

struct WindowOptions;

// What a person asked the client itself for since the last pump.
struct ClientRequests {
    bool quit = false;             // the window was closed (or the process told to stop)
    bool togglePause = false;      // Esc, the controller's Start
    bool toggleInspector = false;  // F1
};

class WindowBackend {
public:
    virtual ~WindowBackend() = default;
    // Delivers what happened since the last call: pointers, keys and the controller into `input`
    // (nothing while `paused`, and nothing the inspector or the pause menu takes), requests into
    // `requests`. Keys held and the controller stick are sampled here too.
    virtual void pumpEvents(platform::Engine& engine, WindowInput& input, ClientRequests& requests, bool paused) = 0;
    // Window size in the pixels pointers are reported in (the HUD's), and in framebuffer pixels.
    virtual void windowSize(int& width, int& height) const = 0;
    virtual void drawableSize(int& width, int& height) const = 0;
    // Starts the UI library's frame for this window system (before ImGui::NewFrame).
    virtual void beginUiFrame() = 0;
    virtual void present() = 0;
    virtual double seconds() const = 0;  // a monotonic clock
    virtual void sleep(int milliseconds) = 0;
};

// Opens the SDL2 window with an OpenGL 3.3 core context current and Dear ImGui ready (context,
// platform and GL back ends). Null, with one line on `err`, when there is no display or no context.
std::unique_ptr<WindowBackend> openSdlWindow(const WindowOptions& options, std::ostream& err);

}  // namespace app
