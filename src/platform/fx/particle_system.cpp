/*
 * Starts and stops a timed effect and tells how long it has run. play registers the effect with
 * the engine's ParticleService, whose step calls stop once a non-looping effect reaches its
 * duration. The service holds bare pointers, so stop and the destructor both take the effect off
 * its list.
 */
#include "platform/core/type_builder.h"
#include "platform/fx/particle_system.h"

#include <cassert>

#include "platform/core/engine.h"
#include "platform/fx/particle_service.h"

namespace platform {

PLATFORM_REFLECT(ParticleSystem) {
    t.field("playOnAwake", &ParticleSystem::playOnAwake);
    t.field("looping", &ParticleSystem::looping);
    t.field("duration", &ParticleSystem::duration);
    t.property("isPlaying", &ParticleSystem::isPlaying, &ParticleSystem::setPlaying);
    t.field("color", &ParticleSystem::color).look();
    t.field("count", &ParticleSystem::count).range(0, 500).look();
    t.field("speed", &ParticleSystem::speed).range(0, 100).look();
    t.field("gravity", &ParticleSystem::gravity).range(-100, 100).look();
    t.field("size", &ParticleSystem::size).range(0, 20).look();
    t.field("radius", &ParticleSystem::radius).range(0, 50).look();
    t.field("colorSpread", &ParticleSystem::colorSpread).range(0, 1).look();
    t.field("overView", &ParticleSystem::overView).look();
    t.field("trail", &ParticleSystem::trail).look();
}

ParticleSystem::~ParticleSystem() {
    if (service_) service_->remove(*this);
}

void ParticleSystem::play() {
    if (!isActiveAndEnabled()) return;
    ParticleService* s = gameObject().engine().get<ParticleService>();
    assert(s && "no ParticleService: the engine installs it; is fx/particle_service.cpp linked?");
    playing_ = true;
    // Playing again while already playing restarts the clock; add ignores the duplicate, so the
    // effect stays listed once.
    startTime_ = s->now();
    s->add(*this);
    service_ = s;
}

void ParticleSystem::stop() {
    playing_ = false;
    if (service_) service_->remove(*this);
    service_ = nullptr;
}

// Not wrapped for looping effects: one started at 2 s with a duration of 1 reads 1.5 at 3.5 s.
float ParticleSystem::time() const {
    return playing_ && service_ ? static_cast<float>(service_->now() - startTime_) : 0.0f;
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) play();
}

void ParticleSystem::OnDisable() { stop(); }

}  // namespace platform
