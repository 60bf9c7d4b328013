// Vibration: the device's pulse output, behind the vibration plugin of the native bridge.
// Every engine has one service: headless runs record the pulses (state dumps list them as
// "vibrations": [[ms, amplitude], ...]); the window client also plays each pulse on a connected
// game controller's rumble, and does nothing more when there is none.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/engine.h"

namespace platform {

// Fully qualified class name of the vibration plugin in the native bridge. Its class-wide
// "getInstance" returns the plugin; the plugin takes "SetContext" (the activity) and
// "Vibrate" (duration in ms, amplitude 0..255).
inline constexpr const char* kVibrationPluginClass = "com.isleconquest.vibration.VibrationPlugin";

struct VibrationPulse {
    int durationMs = 0;  // milliseconds, >= 0
    int amplitude = 0;   // 0..255
    bool operator==(const VibrationPulse&) const = default;
};

// Records every pulse; plays nothing.
class VibrationRecorder : public Service {
public:
    // Starts one pulse (recorded as given; played clamped to the ranges above) and returns at once.
    void vibrate(int durationMs, int amplitude);
    const std::vector<VibrationPulse>& pulses() const { return pulses_; }
    void dump(nlohmann::ordered_json& root) const override;

protected:
    virtual void play(int /*durationMs*/, int /*amplitude*/) {}

private:
    std::vector<VibrationPulse> pulses_;
};

// Records, and rumbles the first connected game controller (amplitude scaled from 255 to 0xFFFF on
// both motors). The controller subsystem starts on the first pulse.
class ControllerRumble : public VibrationRecorder {
public:
    ControllerRumble();
    ~ControllerRumble() override;
    // True when a controller took the last pulse.
    bool rumbled() const;

protected:
    void play(int durationMs, int amplitude) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The engine's vibration service (either kind), or null.
VibrationRecorder* vibrationService(Engine& engine);

}  // namespace platform
