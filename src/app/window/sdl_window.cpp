// The SDL2 window back end: window, GL context, events, keyboard, mouse, touch, game controller.
#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <cctype>
#include <ostream>
#include <string>

#include "app/window/window_backend.h"
#include "app/window/window_client.h"

namespace app {

namespace {

// The name of a key as the game tests it ("R"); empty for keys the game never sees.
std::string gameKeyName(SDL_Keycode key) {
    // SDL's letter codes are the lower-case ASCII characters, so SDLK_r becomes "R" by
    // upper-casing; digits already match.
    if (key >= SDLK_a && key <= SDLK_z) return std::string(1, char(std::toupper(int(key))));
    if (key >= SDLK_0 && key <= SDLK_9) return std::string(1, char(key));
    return {};
}

// Owns the SDL handles and the ImGui context. open() fills the members one by one, and the
// destructor releases just those that were filled, so a window that failed half way is cleaned up
// by destroying it.
class SdlWindow : public WindowBackend {
public:
    bool open(const WindowOptions& o, std::ostream& err);
    ~SdlWindow() override;

    void pumpEvents(platform::Engine& engine, WindowInput& input, ClientRequests& requests, bool paused) override;
    void windowSize(int& w, int& h) const override { SDL_GetWindowSize(window_, &w, &h); }
    void drawableSize(int& w, int& h) const override { SDL_GL_GetDrawableSize(window_, &w, &h); }
    void beginUiFrame() override { ImGui_ImplSDL2_NewFrame(); }
    void present() override { SDL_GL_SwapWindow(window_); }
    double seconds() const override { return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency()); }
    // A negative wait would turn into a huge unsigned one, so it becomes zero.
    void sleep(int ms) override { SDL_Delay(Uint32(ms > 0 ? ms : 0)); }

private:
    void handle(const SDL_Event& ev, platform::Engine& engine, WindowInput& input, ClientRequests& requests, bool paused);
    void toggleFullscreen();

    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
    // What has been started so far, for the destructor; the SDL and GL halves of ImGui are tracked
    // apart because either can fail alone.
    bool sdl_ = false, imgui_ = false, imguiSdl_ = false, imguiGl_ = false;
    SDL_GameController* pad_ = nullptr;
};

bool SdlWindow::open(const WindowOptions& o, std::ostream& err) {
    // The second attempt leaves out game controllers, so a system where that part cannot start
    // still gets a window.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0 && SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        err << "isle-conquest: no window can be opened here: " << SDL_GetError() << "\n";
        return false;
    }
    sdl_ = true;
    // These attributes must be set before the window is created, since SDL uses them when creating
    // it and its context.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // With high DPI allowed the drawable may have more pixels than the window has units, which is
    // why the two sizes are queried separately.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Isle Conquest", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!window_) {
        err << "isle-conquest: no window can be opened here: " << SDL_GetError() << "\n";
        return false;
    }
    gl_ = SDL_GL_CreateContext(window_);
    if (!gl_) {
        err << "isle-conquest: no OpenGL 3.3 core context: " << SDL_GetError() << "\n";
        return false;
    }
    SDL_GL_MakeCurrent(window_, gl_);
    // Paced by our own clock; a timed run draws as fast as it can.
    SDL_GL_SetSwapInterval(o.framesGiven ? 0 : 1);
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    imgui_ = true;
    // Keeps ImGui from writing its settings file into the working directory.
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::StyleColorsDark();
    imguiSdl_ = ImGui_ImplSDL2_InitForOpenGL(window_, gl_);
    imguiGl_ = ImGui_ImplOpenGL3_Init("#version 330 core");
    if (!imguiSdl_ || !imguiGl_) {
        err << "isle-conquest: the user interface cannot start on this GL context\n";
        return false;
    }
    return true;
}

// Undoes open() backwards. The ImGui back ends go before the ImGui context they are attached to,
// and the renderer's GL objects are deleted while the GL context still exists.
SdlWindow::~SdlWindow() {
    if (imguiGl_) ImGui_ImplOpenGL3_Shutdown();
    if (imguiSdl_) ImGui_ImplSDL2_Shutdown();
    if (imgui_) ImGui::DestroyContext();
    if (pad_) SDL_GameControllerClose(pad_);
    if (gl_) SDL_GL_DeleteContext(gl_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdl_) SDL_Quit();
}

