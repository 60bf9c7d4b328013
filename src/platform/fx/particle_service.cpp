#include "platform/fx/particle_service.h"

#include <algorithm>

#include "platform/fx/particle_system.h"

namespace platform {

namespace {
// Frame times are floats summed into a double clock: 50 steps of 0.02 s come to just under 1 s.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

void ParticleService::add(ParticleSystem& p) {
    if (std::find(playing_.begin(), playing_.end(), &p) == playing_.end()) playing_.push_back(&p);
}

void ParticleService::remove(ParticleSystem& p) { std::erase(playing_, &p); }

void ParticleService::step(Phase, float) {
    const double t = now();
    // stop() removes from the list, so collect first; nothing else runs during this pass.
    due_.clear();
    for (ParticleSystem* p : playing_)
        if (!p->looping && t - p->startTime_ + kTimeEpsilon >= p->duration) due_.push_back(p);
    for (ParticleSystem* p : due_) p->stop();
}

}  // namespace platform
