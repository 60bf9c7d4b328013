// Draw list: what one frame of the scene looks like, gathered from the scene without GL, so the
// rules (what is drawn, where, in which colour and pose) are plain code.
//
// - Every active, enabled Renderer draws its mesh with its main material's colour; an alpha
//   below 1 draws it see-through (the fade). Objects named like the sea ("Sea", "Water") draw with
//   waves.
// - A character (renderers under an Animator) moves as the pose file of its controller says for
//   the states it plays (pose_set.h); each piece follows the bone its PosePart names. A fighter
//   that was just hit flashes and shows the blow as a small rising number; a hurt one carries a
//   health bar over its head.
// - A flat see-through disc wide enough to mark a zone (a town hall's attack range) draws as a
//   ring along its rim, in its own colour, not as a tinted slab.
// - A scene without any Renderer (a test scene) shows its solid colliders and its agents instead.
// - Every playing ParticleSystem adds billboards as its own look fields say (colour, count, speed,
//   gravity, size, ring radius).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/render/mat4.h"
#include "app/render/pose_set.h"
#include "platform/core/engine.h"

namespace platform {
class Animator;
class MeshCollider;
struct UiRect;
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
    const platform::GameObject* object = nullptr;  // whose renderer this is (none for stand-ins)
    bool ground = false;      // walkable ground: where it meets the sea is a shore (foam, shallow water)
};

struct Billboard {
    platform::Vec3 position;
    float size = 0.2f;  // world units
    platform::Color color;
    float offsetX = 0, offsetY = 0;  // world units along the screen's right and up (text laid out flat to the eye)
};

// A mooring spot: a ring on the water round the footprint of a dock's volume. Or, tinted, a
// zone's rim on the ground where its model lies.
struct Marker {
    Mat4 model;                   // centre and turn of the volume; the ring lies in its x/z plane
    float halfX = 1, halfZ = 1;   // half the footprint's extents
    bool lit = false;             // the boat is inside
    platform::Color tint{0, 0, 0, 0};  // a zone's colour (alpha > 0): round, at the model's height
};

struct DrawList {
    std::vector<DrawItem> opaque, transparent;
    std::vector<Billboard> billboards;
    std::vector<Billboard> overView;  // positions relative to the view target, offsets along the screen
    // Picked-up coins on their way to the counter (coin_flight.h draws them for the view).
    struct Flight { platform::Vec3 from; float progress = 0; platform::Color color; };
    std::vector<Flight> flights;
    const platform::UiRect* flightTarget = nullptr;  // the coin counter's rect, when the scene has one
    float shake = 0;       // 0..1: how hard the view shakes this frame (a blow of the hero's)
    float fadeFromBlack = 0;  // 0..1: black laid over the scene (the first moments of a level)
    std::vector<Marker> markers;
    bool hasSea = false;  // the scene draws its own sea
    float seaLevel = -0.3f;
};

// What the client keeps between frames about the cast: when each character's posed state began,
// how far its stride cycle has run, the pose files read so far, and each fighter's last hit points
// (for the hit flash and the damage number). Forget it with clear() when the scene is replaced.
class PoseClock {
public:
    // Seconds since `anim` entered `state`, as seen at time `now`.
    float timeInState(const platform::Animator& anim, const std::string& state, double now);
    // The stride phase of `anim` in cycles, advanced to `now` at `rate` cycles per second.
    float advancePhase(const platform::Animator& anim, float rate, double now);
    // The pose set of a controller (null when it has no pose file, or a broken one: logged once).
    const PoseSet* poses(platform::Engine& engine, const std::string& controller);

    struct Hurt { float lastHp = -1; double hitAt = -1e9; float damage = 0; };
    Hurt& hurt(const void* fighter) { return hurt_[fighter]; }
    // Where a trail's object has been: (time, position), oldest first, `keep` seconds of it.
    const std::vector<std::pair<double, platform::Vec3>>& track(const void* object, platform::Vec3 at, double now, float keep);
    double sceneSince = -1;  // time of the first frame drawn of this scene
    double shakeAt = -1e9;   // time of the hero's last blow
    struct CoinSeen { bool shown = false; platform::Vec3 at; double pickedAt = -1e9; };
    std::map<const void*, CoinSeen> coins;
    void clear() {
        coins.clear();
        entries_.clear();
        hurt_.clear();
        tracks_.clear();
        sceneSince = -1;
        shakeAt = -1e9;
    }

private:
    struct Entry { std::string state; double since = 0; float phase = 0; double phaseAt = 0; };
    std::map<const platform::Animator*, Entry> entries_;
    std::map<std::string, std::unique_ptr<PoseSet>> sets_;  // null: none or broken
    std::map<const void*, Hurt> hurt_;
    std::map<const void*, std::vector<std::pair<double, platform::Vec3>>> tracks_;
};

// The state whose pose a character shows: its riding pose while it rides, else the state of the
// last layer that the pose set names, else the base layer's state.
std::string posedState(const PoseSet& set, const platform::Animator& anim);

// The world matrix of a transform (position, rotation and scale of every parent).
Mat4 worldMatrix(const platform::Transform& t);

DrawList buildDrawList(platform::Engine& engine, PoseClock& clock);
// What a frame that is not drawn leaves on the clock: the states entered, the strides run, the
// blows seen. A client that runs several game frames per drawing calls it for all but the drawn
// one, so what it draws depends on the game's frames alone, not on how often it drew.
void observeFrame(platform::Engine& engine, PoseClock& clock);

}  // namespace app
