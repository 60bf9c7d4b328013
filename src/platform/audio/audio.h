// Audio: clips (assets by name) and a source that plays one-shots. Headless runs record what played.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace platform {

struct AudioClip {
    std::string name;
    // The clip of that name (interned; the pointer stays valid for the run).
    static AudioClip* get(const std::string& name);
};

template <> struct FieldCodec<AudioClip*> {  // a clip is its name, or null
    static void read(AudioClip*& v, const json& j, const Scene& s);
    static json write(const AudioClip* v, const Scene&) { return v ? json(v->name) : json(nullptr); }
};

class AudioSource : public Component {
    PLATFORM_COMPONENT(AudioSource)
public:
    float volume = 1.0f;
    // Plays the clip once; one-shots overlap freely. A null clip plays nothing.
    void playOneShot(AudioClip* clip);
};

}  // namespace platform
