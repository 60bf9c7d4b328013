// Transform: local pose, parent and ordered children of a scene object, with world-space views.
// Owned by its GameObject; pointers to it stay valid for the object's lifetime (the scene's).
#pragma once

#include <vector>

#include "platform/core/math.h"

namespace platform {

class GameObject;

enum class Space { World, Self };

// A world pose: where a transform is, how it is turned and its scale along its own axes.
struct WorldPose {
    Vec3 position{};
    Quat rotation{};
    Vec3 scale{1, 1, 1};
};

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    // Local pose, relative to the parent.
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalScale(Vec3 s);
    Vec3 localEulerAngles() const { return localRotation_.toEuler(); }
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(Quat::euler(degrees)); }

    // World pose. Each read walks the parent chain once, from the root down.
    Vec3 position() const { return worldPose().position; }
    Quat rotation() const { return worldPose().rotation; }
    Vec3 lossyScale() const { return worldPose().scale; }
    WorldPose worldPose() const;
    // The world pose given the parent's (null for a root): one step of worldPose(), for callers
    // that walk many objects top-down and keep the parents' poses.
    WorldPose worldPoseUnder(const WorldPose* parentPose) const;
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    // Euler angles in degrees, each in [0, 360); eulerAngles().y is the yaw.
    Vec3 eulerAngles() const { return rotation().toEuler(); }
    void setEulerAngles(Vec3 degrees) { setRotation(Quat::euler(degrees)); }

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    Vec3 right() const { return rotation() * Vec3::right(); }

    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;

    // Turn by Euler angles (degrees, z then x then y): Space::Self turns about the object's own axes.
    void rotate(Vec3 eulerDegrees, Space space = Space::Self);
    // Turn to face target's x and z at the object's own height; no turn when target is straight above/below.
    void lookAtLevel(Vec3 target);

    // Hierarchy. Re-parenting keeps the world pose when worldPositionStays is true. A parent that
    // would make this transform its own ancestor is refused (false) and logged.
    Transform* parent() const { return parent_; }
    bool setParent(Transform* newParent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int i) const { return children_.at(static_cast<size_t>(i)); }
    bool isChildOf(const Transform& ancestor) const;

    // Bumped on every change of this transform's own local pose or parent; lets services
    // (physics, navigation) notice moves made by code.
    unsigned version() const { return version_; }

private:
    GameObject* owner_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    unsigned version_ = 0;
};

}  // namespace platform
