#include "bot/land_walker.h"

#include <cmath>

namespace bot {

using platform::Vec3;

namespace {
constexpr double kReplanSeconds = 0.5;
constexpr float kTargetMoved = 0.5f;           // a target moved this far is planned for afresh
const Vec3 kPathReach{6, 6, 6};                // how far off the mesh the ends of a path may lie
constexpr float kCornerReached = 0.5f;
constexpr double kStuckSeconds = 1.0;
constexpr float kStuckProgress = 0.4f;
constexpr double kDodgeSeconds = 0.6;
}  // namespace

void LandWalker::reset() {
    corners_.clear();
    next_ = 0;
    plannedFor_ = {1e30f, 0, 0};
    plannedAt_ = -1e9;
    progressFrom_ = {1e30f, 0, 0};
    dodgeUntil_ = -1;
}

bool LandWalker::step(const EngineView& view, Vec3 from, Vec3 target, float radius, StickControl& stick) {
    const double now = view.now();
    if (flatDistance(plannedFor_, target) > kTargetMoved || now - plannedAt_ > kReplanSeconds) plan(view, from, target);
    // The walk ends at the target, or at the mesh point nearest it when it lies off the ground.
    if (flatDistance(from, target) <= radius || flatDistance(from, corners_.back()) <= radius) {
        stick.release();
        progressFrom_ = {1e30f, 0, 0};
        return true;
    }
    Vec3 aim = nextCorner(from);
    Vec3 d = aim - from;
    if (stuck(now, from)) {
        dodgeUntil_ = now + kDodgeSeconds;
        dodgeSide_ = -dodgeSide_;
    }
    if (now < dodgeUntil_) d = Vec3{d.z * dodgeSide_, 0, -d.x * dodgeSide_} + d * 0.3f;  // mostly sideways
    stick.push(d);
    return false;
}

void LandWalker::plan(const EngineView& view, Vec3 from, Vec3 target) {
    plannedFor_ = target;
    plannedAt_ = view.now();
    corners_.clear();
    next_ = 0;
    // Off the mesh (or with no mesh) the hero walks straight at the target.
    view.findPath(from, target, kPathReach, corners_);
    if (corners_.empty()) corners_.push_back(target);
}

Vec3 LandWalker::nextCorner(Vec3 from) {
    while (next_ + 1 < corners_.size() && flatDistance(from, corners_[next_]) < kCornerReached) ++next_;
    return corners_[next_];
}

bool LandWalker::stuck(double now, Vec3 from) {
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

}  // namespace bot
