// Audio: clips (assets by name) and a source that plays one-shots through the AudioService.
// Headless runs record what played; the window client adds a back end that makes it heard.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/type_builder.h"

namespace platform {

struct AudioClip {
    std::string name;
    // The clip of that name (interned; the pointer stays valid for the run). Asserts on an empty name.
    static AudioClip* get(const std::string& name);
};

// A clip is its name, or null for none; an empty name is an error.
template <> struct FieldCodec<AudioClip*> {
    static void read(AudioClip*& v, const json& j, const Scene& s);
    static json write(const AudioClip* v, const Scene&) { return v ? json(v->name) : json(nullptr); }
};

class AudioSource : public Component {
    PLATFORM_COMPONENT(AudioSource)
public:
    float volume = 1.0f;  // [0, 1]

    // Plays the clip once at volume x volumeScale; one-shots overlap freely. A null clip plays
    // nothing. A source that is not active and enabled plays nothing and logs one warning.
    void playOneShot(AudioClip* clip, float volumeScale = 1.0f);

private:
    bool warnedInactive_ = false;
};

}  // namespace platform
