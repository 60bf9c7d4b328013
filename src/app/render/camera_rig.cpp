#include "app/render/camera_rig.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/render/renderer.h"
#include "game/player/playerControl.h"
#include "game/state/vocabulary.h"

namespace app {

using platform::Vec3;

namespace {

// The default view without a scene camera: from the south-east, 45 degrees down, so that the
// stick's turned axes point at the screen's edges.
const platform::Quat kDefaultRotation = platform::Quat::euler(45, 315, 0);

platform::GameObject* find(platform::Engine& engine, const char* name) { return engine.scene().find(name); }

constexpr float kWideFieldOfView = 54;   // degrees, vertical, at least, in a wide window
constexpr float kWideStepBack = 1.3f;    // times the rig's distance
constexpr float kWideLookAhead = 0.15f;  // of the rig's distance, along the ground

}  // namespace

CameraView framedView(const CameraView& view, int width, int height) {
    CameraView v = view;
    const float aspect = float(std::max(width, 1)) / float(std::max(height, 1));
    if (aspect < 16.0f / 9.0f) {
        float wide = std::atan(std::tan(v.fieldOfView * platform::kDeg2Rad / 2) * 16.0f / 9.0f);
        v.fieldOfView = std::min(2 * std::atan(std::tan(wide) / aspect) * platform::kRad2Deg, 100.0f);
    }
    if (aspect >= 1) {
        // Wider, farther, and looking a little ahead of the hero, who stands below the middle.
        v.fieldOfView = std::max(v.fieldOfView, kWideFieldOfView);
        const Vec3 back = v.eye - v.target;
        const Vec3 ahead = Vec3{-back.x, 0, -back.z}.normalized() * (back.length() * kWideLookAhead);
        v.target = v.target + ahead;
        v.eye = v.target + back * kWideStepBack;
    }
    return v;
}

Mat4 viewProjection(const CameraView& view, int width, int height) {
    const CameraView v = framedView(view, width, height);
    const float aspect = float(std::max(width, 1)) / float(std::max(height, 1));
    return Mat4::perspective(v.fieldOfView, aspect, v.nearClip, v.farClip) * Mat4::lookAt(v.eye, v.target, Vec3::up());
}

bool wantsBoatFraming(platform::Engine& engine) {
    auto* hero = find(engine, vocab::name::Player);
    auto* control = hero ? hero->getComponent<playerControl>() : nullptr;
    if (control && control->Cam && control->Cam->hasController()) return control->Cam->currentState() == vocab::cam::Boat;
    if (auto* cam = platform::Camera::main())
        if (auto* anim = cam->gameObject().getComponent<platform::Animator>(); anim && anim->hasController())
            return anim->currentState() == vocab::cam::Boat;
    return control && control->isPlayerOnBoat;
}

void CameraRig::update(platform::Engine& engine, float dt) {
    boat_ = wantsBoatFraming(engine);
    platform::GameObject* hero = find(engine, vocab::name::Player);
    platform::GameObject* boat = find(engine, vocab::name::Boat);
    platform::GameObject* focus = boat_ && boat ? boat : hero ? hero : boat;
    Vec3 target = focus ? focus->transform().position() + Vec3{0, 1, 0} : target_;
    float distance = boat_ ? kBoatDistance : kPlayerDistance;

    platform::Quat rotation = kDefaultRotation;
    if (auto* cam = platform::Camera::main()) {
        rotation = cam->gameObject().transform().rotation();
        view_.fieldOfView = cam->fieldOfView;
        view_.nearClip = cam->nearClipPlane;
        view_.farClip = cam->farClipPlane;
        if (!focus) target = cam->gameObject().transform().position() + rotation * Vec3{0, 0, kPlayerDistance};
    }
    Vec3 forward = rotation * Vec3::forward();
    if (forward.y > -0.2f) forward = kDefaultRotation * Vec3::forward();  // a camera that does not look down

    if (scene_ != &engine.scene()) {
        scene_ = &engine.scene();
        target_ = target;
        distance_ = distance;
    } else {
        float k = 1 - std::exp(-kBlendRate * dt);
        target_ = platform::lerp(target_, target, std::fmin(1.0f, k * 3));  // the hero leads, the view trails a little
        distance_ += (distance - distance_) * k;
    }
    view_.target = target_;
    view_.eye = target_ - forward * distance_;
}

}  // namespace app
