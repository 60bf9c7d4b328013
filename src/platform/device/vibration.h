// Vibration: the device's pulse output, behind the vibration plugin of the native bridge.
// Every engine has one service. It records the pulses (state dumps list them as
// "vibrations": [[ms, amplitude], ...]) and hands each to the back end, if one is set: the window
// client sets a game controller's rumble (src/app); headless runs have none.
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

// Makes pulses felt.
class VibrationBackend {
public:
    virtual ~VibrationBackend() = default;
    // Starts one pulse and returns at once. durationMs >= 0, amplitude 0..255.
    virtual void play(int durationMs, int amplitude) = 0;
};

// Records every pulse and plays it on the back end.
class VibrationRecorder : public Service {
public:
    // Starts one pulse (recorded as given; played clamped to the ranges above) and returns at once.
    void vibrate(int durationMs, int amplitude);
    const std::vector<VibrationPulse>& pulses() const { return pulses_; }
    void setBackend(std::unique_ptr<VibrationBackend> backend) { backend_ = std::move(backend); }
    VibrationBackend* backend() const { return backend_.get(); }
    void dump(ServiceDump& out) const override;

private:
    std::vector<VibrationPulse> pulses_;
    std::unique_ptr<VibrationBackend> backend_;
};

// The engine's vibration service, or null.
VibrationRecorder* vibrationService(Engine& engine);

}  // namespace platform
