// ParticleSystem: the state of a particle effect (playing or not); the client draws it.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace platform {

class ParticleSystem : public Component {
    PLATFORM_COMPONENT(ParticleSystem)
public:
    bool playOnAwake = true;
    bool looping = false;
    float duration = 1.0f;  // seconds of one pass

    void play();
    void stop();
    bool isPlaying() const;
};

}  // namespace platform
