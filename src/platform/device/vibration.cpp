/*
 * Pulses accumulate in call order for the recorder's whole life, since nothing here clears them,
 * and dump writes out that list.
 */
#include "platform/device/vibration.h"
#include "platform/core/service_dump.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace platform {

void VibrationRecorder::vibrate(int durationMs, int amplitude) {
    pulses_.push_back({durationMs, amplitude});
    // Only playback is clamped: vibrate(-5, 300) is recorded as [-5, 300] but played as (0, 255).
    if (backend_) backend_->play(std::max(durationMs, 0), std::clamp(amplitude, 0, 255));
}

void VibrationRecorder::dump(ServiceDump& out) const {
    nlohmann::ordered_json& root = out.root;
    auto list = nlohmann::ordered_json::array();
    for (const VibrationPulse& p : pulses_) list.push_back({p.durationMs, p.amplitude});
    root["vibrations"] = std::move(list);
}

VibrationRecorder* vibrationService(Engine& engine) {
    return engine.get<VibrationRecorder>();
}

}  // namespace platform
