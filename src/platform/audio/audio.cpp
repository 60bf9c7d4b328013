/*
 * Interns clips by name and sends one-shots to the engine's AudioService. Scene data and code that
 * name the same clip get the same pointer, since the codec also goes through AudioClip::get.
 */
#include "platform/audio/audio.h"

#include <algorithm>
#include <cassert>
#include <map>
#include <memory>

#include "platform/audio/audio_service.h"
#include "platform/core/engine.h"
#include "platform/core/type_builder.h"

namespace platform {

PLATFORM_REFLECT(AudioSource) { t.field("volume", &AudioSource::volume); }

AudioClip* AudioClip::get(const std::string& name) {
    assert(!name.empty() && "an audio clip needs a name");
    // Ordered map of owners: the addresses stay put as clips are added.
    static std::map<std::string, std::unique_ptr<AudioClip>> clips;
    // A new name inserts a null owner, filled on the next line; later calls find it and return the
    // same clip.
    auto& slot = clips[name];
    if (!slot) slot = std::make_unique<AudioClip>(AudioClip{name});
    return slot.get();
}

void FieldCodec<AudioClip*>::read(AudioClip*& v, const json& j, const Scene&) {
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    if (!j.is_string()) throw FieldError("expected an audio clip name or null, found " + jsonKind(j));
    const std::string name = j.get<std::string>();
    if (name.empty()) throw FieldError("an audio clip name must not be empty (use null for none)");
    v = AudioClip::get(name);
}

void AudioSource::playOneShot(AudioClip* clip, float volumeScale) {
    if (!clip) return;
    if (!isActiveAndEnabled()) {
        if (!warnedInactive_)
            gameObject().engine().log().warning("audio source on '" + gameObject().name + "' is not active: '" +
                                                clip->name + "' not played");
        // Not reset here, so a source warns once however often it is played while inactive.
        warnedInactive_ = true;
        return;
    }
    AudioService* s = gameObject().engine().get<AudioService>();
    assert(s && "no AudioService: the engine installs it; is audio/audio_service.cpp linked?");
    // The product is clamped, not the factors: 0.8 x 1.5 = 1.2 plays at 1.0.
    s->play(*clip, std::clamp(volume * volumeScale, 0.0f, 1.0f));
}

}  // namespace platform
