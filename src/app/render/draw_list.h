// Draw list: what one frame of the scene looks like, gathered from the scene without GL, so the
// rules (what is drawn, where, in which colour and pose) are plain code.
//
// - Every active, enabled Renderer draws its mesh with its main material's colour; an alpha
//   below 1 draws it see-through (the fade). Objects named like the sea ("Sea", "Water") draw with
//   waves.
// - A character (a Renderer under an Animator) shows its animation state as a procedural pose:
//   swaying while running, bending forward in a swing, falling back in a death, breathing idle.
// - A scene without any Renderer (a test scene) shows its solid colliders and its agents instead.
// - Every playing ParticleSystem adds a burst of billboards coloured by what it is (aura, blood,
//   death, coin, victory).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/render/mat4.h"
#include "platform/core/engine.h"

namespace platform {
class Animator;
class MeshCollider;
}  // namespace platform

namespace app {

struct DrawItem {
    std::string mesh;                                   // a primitive or library mesh name
    const platform::MeshCollider* collider = nullptr;   // or the triangles of this collider
    Mat4 model;
    platform::Color color = platform::Color::white();
    bool wave = false;
    bool castsShadow = true;  // ground and sea only receive: it spares the shadow pass most of its fill
    bool decal = false;       // a flat plane lying on other surfaces (plates, slots): drawn on top of them
};

struct Billboard {
    platform::Vec3 position;
    float size = 0.2f;  // world units
    platform::Color color;
};

struct DrawList {
    std::vector<DrawItem> opaque, transparent;
    std::vector<Billboard> billboards;
    bool hasSea = false;  // the scene draws its own sea
    float seaLevel = -0.3f;
};

// Remembers when each character's animation state began, for its pose.
class PoseClock {
public:
    // Seconds since `anim` entered its current state, as seen at time `now`.
    float timeInState(const platform::Animator& anim, double now);
    void clear() { entries_.clear(); }

private:
    struct Entry { std::string state; double since = 0; };
    std::map<const platform::Animator*, Entry> entries_;
};

// The pose (relative to the character's own transform) for an animation state.
Mat4 characterPose(const std::string& state, float speed, float timeInState, double now);

// The world matrix of a transform (position, rotation and scale of every parent).
Mat4 worldMatrix(const platform::Transform& t);

DrawList buildDrawList(platform::Engine& engine, PoseClock& clock);

}  // namespace app
