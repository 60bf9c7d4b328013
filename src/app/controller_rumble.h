// The window client's vibration back end: rumbles the first connected game controller (amplitude
// scaled from 255 to 0xFFFF on both motors), and does nothing when there is none. The controller
// subsystem starts on the first pulse.
//   platform::vibrationService(engine)->setBackend(std::make_unique<app::ControllerRumble>());
#pragma once

#include <memory>

#include "platform/device/vibration.h"

namespace app {

class ControllerRumble : public platform::VibrationBackend {
public:
    ControllerRumble();
    ~ControllerRumble() override;
    void play(int durationMs, int amplitude) override;
    // True when a controller took the last pulse.
    bool rumbled() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace app
