// ParticleService: stops non-looping effects once their duration has passed (animation phase,
// after the Animators, so an effect an event starts counts from this frame).
#pragma once

#include <vector>

#include "platform/core/engine.h"

namespace platform {

class ParticleSystem;

class ParticleService : public Service {
public:
    explicit ParticleService(Engine& engine) : engine_(&engine) {}
    void step(Phase phase, float dt) override;

    // ---- engine internals: playing effects, in the order they started ----
    void add(ParticleSystem& p);
    void remove(ParticleSystem& p);
    double now() const { return engine_->time().time; }

private:
    Engine* engine_;
    std::vector<ParticleSystem*> playing_;
    std::vector<ParticleSystem*> due_;  // reused each step
};

}  // namespace platform
