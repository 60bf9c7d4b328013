#include "app/window/window_client.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <stdexcept>

#include "app/audio/mixer_audio.h"
#include "app/controller_rumble.h"
#include "app/hud/hud.h"
#include "app/hud/object_browser.h"
#include "app/hud/pause_menu.h"
#include "app/render/frame_times.h"
#include "app/render/gl.h"
#include "app/render/mooring_marks.h"
#include "app/render/scene_renderer.h"
#include "app/session.h"
#include "app/window/png_file.h"
#include "app/window/window_backend.h"
#include "app/window/window_input.h"
#include "platform/audio/audio_service.h"
#include "platform/core/engine.h"
#include "platform/storage/preferences.h"
#include "platform/device/vibration.h"

namespace app {

namespace {

constexpr int kMaxCatchUpFrames = 4;  // game frames per drawing at most; beyond that the game slows

class Client {
public:
    Client(const WindowOptions& o, WindowBackend& w, Session& s, WindowInput& in)
        : options_(o), win_(w), session_(s), engine_(s.engine()), input_(in) {}

    int run(std::ostream& err);

private:
    void pumpEvents();
    bool stepFrame(std::ostream& err);  // false: the run failed (a dump, a run limit)
    // A drawing in two halves: the draw list, the shadow map and the HUD's layout from the game as
    // it stands, then the rest of the scene and the HUD. Between a drawing and its showing the
    // next game step and prepare() run, while a software renderer is still filling in the picture.
    void prepare();
    void draw();
    void render() { prepare(), draw(); }
    void forgetReplacedScene();
    void storeVolumes();
    bool writeScreenshot(std::ostream& err);
    float frameTime() const {
        int rate = engine_.time().targetFrameRate;
        return rate > 0 ? 1.0f / float(rate) : kHeadlessFrameTime;
    }

    const WindowOptions& options_;
    WindowBackend& win_;
    Session& session_;
    platform::Engine& engine_;
    WindowInput& input_;  // what the person does: played unless a script or the autopilot plays; the HUD reads it always
    std::unique_ptr<SceneRenderer> renderer_;
    Hud hud_;
    Inspector inspector_;
    MixerAudio* audio_ = nullptr;  // owned by the engine's audio service; null without one
    Volumes volumes_, storedVolumes_;
    CameraRig rig_;
    PoseClock poses_;
    DrawList list_;  // prepare()'s, for draw()
    const platform::Scene* drawnScene_ = nullptr;
    bool paused_ = false;
    bool quit_ = false;

