#include "platform/core/transform.h"

#include <algorithm>
#include <cassert>

#include "platform/core/game_object.h"

namespace platform {

void Transform::setLocalPosition(Vec3 p) { localPosition_ = p; ++version_; }
void Transform::setLocalRotation(Quat q) { localRotation_ = q.normalized(); ++version_; }
void Transform::setLocalScale(Vec3 s) { localScale_ = s; ++version_; }

Vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    return parent_->transformPoint(localPosition_);
}

Quat Transform::rotation() const {
    if (!parent_) return localRotation_;
    return (parent_->rotation() * localRotation_).normalized();
}

void Transform::setPosition(Vec3 p) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

void Transform::setRotation(Quat q) {
    setLocalRotation(parent_ ? parent_->rotation().inverse() * q : q);
}

static Vec3 lossyScale(const Transform& t) {
    Vec3 s = t.localScale();
    for (Transform* p = t.parent(); p; p = p->parent()) s = scale(s, p->localScale());
    return s;
}

Vec3 Transform::transformPoint(Vec3 local) const {
    return position() + rotation() * scale(local, lossyScale(*this));
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    Vec3 v = rotation().inverse() * (world - position());
    Vec3 s = lossyScale(*this);
    auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {safeDiv(v.x, s.x), safeDiv(v.y, s.y), safeDiv(v.z, s.z)};
}

void Transform::rotate(Vec3 eulerDegrees, Space space) {
    Quat turn = Quat::euler(eulerDegrees);
    if (space == Space::Self)
        setLocalRotation(localRotation_ * turn);
    else
        setRotation(turn * rotation());
}

void Transform::lookAtLevel(Vec3 target) {
    Vec3 p = position();
    float dx = target.x - p.x, dz = target.z - p.z;
    if (dx * dx + dz * dz < 1e-12f) return;
    setRotation(Quat::yaw(yawOf(dx, dz)));
}

bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* p = this; p; p = p->parent_)
        if (p == &ancestor) return true;
    return false;
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    assert((!newParent || !newParent->isChildOf(*this)) && "a transform cannot become its own descendant");
    bool wasActive = owner_->activeInHierarchy();
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale(*this);
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::find(sib.begin(), sib.end(), this));
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        Vec3 ps = parent_ ? lossyScale(*parent_) : Vec3::one();
        auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
        localScale_ = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
        setRotation(wr);
        setPosition(wp);
    }
    ++version_;
    owner_->hierarchyActivationChanged(wasActive);
}

}  // namespace platform
