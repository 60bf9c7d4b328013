// Tweens: move or turn a transform over a duration, then call back. The tween service advances
// them once per frame (after timed sequences). A tween on a deactivated object keeps running.
#pragma once

#include <functional>
#include <memory>

#include "platform/core/math.h"
#include "platform/core/transform.h"

namespace platform {

enum class Ease { Linear, OutQuad, InQuad, InOutQuad };

// Handle to a running tween; configure it right after starting it.
class Tween {
public:
    Tween& setEase(Ease e);
    Tween& onComplete(std::function<void()> f);
    bool isActive() const;
    void kill();  // stops without calling back

    struct State;
    explicit Tween(std::shared_ptr<State> s) : state_(std::move(s)) {}

private:
    std::shared_ptr<State> state_;
};

namespace tween {
// World position of `who` to `target`'s world position (tracked as it was at the start).
Tween move(Transform& who, const Transform& target, float duration);
Tween move(Transform& who, Vec3 worldTarget, float duration);
// Euler angles in degrees, in world space or the object's local space.
Tween rotate(Transform& who, Vec3 eulerDegrees, float duration, Space space = Space::World);
}  // namespace tween

}  // namespace platform