    friend int app::runWindow(const WindowOptions&, std::ostream&);
};

void Client::storeVolumes() {
    // Only what changed is written, so a store that cannot be saved is not retried every frame.
    if (volumes_.level == storedVolumes_.level) return;
    volumes_.save(platform::Preferences::get());
    storedVolumes_ = volumes_;
}

void Client::pumpEvents() {
    ClientRequests r;
    win_.pumpEvents(engine_, input_, r, paused_);
    quit_ = quit_ || r.quit;
    if (r.togglePause) paused_ = !paused_;
    if (r.toggleInspector) inspector_.open = !inspector_.open;
}

bool Client::stepFrame(std::ostream& err) {
    input_.setFrameTime(frameTime());
    switch (session_.step(err)) {
        case Session::Step::Finished:  // the bot is done: the window closes, as a headless run ends
            quit_ = true;
            return true;
        case Session::Step::Failed:
            return false;
        case Session::Step::Ran:
            break;
    }
    rig_.update(engine_, engine_.input().deltaTime);
    return true;
}

void Client::forgetReplacedScene() {
    if (drawnScene_ != &engine_.scene()) {  // objects of the old scene are gone: so is what we kept of them
        drawnScene_ = &engine_.scene();
        poses_.clear();
        renderer_->sceneChanged();
    }
}

void Client::prepare() {
    int dw = 0, dh = 0;
    win_.drawableSize(dw, dh);
    forgetReplacedScene();
    list_ = buildDrawList(engine_, poses_);
    addMooringMarks(engine_, list_);
    renderer_->prepare(engine_, list_, rig_.view(), dw, dh);

    // The HUD's layout (ImGui's lists, not yet drawn) and what it was clicked for.
    ImGui_ImplOpenGL3_NewFrame();
    win_.beginUiFrame();
    ImGui::NewFrame();
    hud_.showDiagnostics(inspector_.open);
    hud_.draw(engine_, input_.layout(), renderer_->viewProjection(), input_.stick(),
              HudPointer{input_.pointerX(), input_.pointerY(), input_.heldButtons()});
    if (audio_) {
        audio_->update();
        if (input_.takeClicks() > 0) audio_->playCue(Cue::Click);
    }
    if (paused_) {
        PauseChoice c = drawPauseMenu(input_.layout(), volumes_, hud_.displayFont(), hud_.menuFont());
        if (c.clicked && audio_) audio_->playCue(Cue::Click);
        if (c.volumesChanged && audio_) audio_->setVolumes(volumes_);
        if (c.volumesDone || c.resume || c.quit) storeVolumes();
        if (c.resume) paused_ = false;
        if (c.quit) quit_ = true;
    }
    inspector_.draw(engine_);
    ImGui::Render();
}

void Client::draw() {
    renderer_->draw(list_);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

bool Client::writeScreenshot(std::ostream& err) {
    int dw = 0, dh = 0;
    win_.drawableSize(dw, dh);
    std::vector<uint8_t> pixels(size_t(dw) * size_t(dh) * 3), rows(pixels.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, dw, dh, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    const size_t stride = size_t(dw) * 3;
    for (int y = 0; y < dh; ++y)  // GL's first row is the bottom one
        std::copy_n(pixels.begin() + std::ptrdiff_t(size_t(dh - 1 - y) * stride), stride, rows.begin() + std::ptrdiff_t(size_t(y) * stride));
    const platform::Status written = writePng(options_.screenshot, dw, dh, rows);
    if (!written) err << "isle-conquest: screenshot: " << written.message() << "\n";
    return written.ok();
}

int Client::run(std::ostream& err) {
    pumpEvents();
    if (options_.framesGiven) {
        const double start = win_.seconds();
        FrameTimes times;
        bool prepared = false;  // the next frame's step and prepare() already ran
        for (int64_t k = 0; k < options_.run.frames && !quit_; ++k) {
            const double begin = win_.seconds();
            if (!prepared) {
                if (k > 0) pumpEvents();
                if (!stepFrame(err)) return 2;
                prepare();
            }
            draw();
            const bool smoothed = renderer_->antialiased();
            prepared = false;
            if (k + 1 < options_.run.frames) {  // the last frame stays unshown for the screenshot
                pumpEvents();
                if (!stepFrame(err)) return 2;
                prepare();
                prepared = true;
                win_.present();
            }
            times.add(win_.seconds() - begin, renderer_->drawCalls(), smoothed);
        }
        if (prepared) draw();  // the game quit in the step after the last shown frame
        const double seconds = win_.seconds() - start;
        const int64_t frames = session_.frame();
        if (frames > 0) {
            err << "isle-conquest: " << frames << " frames drawn in " << seconds << " s (" << double(frames) / seconds << " fps)\n";
            err << "isle-conquest: " << times.summary() << "\n";
        }
        if (frames == 0) render();  // --frames 0: the scene as loaded
        if (!options_.screenshot.empty() && !writeScreenshot(err)) return 1;
        win_.present();
        return 0;
    }
    double last = win_.seconds();
    double due = 0;
    bool unshown = false;  // a frame drawn and not yet presented
    while (!quit_) {
        pumpEvents();
        const double now = win_.seconds();
        due += std::min(now - last, 0.25);
        last = now;
        int steps = 0;
        if (paused_) due = 0;
        while (!paused_ && !quit_ && due >= frameTime() && steps < kMaxCatchUpFrames) {
            if (steps > 0) {  // the frame before is not drawn, but the cast's clock sees it
                forgetReplacedScene();
                observeFrame(engine_, poses_);
            }
            if (!stepFrame(err)) return 2;
            due -= frameTime();
            ++steps;
        }
        if (steps == kMaxCatchUpFrames) due = 0;  // too slow to keep up: slow down instead of spiralling
        if (steps == 0 && !paused_) {
            if (unshown) win_.present();
            unshown = false;
            win_.sleep(1);
            continue;
        }
        prepare();
        if (unshown) win_.present();  // the drawing before, finished while these steps ran
        draw();
        unshown = true;
        if (paused_) {
            win_.present();
            unshown = false;
            win_.sleep(15);  // the menu needs no more than about 60 drawings a second
        }
    }
    return 0;
}

}  // namespace

int runWindow(const WindowOptions& options, std::ostream& err) {
    // The window goes last: the engine's sound and the client's GL objects close before it.
    std::unique_ptr<WindowBackend> window;
    WindowInput input;
    Session session(options.run, /*headless=*/false, &input);
    // Before the window opens: a data directory that cannot hold the files, or a broken script,
    // stops the game before it starts.
    if (!session.open(err)) return 2;
    window = openSdlWindow(options, err);
    if (!window) return 1;

    platform::Engine& engine = session.startEngine();
    Client client(options, *window, session, input);
    client.volumes_ = client.storedVolumes_ = Volumes::load(platform::Preferences::get());
    if (auto* audio = engine.get<platform::AudioService>()) {
        auto mixer = std::make_unique<MixerAudio>(client.volumes_);
        client.audio_ = mixer.get();
        audio->setBackend(std::move(mixer));
    }
    if (auto* vibration = platform::vibrationService(engine)) vibration->setBackend(std::make_unique<ControllerRumble>());
    try {
        client.hud_.loadFont();
        client.renderer_ = std::make_unique<SceneRenderer>();
    } catch (const std::runtime_error& e) {
        err << "isle-conquest: " << e.what() << "\n";
        return 1;
    }
    if (!session.loadStartScene(err)) return 2;
    int status = client.run(err);
    client.storeVolumes();  // a slider still held when the window closed
    status = session.finish(status, err);  // a failed screenshot still leaves the dump
    client.renderer_.reset();  // its GL objects go before the context does
    return status;
}

}  // namespace app
