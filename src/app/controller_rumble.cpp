/*
 * Sends vibration pulses to a game controller through SDL, with the SDL state kept in Impl so that
 * the header needs no SDL types. play() starts the subsystem once, picks an attached pad and
 * records whether the pulse was accepted.
 */
#include "app/controller_rumble.h"

#include <SDL.h>

namespace app {

struct ControllerRumble::Impl {
    bool started = false;  // we initialised the controller subsystem (and must quit it)
    bool failed = false;   // it cannot start here: stop trying
    SDL_GameController* controller = nullptr;
    bool rumbled = false;

    bool start() {
        // After a failed start this returns false at once, so later pulses do not retry SDL.
        if (started || failed) return started;
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            failed = true;
            return false;
        }
        started = true;
        return true;
    }

    // The open controller if it is still attached, else the first one connected now.
    SDL_GameController* pick() {
        if (controller && SDL_GameControllerGetAttached(controller)) return controller;
        if (controller) SDL_GameControllerClose(controller);
        controller = nullptr;
        // Refreshes SDL's view of the devices before they are counted.
        SDL_GameControllerUpdate();
        for (int i = 0; i < SDL_NumJoysticks() && !controller; ++i)
            if (SDL_IsGameController(i)) controller = SDL_GameControllerOpen(i);
        return controller;
    }

    // The pad is closed before its subsystem is shut down.
    ~Impl() {
        if (controller) SDL_GameControllerClose(controller);
        if (started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
};

ControllerRumble::ControllerRumble() : impl_(std::make_unique<Impl>()) {}
ControllerRumble::~ControllerRumble() = default;

bool ControllerRumble::rumbled() const { return impl_->rumbled; }

void ControllerRumble::play(int durationMs, int amplitude) {
    impl_->rumbled = false;
    if (!impl_->start()) return;
    SDL_GameController* pad = impl_->pick();
    if (!pad) return;
    // 255 becomes 65535 and 128 becomes 32896; the cast needs an amplitude from 0 to 255 to fit.
    auto strength = static_cast<Uint16>(amplitude * 0xFFFF / 255);
    impl_->rumbled = SDL_GameControllerRumble(pad, strength, strength, static_cast<Uint32>(durationMs)) == 0;
}

}  // namespace app
