// Camera rig: the isometric view of the game. It follows the hero on foot and pulls back over the
// boat, blending between the two framings; which one is current is the camera framing
// controller's state ("Player" or "Boat"). The view direction is the main camera's own rotation in
// the scene (a default isometric one without a camera). The rig only reads the scene: the camera
// is the client's, so a window run and a headless run of the same inputs reach the same state.
#pragma once

#include "platform/core/engine.h"
#include "app/render/mat4.h"
#include "platform/core/math.h"

namespace app {

struct CameraView {
    platform::Vec3 eye, target;
    float fieldOfView = 40;  // vertical, degrees
    float nearClip = 0.3f, farClip = 1000;
};

class CameraRig {
public:
    static constexpr float kPlayerDistance = 26;  // units from the hero along the view direction
    static constexpr float kBoatDistance = 40;    // pulled back over the boat
    static constexpr float kBlendRate = 3;        // per second: how fast a framing change settles

    // Advances the rig by dt seconds; the first call after a scene change jumps to its framing.
    void update(platform::Engine& engine, float dt);
    const CameraView& view() const { return view_; }
    // True while the boat framing is the requested one.
    bool boatFraming() const { return boat_; }

private:
    CameraView view_;
    const platform::Scene* scene_ = nullptr;
    platform::Vec3 target_;
    float distance_ = kPlayerDistance;
    bool boat_ = false;
};

// How a window of width x height pixels frames the rig's view. A tall (phone) window keeps the
// width of view a 16:9 one has, seeing more above and below. A wide one opens its view and steps
// back, so that from home the next islands are in sight as they are in the tall shape; the game's
// camera is untouched.
CameraView framedView(const CameraView& view, int width, int height);

// World to clip space for a window of width x height pixels, through its framing.
Mat4 viewProjection(const CameraView& view, int width, int height);

// The framing controller's request in this scene: true for "Boat".
bool wantsBoatFraming(platform::Engine& engine);

}  // namespace app
