// Stick steering of the isometric view, shared by the hero (movePlayer) and the boat (BoatMove):
// the joystick's axes become a unit direction, the body turns smoothly to the heading plus 45
// degrees, and it moves along that heading at once, while the body is still turning.
#pragma once

#include "platform/core/math.h"

namespace platform {
class Joystick;
class Transform;
}  // namespace platform

namespace stickSteering {

// (-V, 0, H) normalised: a unit vector, or zero when its length is at most 0.00001.
platform::Vec3 stickDirection(float horizontal, float vertical);
// The same for a joystick; an absent joystick reads as a centred stick.
platform::Vec3 stickDirection(const platform::Joystick* joystick);

// True when the direction counts as a push (length above 0.1).
inline bool isOffCentre(platform::Vec3 direction) { return direction.length() > 0.1f; }

// One turning frame for an off-centre direction: sets `body`'s world rotation to the pure yaw
// smoothed from its current yaw towards heading + 45 (turnSmoothVelocity in degrees per second,
// rotationSmooth and dt in seconds) and returns the unit moving vector (sin(c+45), 0, cos(c+45)),
// c being the heading of `direction`.
platform::Vec3 steer(platform::Transform& body, platform::Vec3 direction, float& turnSmoothVelocity,
                     float rotationSmooth, float dt);

}  // namespace stickSteering
