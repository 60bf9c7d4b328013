/*
 * Moves and turns transforms over time. Each tween lives in a reusable slot, while order_ lists
 * slot indices in start order; step() adds the frame time to each live one, writes the eased pose,
 * and at the end frees the tween and runs its callback. Handles carry an index and a generation,
 * and every way a tween can die raises the slot's generation, so old handles stop matching. Dead
 * slots stay in order_ until compact() moves them to the free list, which never happens during a
 * pass.
 */
#include "platform/tween/tween.h"

#include <cassert>
#include <cmath>
#include <exception>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"

namespace platform {


namespace {
// Absorbs float error in summed frame times (60 steps of 1/60 s must reach 1 s).
constexpr double kTimeSlack = 1e-5;

// Tweens belong to the engine of the object they move, not to whichever engine is current.
TweenService& serviceOf(Transform& who) {
    TweenService* s = who.gameObject().engine().get<TweenService>();
    assert(s && "no TweenService: the tween module is not linked into this program");
    return *s;
}

float sanitizedDuration(float d) { return d > 0 ? d : 0; }  // also maps NaN to 0
}  // namespace

float ease(Ease e, float t) {
    switch (e) {
        case Ease::Linear: return t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        case Ease::InQuad: return t * t;
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    }
    return t;
}

// ---- handle ----

Tween& Tween::setEase(Ease e) {
    // The slot is looked up again on every use, since slots_ can grow and move. A finished, killed
    // or default handle does nothing and still returns itself for chaining. The easing is read at
    // each step, so a later change applies from the next one.
    if (auto* s = service_ ? service_->slot(slot_, gen_) : nullptr) s->easing = e;
    return *this;
}

Tween& Tween::onComplete(std::function<void()> f) {
    if (auto* s = service_ ? service_->slot(slot_, gen_) : nullptr) s->done = std::move(f);
    return *this;
}

bool Tween::isActive() const { return service_ && service_->slot(slot_, gen_); }

// Only marks the slot dead. It stays in order_, and so cannot be reused, until the next compact().
// A second kill() finds no matching slot, which keeps live_ from dropping twice.
void Tween::kill() {
    auto* s = service_ ? service_->slot(slot_, gen_) : nullptr;
    if (!s) return;
    s->alive = false;
    ++s->gen;
    --service_->live_;
}

// ---- starting ----

namespace tween {
Tween move(Transform& who, const Transform& target, float duration) { return move(who, target.position(), duration); }

Tween move(Transform& who, Vec3 worldTarget, float duration) {
    return serviceOf(who).start(who, TweenService::Kind::Move, worldTarget, Quat{}, duration);
}

Tween move(Transform& who, const Transform& target, float duration, Space space) {
    if (space == Space::World) return move(who, target, duration);
    const Transform* parent = who.parent();
    // Without a parent, local and world positions are the same, so the target's position is used
    // as it is.
    const Vec3 local = parent ? parent->inverseTransformPoint(target.position()) : target.position();
    return serviceOf(who).start(who, TweenService::Kind::MoveLocal, local, Quat{}, duration);
}

Tween rotate(Transform& who, Vec3 eulerDegrees, float duration, Space space) {
    auto kind = space == Space::World ? TweenService::Kind::RotateWorld : TweenService::Kind::RotateLocal;
    return serviceOf(who).start(who, kind, Vec3{}, Quat::euler(eulerDegrees), duration);
}

int runningOn(const Transform& who) {
    TweenService* s = who.gameObject().engine().get<TweenService>();
    return s ? s->runningOn(who) : 0;
}
}  // namespace tween

// Prefers a freed slot over growing the pool. No pose is read here; apply() does that at the first
// step.
Tween TweenService::start(Transform& who, Kind kind, Vec3 toPosition, Quat toRotation, float duration) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    // The generation must survive the reset. If it went back to 0, an old handle from the slot's
    // first use would match the new tween.
    uint32_t gen = s.gen;
    s = Slot{};
    s.gen = gen;
    s.who = &who;
    s.kind = kind;
    s.toPosition = toPosition;
    s.toRotation = toRotation;
    s.duration = sanitizedDuration(duration);
    s.alive = true;
    order_.push_back(index);
    ++live_;
    return Tween(this, index, gen);
}

