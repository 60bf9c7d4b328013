/*
 * Walks a character towards a target by pushing a stick. step() replans when the target moves or
 * the plan ages, stops within the radius, and otherwise steers at the next corner, swerving for a
 * moment when progress stalls. plan() leaves at least one corner in corners_, which step() and
 * nextCorner() rely on because they read it without an empty check. reset() plants far-off values
 * so that the next step starts afresh.
 */
#include "app/autopilot/land_walker.h"

#include <cmath>

#include "platform/nav/navigation_service.h"

namespace app::autopilot {

using platform::Vec3;

namespace {
constexpr double kReplanSeconds = 0.5;
constexpr float kCornerReached = 0.5f;
constexpr double kStuckSeconds = 1.0;
constexpr float kStuckProgress = 0.4f;
constexpr double kDodgeSeconds = 0.6;
}  // namespace

float flatDistance(Vec3 a, Vec3 b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

void LandWalker::reset() {
    corners_.clear();
    next_ = 0;
    // Squaring 1e30 overflows a float to infinity, so step() is sure to replan before it reads the
    // emptied corners_.
    plannedFor_ = {1e30f, 0, 0};
    plannedAt_ = -1e9;
    progressFrom_ = {1e30f, 0, 0};
    dodgeUntil_ = -1;
}

bool LandWalker::step(platform::Engine& engine, Vec3 from, Vec3 target, float radius, StickControl& stick) {
    const double now = engine.time().time;
    if (flatDistance(plannedFor_, target) > 0.5f || now - plannedAt_ > kReplanSeconds) plan(engine, from, target);
    // The walk ends at the target, or at the mesh point nearest it when it lies off the ground.
    if (flatDistance(from, target) <= radius || flatDistance(from, corners_.back()) <= radius) {
        stick.release();
        progressFrom_ = {1e30f, 0, 0};
        return true;
    }
    Vec3 aim = nextCorner(from);
    Vec3 d = aim - from;
    if (stuck(engine, from)) {
        dodgeUntil_ = now + kDodgeSeconds;
        dodgeSide_ = -dodgeSide_;
    }
    // With d = (0, 0, 1) and side 1 this gives (1, 0, 0.3); the next stall flips the side and
    // gives (-1, 0, 0.3).
    if (now < dodgeUntil_) d = Vec3{d.z * dodgeSide_, 0, -d.x * dodgeSide_} + d * 0.3f;  // mostly sideways
    stick.push(d);
    return false;
}

void LandWalker::plan(platform::Engine& engine, Vec3 from, Vec3 target) {
    plannedFor_ = target;
    plannedAt_ = engine.time().time;
    corners_.clear();
    next_ = 0;
    // Off the mesh (or with no mesh) the hero walks straight at the target.
    if (auto* nav = engine.get<platform::NavigationService>()) nav->findPath(from, target, {6, 6, 6}, corners_);
    if (corners_.empty()) corners_.push_back(target);
}

Vec3 LandWalker::nextCorner(Vec3 from) {
    while (next_ + 1 < corners_.size() && flatDistance(from, corners_[next_]) < kCornerReached) ++next_;
    // The loop stops at the last corner even when that is reached, so next_ stays a valid index.
    return corners_[next_];
}

bool LandWalker::stuck(platform::Engine& engine, Vec3 from) {
    const double now = engine.time().time;
    if (flatDistance(progressFrom_, from) > kStuckProgress || progressFrom_.x > 1e29f) {
        progressFrom_ = from;
        progressSince_ = now;
        return false;
    }
    if (now - progressSince_ < kStuckSeconds) return false;
    progressFrom_ = from;
    progressSince_ = now;
    return true;
}

}  // namespace app::autopilot