void SdlWindow::toggleFullscreen() {
    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void SdlWindow::handle(const SDL_Event& ev, platform::Engine& engine, WindowInput& input, ClientRequests& requests, bool paused) {
    // ImGui gets every event first, including those the game will ignore, so its panels work while
    // the game is paused.
    ImGui_ImplSDL2_ProcessEvent(&ev);
    const ImGuiIO& io = ImGui::GetIO();
    int w = 0, h = 0;
    windowSize(w, h);
    switch (ev.type) {
    case SDL_QUIT: requests.quit = true; break;
    case SDL_WINDOWEVENT:
        // A key or button let go while another window has the focus may not be reported here, so
        // the stick is released at once.
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.stick().release();
        break;
    case SDL_KEYDOWN: {
        // Holding a key sends repeats, which would flip pause or fullscreen over and over.
        if (ev.key.repeat) break;
        SDL_Keycode k = ev.key.keysym.sym;
        // The window's own keys come before the capture and pause tests, so Escape can also end a
        // pause. Alt+Enter is matched here too, which keeps it from reaching the game as a
        // confirm.
        if (k == SDLK_ESCAPE) requests.togglePause = true;
        else if (k == SDLK_F1) requests.toggleInspector = true;
        else if (k == SDLK_F11 || (k == SDLK_RETURN && (ev.key.keysym.mod & KMOD_ALT))) toggleFullscreen();
        else if (!io.WantCaptureKeyboard && !paused) {
            if (k == SDLK_SPACE || k == SDLK_RETURN || k == SDLK_KP_ENTER) input.confirm(engine);
            else if (std::string name = gameKeyName(k); !name.empty()) input.keyDown(name);
        }
        break;
    }
    // Mouse events SDL makes up from touches are skipped: the finger events carry those.
    case SDL_MOUSEBUTTONDOWN:
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
        // The mouse goes by pointer id -1, while touches use SDL's finger ids.
        if (!io.WantCaptureMouse && !paused) input.pointerDown(engine, -1, float(ev.button.x), float(ev.button.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
        // Releases pass even when paused or over a panel, so that a press begun earlier can still
        // end.
        input.pointerUp(engine, -1, float(ev.button.x), float(ev.button.y));
        break;
    case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
        input.pointerMove(-1, float(ev.motion.x), float(ev.motion.y));
        break;
    case SDL_FINGERDOWN:
        // SDL gives finger positions as fractions of the window: 0.5 across a window 1280 wide
        // becomes 640, the same units as the mouse.
        if (!paused) input.pointerDown(engine, int64_t(ev.tfinger.fingerId), ev.tfinger.x * float(w), ev.tfinger.y * float(h));
        break;
    case SDL_FINGERMOTION: input.pointerMove(int64_t(ev.tfinger.fingerId), ev.tfinger.x * float(w), ev.tfinger.y * float(h)); break;
    case SDL_FINGERUP: input.pointerUp(engine, int64_t(ev.tfinger.fingerId), ev.tfinger.x * float(w), ev.tfinger.y * float(h)); break;
    case SDL_CONTROLLERDEVICEADDED:
        // Only one controller is used at a time; others that appear meanwhile are not opened. Here
        // the event carries a device index, which is what opening needs.
        if (!pad_) pad_ = SDL_GameControllerOpen(ev.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        // The removed device may be another one, so the open controller is asked whether it is
        // still attached.
        if (pad_ && !SDL_GameControllerGetAttached(pad_)) {
            SDL_GameControllerClose(pad_);
            pad_ = nullptr;
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
        if (ev.cbutton.button == SDL_CONTROLLER_BUTTON_START) requests.togglePause = true;
        else if (ev.cbutton.button == SDL_CONTROLLER_BUTTON_A && !paused) input.confirm(engine);
        break;
    default: break;
    }
}

// Handles queued events first, then samples what is held down. Polling also refreshes SDL's
// keyboard state, so the keys read afterwards are current.
void SdlWindow::pumpEvents(platform::Engine& engine, WindowInput& input, ClientRequests& requests, bool paused) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) handle(ev, engine, input, requests, paused);
    const Uint8* k = SDL_GetKeyboardState(nullptr);
    StickKeys keys;
    if (!ImGui::GetIO().WantCaptureKeyboard && !paused) {
        // Scancodes name positions on the keyboard, so the WASD cluster keeps its shape on other
        // layouts.
        keys.left = k[SDL_SCANCODE_A] || k[SDL_SCANCODE_LEFT];
        keys.right = k[SDL_SCANCODE_D] || k[SDL_SCANCODE_RIGHT];
        keys.up = k[SDL_SCANCODE_W] || k[SDL_SCANCODE_UP];
        keys.down = k[SDL_SCANCODE_S] || k[SDL_SCANCODE_DOWN];
    }
    // Called even when the keys were skipped, so that a direction held before a pause or before
    // typing in a panel does not linger.
    input.stick().setKeys(keys);
    float px = 0, py = 0;
    if (pad_ && !paused) {
        // Axes run from -32768 to 32767, so full left comes out a hair below -1.
        px = float(SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX)) / 32767.0f;
        py = float(SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTY)) / 32767.0f;
    }
    input.stick().setPad(px, py);
    int w = 0, h = 0;
    windowSize(w, h);
    // Laid out anew on each call so that resizing takes effect, and in window units, which are
    // those of the pointer positions.
    input.setLayout(HudLayout::forScreen(float(w), float(h)));
}

}  // namespace

std::unique_ptr<WindowBackend> openSdlWindow(const WindowOptions& options, std::ostream& err) {
    auto window = std::make_unique<SdlWindow>();
    // Returning null destroys the half-opened window, whose destructor closes whatever open() had
    // started.
    if (!window->open(options, err)) return nullptr;
    return window;
}

}  // namespace app