// Null for a dead or reused slot: a handle with generation 0 fails once the slot has moved on to
// 1. The pointer is good only until slots_ grows.
TweenService::Slot* TweenService::slot(uint32_t index, uint32_t gen) {
    if (index >= slots_.size()) return nullptr;
    Slot& s = slots_[index];
    return s.alive && s.gen == gen ? &s : nullptr;
}

int TweenService::runningOn(const Transform& who) const {
    int n = 0;
    for (uint32_t i : order_)
        if (slots_[i].alive && slots_[i].who == &who) ++n;
    return n;
}

// ---- the phase ----

void TweenService::apply(Slot& s, float progress) {
    Transform& t = *s.who;
    if (!s.begun) {
        s.begun = true;
        // The start is read in the same space as the target; mixing local and world values would
        // make the object jump at the first step.
        s.fromPosition = s.kind == Kind::MoveLocal ? t.localPosition() : t.position();
        s.fromRotation = s.kind == Kind::RotateLocal ? t.localRotation() : t.rotation();
    }
    // The last step writes the exact target rather than an interpolated value, so no rounding
    // error remains.
    bool end = progress >= 1;
    float e = ease(s.easing, progress);
    switch (s.kind) {
        case Kind::Move: t.setPosition(end ? s.toPosition : lerp(s.fromPosition, s.toPosition, e)); break;
        case Kind::MoveLocal: t.setLocalPosition(end ? s.toPosition : lerp(s.fromPosition, s.toPosition, e)); break;
        case Kind::RotateWorld: t.setRotation(end ? s.toRotation : Quat::slerp(s.fromRotation, s.toRotation, e)); break;
        case Kind::RotateLocal:
            t.setLocalRotation(end ? s.toRotation : Quat::slerp(s.fromRotation, s.toRotation, e));
            break;
    }
}

// The tween is already dead when its callback runs, so isActive() is false there and kill() has no
// effect. An exception is logged and the remaining tweens still advance.
void TweenService::finish(uint32_t index) {
    Slot& s = slots_[index];
    s.alive = false;
    ++s.gen;
    --live_;
    // Moved out first: the callback may start tweens (slots_ may grow) or unload the scene.
    std::function<void()> done = std::move(s.done);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly.
    s.done = nullptr;
    if (!done) return;
    try {
        done();
    } catch (const std::exception& e) {
        engine_.log().error(std::string("tween completion failed: ") + e.what());
    } catch (...) {
        engine_.log().error("tween completion failed");
    }
}

void TweenService::step(Phase phase, float dt) {
    if (phase != Phase::Tweens) return;
    // Tweens started by callbacks during this pass wait for the next frame.
    stepping_ = true;
    // Callbacks may append to order_, so the count is fixed first and each index is read afresh.
    const size_t n = order_.size();
    for (size_t i = 0; i < n; ++i) {
        uint32_t index = order_[i];
        Slot& s = slots_[index];
        if (!s.alive) continue;
        s.elapsed += dt;
        // The first test ends zero durations and also keeps the division below from dividing by 0.
        // With a 1 s tween and dt 0.25, the first step has progress 0.25, which OutQuad eases to
        // 0.4375, and the fourth step ends it.
        bool end = s.duration <= 0 || s.elapsed + kTimeSlack >= s.duration;
        apply(s, end ? 1.0f : static_cast<float>(s.elapsed / s.duration));
        if (end) finish(index);
    }
    stepping_ = false;
    compact();
}

// The only place that fills free_, and it drops the index from order_ at the same time, so a slot
// is never listed in both.
void TweenService::compact() {
    size_t w = 0;
    for (size_t r = 0; r < order_.size(); ++r) {
        uint32_t index = order_[r];
        if (slots_[index].alive) {
            order_[w++] = index;
        } else {
            slots_[index].done = nullptr;  // a killed tween's captures go now
            free_.push_back(index);
        }
    }
    order_.resize(w);
}

void TweenService::sceneUnloading(Scene& scene) {
    for (uint32_t index : order_) {
        Slot& s = slots_[index];
        // alive is tested first because a dead slot may still point to a transform that no longer
        // exists.
        if (!s.alive || &s.who->gameObject().scene() != &scene) continue;
        s.alive = false;
        ++s.gen;
        --live_;
    }
    // Outside a pass the dead slots can go at once; inside one, the pass compacts at its end.
    if (!stepping_) compact();
}

}  // namespace platform
