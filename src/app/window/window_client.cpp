#include "app/window/window_client.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <ostream>
#include <stdexcept>

#include "app/audio/mixer_audio.h"
#include "app/controller_rumble.h"
#include "app/recording_input_source.h"
#include "app/script_input_source.h"
#include "app/hud/hud.h"
#include "app/hud/inspector.h"
#include "app/render/gl.h"
#include "app/render/scene_renderer.h"
#include "app/window/png_file.h"
#include "app/window/window_input.h"
#include "platform/audio/audio_service.h"
#include "platform/core/engine.h"
#include "platform/device/vibration.h"
#include "platform/scene_io/build_list.h"
#include "platform/scene_io/scene_loader.h"
#include "platform/scene_io/state_dump.h"

namespace app {

namespace {

constexpr int kMaxCatchUpFrames = 4;  // game frames per drawing at most; beyond that the game slows

// SDL, the window, the GL context and ImGui, torn down in reverse order.
struct Window {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    bool sdl = false, imgui = false, imguiSdl = false, imguiGl = false;
    SDL_GameController* pad = nullptr;

    bool open(const WindowOptions& o, std::ostream& err) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0 &&
            SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            err << "isle-conquest: no window can be opened here: " << SDL_GetError() << "\n";
            return false;
        }
        sdl = true;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window = SDL_CreateWindow("Isle Conquest", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
        if (!window) {
            err << "isle-conquest: no window can be opened here: " << SDL_GetError() << "\n";
            return false;
        }
        gl = SDL_GL_CreateContext(window);
        if (!gl) {
            err << "isle-conquest: no OpenGL 3.3 core context: " << SDL_GetError() << "\n";
            return false;
        }
        SDL_GL_MakeCurrent(window, gl);
        // Paced by our own clock; a timed run draws as fast as it can.
        SDL_GL_SetSwapInterval(o.framesGiven ? 0 : 1);
        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        imgui = true;
        ImGui::GetIO().IniFilename = nullptr;
        ImGui::StyleColorsDark();
        imguiSdl = ImGui_ImplSDL2_InitForOpenGL(window, gl);
        imguiGl = ImGui_ImplOpenGL3_Init("#version 330 core");
        if (!imguiSdl || !imguiGl) {
            err << "isle-conquest: the user interface cannot start on this GL context\n";
            return false;
        }
        return true;
    }

    ~Window() {
        if (imguiGl) ImGui_ImplOpenGL3_Shutdown();
        if (imguiSdl) ImGui_ImplSDL2_Shutdown();
        if (imgui) ImGui::DestroyContext();
        if (pad) SDL_GameControllerClose(pad);
        if (gl) SDL_GL_DeleteContext(gl);
        if (window) SDL_DestroyWindow(window);
        if (sdl) SDL_Quit();
    }
};

std::unique_ptr<platform::Scene> readStartScene(platform::Engine& engine, const std::string& path) {
    if (path.empty()) return platform::readBuildScene(engine, 0);
    return platform::readSceneFile(engine, path);
}

// The name of a key as the game tests it ("R"); empty for keys the game never sees.
std::string gameKeyName(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return std::string(1, char(std::toupper(int(key))));
    if (key >= SDLK_0 && key <= SDLK_9) return std::string(1, char(key));
    return {};
}

// The window's own input as the run's source, owned by the client.
class WindowSource : public InputSource {
public:
    explicit WindowSource(WindowInput& input) : input_(input) {}
    platform::FrameInput next(platform::Engine& engine, int64_t frame) override { return input_.next(engine, frame); }

private:
    WindowInput& input_;
};

// A recording is only written at the end; a folder that is not there fails now, not after a game.
bool recordFolderExists(const std::string& path, std::ostream& err) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    std::error_code ec;
    if (parent.empty() || std::filesystem::is_directory(parent, ec)) return true;
    err << "isle-conquest: " << path << ": cannot write: No such directory '" << parent.string() << "'\n";
    return false;
}

class Client {
public:
    Client(const WindowOptions& o, Window& w, platform::Engine& e) : options_(o), win_(w), engine_(e) {}

