/*
 * Converts between local and world poses along the parent chain and moves transforms from one
 * parent to another. No world pose is stored: a read folds the local poses from the root down, and
 * a world-space setter converts its value into the parent's space and hands it to the matching
 * local setter. A change raises version_ on the transform it was made on, while its descendants'
 * counters stay put although their world poses move.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace platform {

void Transform::setLocalPosition(Vec3 p) { localPosition_ = p; ++version_; }
void Transform::setLocalRotation(Quat q) { localRotation_ = q.normalized(); ++version_; }
void Transform::setLocalScale(Vec3 s) { localScale_ = s; ++version_; }

WorldPose Transform::worldPoseUnder(const WorldPose* parentPose) const {
    if (!parentPose) return {localPosition_, localRotation_, localScale_};
    // The parent scales the local offset, then turns it, then shifts it. With a parent at x = 10,
    // scale 2 and no rotation, a local x of 1 lands at 10 + 2 * 1 = 12.
    return {parentPose->position + parentPose->rotation * scale(localPosition_, parentPose->scale),
            (parentPose->rotation * localRotation_).normalized(), scale(localScale_, parentPose->scale)};
}

WorldPose Transform::worldPose() const {
    // Top-down over the chain, so a deep hierarchy costs its depth and no more.
    const Transform* shallow[16];
    std::vector<const Transform*> deep;
    size_t n = 0;
    for (const Transform* t = this; t; t = t->parent_) {
        if (n < 16) shallow[n] = t;
        else {
            // Chains of up to 16 transforms need no heap allocation. The 17th copies the first 16
            // over, so deep holds the whole chain in order, this first and the root last.
            if (deep.empty()) deep.assign(shallow, shallow + 16);
            deep.push_back(t);
        }
        ++n;
    }
    const Transform* const* chain = deep.empty() ? shallow : deep.data();
    WorldPose pose = chain[n - 1]->worldPoseUnder(nullptr);
    for (size_t i = n - 1; i-- > 0;) pose = chain[i]->worldPoseUnder(&pose);
    return pose;
}

void Transform::setPosition(Vec3 p) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

void Transform::setRotation(Quat q) {
    setLocalRotation(parent_ ? parent_->rotation().inverse() * q : q);
}

Vec3 Transform::transformPoint(Vec3 local) const {
    const WorldPose w = worldPose();
    return w.position + w.rotation * scale(local, w.scale);
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    const WorldPose w = worldPose();
    Vec3 v = w.rotation.inverse() * (world - w.position);
    Vec3 s = w.scale;
    // An axis scaled to zero cannot be inverted; 0 keeps infinities and NaN out of localPosition_
    // when setPosition() comes through here.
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
    // The walk starts at this, so a transform counts as its own child.
    for (const Transform* p = this; p; p = p->parent_)
        if (p == &ancestor) return true;
    return false;
}

bool Transform::setParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return true;
    // A transform with no children can only be its own ancestor by being its own parent.
    if (newParent && (newParent == this || (!children_.empty() && newParent->isChildOf(*this)))) {
        owner_->engine().log().error("'" + owner_->id + "' cannot take '" + newParent->gameObject().id +
                                     "' as its parent: it would become its own ancestor");
        return false;
    }
    // Both values depend on the old parent, so they are taken before the links change.
    const bool wasActive = owner_->activeInHierarchy();
    const WorldPose world = worldPositionStays ? worldPose() : WorldPose{};
    if (parent_) {
        auto& sib = parent_->children_;
        // find() must succeed: a transform with a parent is listed in that parent's children_.
        // Erasing keeps the siblings' order.
        sib.erase(std::find(sib.begin(), sib.end(), this));
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    owner_->refreshActiveInHierarchy();
    if (worldPositionStays) {
        // parent_ is already the new one here, as the setters below convert through it. A world
        // scale of 4 under a parent scale of 2 becomes a local 2.
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::one();
        auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
        localScale_ = {safeDiv(world.scale.x, ps.x), safeDiv(world.scale.y, ps.y), safeDiv(world.scale.z, ps.z)};
        setRotation(world.rotation);
        setPosition(world.position);
    }
    // Covers the case where the local pose is kept and no setter ran. Otherwise the count rises by
    // three, so compare versions for difference only.
    ++version_;
    owner_->hierarchyActivationChanged(wasActive);
    return true;
}

}  // namespace platform
