// Tweens: move or turn a transform over a duration, then call back. The tween service advances
// them once per frame (after timed sequences). A tween on a deactivated object keeps running.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/core/transform.h"

namespace platform {

enum class Ease { Linear, OutQuad, InQuad, InOutQuad };
// Eased progress for t in [0, 1]; 0 and 1 map to themselves.
float ease(Ease e, float t);

class TweenService;

// Handle to a running tween; configure it right after starting it. A plain value: copying it
// does not copy the tween. Valid while the engine that started it lives.
class Tween {
public:
    Tween() = default;
    Tween& setEase(Ease e);
    // Runs once, in the tween phase of the frame in which the tween reaches its end.
    Tween& onComplete(std::function<void()> f);
    bool isActive() const;
    void kill();  // stops where it is, without calling back

private:
    friend class TweenService;
    Tween(TweenService* s, uint32_t slot, uint32_t gen) : service_(s), slot_(slot), gen_(gen) {}
    TweenService* service_ = nullptr;
    uint32_t slot_ = 0, gen_ = 0;
};

namespace tween {
// World position of `who` to `target`'s world position (taken now; later moves of target are not followed).
Tween move(Transform& who, const Transform& target, float duration);
Tween move(Transform& who, Vec3 worldTarget, float duration);
// The same in `who`'s parent's space (Space::Self): the target's position as seen from the parent
// now, so the move rides along with a parent that moves or turns meanwhile (a deck under way).
Tween move(Transform& who, const Transform& target, float duration, Space space);
// To Euler angles in degrees, in world space or the object's local space (Space::Self), the
// shortest way round.
Tween rotate(Transform& who, Vec3 eulerDegrees, float duration, Space space = Space::World);
// Tweens still running on `who`.
int runningOn(const Transform& who);
}  // namespace tween

// Advances the tweens at Phase::Tweens (installed for every engine).
class TweenService : public Service {
public:
    enum class Kind { Move, MoveLocal, RotateWorld, RotateLocal };
    explicit TweenService(Engine& engine) : engine_(engine) {}
    Tween start(Transform& who, Kind kind, Vec3 toPosition, Quat toRotation, float duration);
    void step(Phase phase, float dt) override;
    void sceneUnloading(Scene& scene) override;
    int running() const { return live_; }
    int runningOn(const Transform& who) const;

private:
    friend class Tween;
    struct Slot {
        Transform* who = nullptr;
        Kind kind = Kind::Move;
        Vec3 fromPosition, toPosition;
        Quat fromRotation, toRotation;
        float duration = 0;
        double elapsed = 0;
        Ease easing = Ease::OutQuad;
        bool begun = false;  // start pose taken
        bool alive = false;
        uint32_t gen = 0;
        std::function<void()> done;
    };
    Slot* slot(uint32_t index, uint32_t gen);
    void apply(Slot& s, float progress);
    void finish(uint32_t index);
    void compact();

    Engine& engine_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> order_;  // slot indices in start order
    std::vector<uint32_t> free_;   // slots that can be reused
    int live_ = 0;
    bool stepping_ = false;
};

}  // namespace platform

// Design notes.
// - Frame timing: a tween started before the tween phase of a frame (in Update, a sequence, a
//   physics callback) takes its first step in that frame's phase, with that frame's time; one
//   started during or after the phase (in a completion callback, LateUpdate) takes its first step
//   in the next frame. So a 1 s tween started in an Update at 1/60 s per frame ends in the 60th
//   tween phase that it sees, and a duration of 0 ends in the first.
// - The start pose is taken at the first step, so a turn started just before a re-parenting (the
//   settle turn after a move) turns from the pose under the new parent.
// - Positions and rotations are written through Transform's setters, so physics and navigation
//   see the moves. Several tweens on one transform all write, in start order; the last wins.
// - Tweens die with their object's scene, without calling back. Storage is a reused slot pool:
//   no allocation per tween in a steady state (a callback that captures more than two pointers
//   may allocate inside std::function).