    int run(std::ostream& err);

private:
    void handleEvent(const SDL_Event& ev);
    void pollDevices();
    bool stepFrame(std::ostream& err);  // false: a dump asked for by the source failed
    void render();
    bool writeScreenshot(std::ostream& err);
    float frameTime() const {
        int rate = engine_.time().targetFrameRate;
        return rate > 0 ? 1.0f / float(rate) : kHeadlessFrameTime;
    }

    const WindowOptions& options_;
    Window& win_;
    platform::Engine& engine_;
    WindowInput input_;
    std::unique_ptr<InputSource> source_;        // the window, a script or the autopilot
    RecordingInputSource* recorder_ = nullptr;   // inside source_ with --record
    std::unique_ptr<SceneRenderer> renderer_;
    Hud hud_;
    Inspector inspector_;
    CameraRig rig_;
    PoseClock poses_;
    const platform::Scene* drawnScene_ = nullptr;
    int64_t frame_ = 0;
    bool paused_ = false;
    bool quit_ = false;
    float mouseX_ = -1, mouseY_ = -1;

    friend int app::runWindow(const WindowOptions&, std::ostream&);
};

void Client::handleEvent(const SDL_Event& ev) {
    ImGui_ImplSDL2_ProcessEvent(&ev);
    ImGuiIO& io = ImGui::GetIO();
    int w = 0, h = 0;
    SDL_GetWindowSize(win_.window, &w, &h);
    switch (ev.type) {
    case SDL_QUIT: quit_ = true; break;
    case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input_.stick().release();
        break;
    case SDL_KEYDOWN: {
        if (ev.key.repeat) break;
        SDL_Keycode k = ev.key.keysym.sym;
        if (k == SDLK_ESCAPE) paused_ = !paused_;
        else if (k == SDLK_F1) inspector_.open = !inspector_.open;
        else if (k == SDLK_F11 || (k == SDLK_RETURN && (ev.key.keysym.mod & KMOD_ALT))) {
            bool full = SDL_GetWindowFlags(win_.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
            SDL_SetWindowFullscreen(win_.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        } else if (!io.WantCaptureKeyboard && !paused_) {
            if (k == SDLK_SPACE || k == SDLK_RETURN || k == SDLK_KP_ENTER) input_.confirm(engine_);
            else if (std::string name = gameKeyName(k); !name.empty()) input_.keyDown(name);
        }
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
        if (!io.WantCaptureMouse && !paused_) input_.pointerDown(engine_, -1, float(ev.button.x), float(ev.button.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
        input_.pointerUp(engine_, -1, float(ev.button.x), float(ev.button.y));
        break;
    case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
        mouseX_ = float(ev.motion.x);
        mouseY_ = float(ev.motion.y);
        input_.pointerMove(-1, mouseX_, mouseY_);
        break;
    case SDL_FINGERDOWN:
        if (!paused_) input_.pointerDown(engine_, int64_t(ev.tfinger.fingerId), ev.tfinger.x * float(w), ev.tfinger.y * float(h));
        break;
    case SDL_FINGERMOTION: input_.pointerMove(int64_t(ev.tfinger.fingerId), ev.tfinger.x * float(w), ev.tfinger.y * float(h)); break;
    case SDL_FINGERUP:
        input_.pointerUp(engine_, int64_t(ev.tfinger.fingerId), ev.tfinger.x * float(w), ev.tfinger.y * float(h));
        break;
    case SDL_CONTROLLERDEVICEADDED:
        if (!win_.pad) win_.pad = SDL_GameControllerOpen(ev.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (win_.pad && !SDL_GameControllerGetAttached(win_.pad)) {
            SDL_GameControllerClose(win_.pad);
            win_.pad = nullptr;
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
        if (ev.cbutton.button == SDL_CONTROLLER_BUTTON_START) paused_ = !paused_;
        else if (ev.cbutton.button == SDL_CONTROLLER_BUTTON_A && !paused_) input_.confirm(engine_);
        break;
    default: break;
    }
}

// Keys held and the controller stick, read once per frame.
void Client::pollDevices() {
    const Uint8* k = SDL_GetKeyboardState(nullptr);
    StickKeys keys;
    if (!ImGui::GetIO().WantCaptureKeyboard && !paused_) {
        keys.left = k[SDL_SCANCODE_A] || k[SDL_SCANCODE_LEFT];
        keys.right = k[SDL_SCANCODE_D] || k[SDL_SCANCODE_RIGHT];
        keys.up = k[SDL_SCANCODE_W] || k[SDL_SCANCODE_UP];
        keys.down = k[SDL_SCANCODE_S] || k[SDL_SCANCODE_DOWN];
    }
    input_.stick().setKeys(keys);
    float px = 0, py = 0;
    if (win_.pad && !paused_) {
        px = float(SDL_GameControllerGetAxis(win_.pad, SDL_CONTROLLER_AXIS_LEFTX)) / 32767.0f;
        py = float(SDL_GameControllerGetAxis(win_.pad, SDL_CONTROLLER_AXIS_LEFTY)) / 32767.0f;
    }
    input_.stick().setPad(px, py);
    int w = 0, h = 0;
    SDL_GetWindowSize(win_.window, &w, &h);
    input_.setLayout(HudLayout::forScreen(float(w), float(h)));
}

bool Client::stepFrame(std::ostream& err) {
    ++frame_;
    input_.setFrameTime(frameTime());
    platform::FrameInput in = source_->next(engine_, frame_);
    if (source_->finished()) quit_ = true;
    engine_.frame(in);
    rig_.update(engine_, in.deltaTime);
    for (const std::string& path : source_->dumpsAfter(frame_)) {
        std::string error;
        if (!platform::writeStateDump(engine_, path, &error)) {
            err << "isle-conquest: " << error << "\n";
            return false;
        }
    }
    return true;
}

void Client::render() {
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(win_.window, &dw, &dh);
    if (drawnScene_ != &engine_.scene()) {  // objects of the old scene are gone: so is what we kept of them
        drawnScene_ = &engine_.scene();
        poses_.clear();
        renderer_->sceneChanged();
    }
    DrawList list = buildDrawList(engine_, poses_);
    renderer_->draw(engine_, list, rig_.view(), dw, dh);

    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    hud_.draw(engine_, input_.layout(), renderer_->viewProjection(), input_.stick(), mouseX_, mouseY_);
    inspector_.draw(engine_);
    if (paused_) {
        ImGuiIO& io = ImGui::GetIO();
        ImGui::SetNextWindowPos({io.DisplaySize.x / 2, io.DisplaySize.y / 2}, ImGuiCond_Always, {0.5f, 0.5f});
        ImGui::Begin("Paused", nullptr, ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                            ImGuiWindowFlags_AlwaysAutoResize);
        if (ImGui::Button("Resume", {200, 44})) paused_ = false;
        if (ImGui::Button("Quit", {200, 44})) quit_ = true;
        ImGui::End();
    }
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

bool Client::writeScreenshot(std::ostream& err) {
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(win_.window, &dw, &dh);
    std::vector<uint8_t> pixels(size_t(dw) * size_t(dh) * 3), rows(pixels.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, dw, dh, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    const size_t stride = size_t(dw) * 3;
    for (int y = 0; y < dh; ++y)  // GL's first row is the bottom one
        std::copy_n(pixels.begin() + std::ptrdiff_t(size_t(dh - 1 - y) * stride), stride, rows.begin() + std::ptrdiff_t(size_t(y) * stride));
    std::string error;
    if (!writePng(options_.screenshot, dw, dh, rows, error)) {
        err << "isle-conquest: screenshot: " << error << "\n";
        return false;
    }
    return true;
}

int Client::run(std::ostream& err) {
    pollDevices();
    if (options_.framesGiven) {
        const Uint64 start = SDL_GetPerformanceCounter();
        for (int64_t k = 0; k < options_.run.frames && !quit_; ++k) {
            SDL_Event ev;
            while (SDL_PollEvent(&ev)) handleEvent(ev);
            pollDevices();
            if (!stepFrame(err)) return 2;
            render();
            if (k + 1 < options_.run.frames) SDL_GL_SwapWindow(win_.window);
        }
        const double seconds = double(SDL_GetPerformanceCounter() - start) / double(SDL_GetPerformanceFrequency());
        if (frame_ > 0)
            err << "isle-conquest: " << frame_ << " frames drawn in " << seconds << " s (" << double(frame_) / seconds << " fps)\n";
        if (!options_.screenshot.empty() && !writeScreenshot(err)) return 1;
        SDL_GL_SwapWindow(win_.window);
        return 0;
    }
    Uint64 last = SDL_GetPerformanceCounter();
    double due = 0;
    while (!quit_) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) handleEvent(ev);
        pollDevices();
        Uint64 now = SDL_GetPerformanceCounter();
        due += std::min(double(now - last) / double(SDL_GetPerformanceFrequency()), 0.25);
        last = now;
        int steps = 0;
        if (paused_) due = 0;
        while (!paused_ && !quit_ && due >= frameTime() && steps < kMaxCatchUpFrames) {
            if (!stepFrame(err)) return 2;
            due -= frameTime();
            ++steps;
        }
        if (steps == kMaxCatchUpFrames) due = 0;  // too slow to keep up: slow down instead of spiralling
        if (steps == 0 && !paused_) {
            SDL_Delay(1);
            continue;
        }
        render();
        SDL_GL_SwapWindow(win_.window);
        if (paused_) SDL_Delay(15);  // the menu needs no more than about 60 drawings a second
    }
    return 0;
}

}  // namespace

int runWindow(const WindowOptions& options, std::ostream& err) {
    // The other sources are made (and a script read whole) before the window opens.
    std::unique_ptr<InputSource> other;
    try {
        if (options.run.source) other = options.run.source();
        else if (!options.run.input.empty()) other = ScriptInputSource::fromFile(options.run.input, kHeadlessFrameTime);
    } catch (const std::exception& e) {
        err << e.what() << "\n";
        return 2;
    }
    if (options.run.source && !other) {
        err << "isle-conquest: the input source could not be made\n";
        return 2;
    }
    if (!options.run.record.empty() && !recordFolderExists(options.run.record, err)) return 2;
    Window window;
    if (!window.open(options, err)) return 1;

    platform::EngineConfig config;
    config.dataDir = options.run.dataDir;
    config.assetDir = options.run.assetDir;
    config.seed = options.run.seed;
    config.headless = false;
    platform::Engine engine(config);
    engine.log().echo = options.run.echoLog;
    if (auto* audio = engine.get<platform::AudioService>()) audio->setBackend(std::make_unique<MixerAudio>());
    if (auto* vibration = platform::vibrationService(engine)) vibration->setBackend(std::make_unique<ControllerRumble>());

    Client client(options, window, engine);
    client.source_ = other ? std::move(other) : std::make_unique<WindowSource>(client.input_);
    if (!options.run.record.empty()) {
        auto r = std::make_unique<RecordingInputSource>(std::move(client.source_));
        client.recorder_ = r.get();
        client.source_ = std::move(r);
    }
    try {
        client.hud_.loadFont();
        client.renderer_ = std::make_unique<SceneRenderer>();
    } catch (const std::runtime_error& e) {
        err << "isle-conquest: " << e.what() << "\n";
        return 1;
    }
    try {
        engine.loadSceneNow(readStartScene(engine, options.run.scene));
    } catch (const platform::SceneError& e) {
        err << e.what() << "\n";
        return 2;
    }
    int status = client.run(err);
    engine.quit();
    if (status == 0 && !options.run.dump.empty()) {
        std::string error;
        if (!platform::writeStateDump(engine, options.run.dump, &error)) {
            err << "isle-conquest: " << error << "\n";
            status = 2;
        }
    }
    // What was played is written whatever else failed, so a session is never lost.
    if (std::string error; client.recorder_ && !client.recorder_->write(options.run.record, &error)) {
        err << "isle-conquest: " << error << "\n";
        if (status == 0) status = 2;
    }
    client.renderer_.reset();  // its GL objects go before the context does
    return status;
}

}  // namespace app
