#include "game/player/stickSteering.h"

#include <cmath>

#include "platform/core/transform.h"
#include "platform/ui/widgets.h"

using platform::Quat;
using platform::Vec3;

namespace stickSteering {

Vec3 stickDirection(float horizontal, float vertical) { return Vec3{-vertical, 0, horizontal}.normalized(); }

Vec3 stickDirection(const platform::Joystick* joystick) {
    if (!joystick) return Vec3::zero();
    return stickDirection(joystick->horizontal(), joystick->vertical());
}

Vec3 steer(platform::Transform& body, Vec3 direction, float& turnSmoothVelocity, float rotationSmooth, float dt) {
    // atan2(x, z): the heading is measured from +z towards +x, like a yaw.
    float heading = std::atan2(direction.x, direction.z) * platform::kRad2Deg;
    float yaw = platform::smoothDampAngle(body.eulerAngles().y, heading + 45.0f, turnSmoothVelocity,
                                          rotationSmooth, dt);
    body.setRotation(Quat::yaw(yaw));
    // The isometric view turns the stick by 45 degrees: (1, 0, 1) rotated by the heading itself,
    // not by the smoothed yaw, so the walk follows the stick without waiting for the turn.
    return (Quat::yaw(heading) * Vec3{1, 0, 1}).normalized();
}

}  // namespace stickSteering
