// BoatMove: steers the boat under the on-screen joystick while enabled (the hero's stick
// steering, without his downward push) and holds it at its floating height after every frame.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/core/math.h"

namespace platform {
class CharacterController;
class Joystick;
}  // namespace platform

class BoatMove : public platform::Behaviour {
    PLATFORM_COMPONENT(BoatMove)
public:
    platform::Joystick* Joystick = nullptr;             // steers the boat
    float GroundOffset = 0.15f;                         // world height the boat floats at
    float speed = 0;                                    // units per second, whatever the deflection
    float rotationSmooth = 0;                           // smoothing time of the turn, seconds
    platform::CharacterController* bodyMover = nullptr; // the controller on this object, found at Start
    float turnSmoothVelocity = 0;                       // turn smoothing state, degrees per second
    bool isGrounded = false;                            // not read
    float gravity = 0;                                  // not read
    platform::Vec3 velocity{};                          // not read
    platform::Vec3 direction{};                         // unit stick direction (-V, 0, H), or zero

    void Start() override;
    void Update() override;

    // One steering step: stick, turn, move.
    void MovePlayer();

private:
    void holdAtFloatingHeight();
};
