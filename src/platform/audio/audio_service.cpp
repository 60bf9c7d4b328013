/*
 * Notes each clip's name before the optional back end plays it, so the dumped list does not depend
 * on having one.
 */
#include "platform/audio/audio_service.h"

#include <nlohmann/json.hpp>

#include "platform/audio/audio.h"
#include "platform/core/service_dump.h"

namespace platform {


void AudioService::play(const AudioClip& clip, float volume) {
    played_.push_back(clip.name);
    if (backend_) backend_->play(clip, volume);
}

void AudioService::dump(ServiceDump& out) const {
    nlohmann::ordered_json& root = out.root;
    root["sounds"] = played_;
}

}  // namespace platform
