// ParticleSystem: the state of a particle effect (playing or not); the client draws it.
// Headless it is only that state, kept by the ParticleService.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace platform {

class ParticleService;

class ParticleSystem : public Component {
    PLATFORM_COMPONENT(ParticleSystem)
public:
    bool playOnAwake = true;  // play each time the object becomes active
    bool looping = false;     // false: stops by itself `duration` seconds after play()
    float duration = 1.0f;    // seconds of one pass, > 0

    // The look (drawn by the client only, left out of state dumps). Each pass throws `count`
    // particles from the object (or from a ring of `radius` around it) at about `speed` units/s,
    // mostly upwards, pulled down by `gravity` (negative: they rise), `size` units across, fading out.
    // `colorSpread` 0 gives every particle `color`; towards 1 each gets a random hue of its own.
    Color color = Color::white();
    int count = 14;
    float speed = 2.5f;
    float gravity = 4.0f;
    float size = 0.18f;
    float radius = 0.0f;
    float colorSpread = 0.0f;
    // Thrown across the view, falling from above what the camera looks at (confetti), instead of
    // from the object: the object is only the effect's on/off switch.
    bool overView = false;
    // Laid as a trail over the ground the object has crossed in the last `duration` seconds (a wake,
    // dust), `count` pieces along it, while it moves faster than `speed` units/s; not thrown.
    bool trail = false;

    ~ParticleSystem() override;

    // Starts the effect from its beginning (again, if it plays). An effect that is not active and
    // enabled (its object hidden) cannot play: the call does nothing.
    void play();
    void stop();
    bool isPlaying() const { return playing_; }
    void setPlaying(bool on) { on ? play() : stop(); }  // the reflected "isPlaying"
    // Seconds since the last play(); 0 when stopped.
    float time() const;

    void OnEnable() override;
    void OnDisable() override;  // a hidden effect stops

private:
    friend class ParticleService;
    bool playing_ = false;
    double startTime_ = 0;  // Time::time at play()
    ParticleService* service_ = nullptr;
};

}  // namespace platform
