// movePlayer: walks and turns the hero under the on-screen joystick (isometric: the stick is
// turned by 45 degrees), pushes him down onto the ground every frame and publishes the stick
// direction, which other components read as the sign that the hero stands still.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace platform {
class CharacterController;
class Joystick;
class Transform;
}  // namespace platform

class movePlayer : public platform::Behaviour {
    PLATFORM_COMPONENT(movePlayer)
public:
    platform::Joystick* Joystick = nullptr;             // steers the hero
    platform::Transform* groundC = nullptr;             // not read
    float GroundOffset = 0.15f;                         // not read
    float speed = 0;                                    // units per second, whatever the deflection
    float rotationSmooth = 0;                           // smoothing time of the turn, seconds
    float IsometricRotate = 0;                          // not read
    float maintainDistanceFromArmy = 0;                 // stopping distance given to following warriors
    platform::LayerMask ground;                         // not read
    platform::CharacterController* bodyMover = nullptr; // the controller on this object, found at Start
    float turnSmoothVelocity = 0;                       // turn smoothing state, degrees per second
    bool isMove = false;                                // false: the stick is ignored
    platform::Vec3 direction{};                         // unit stick direction (-V, 0, H), or zero

    void Start() override;
    void Update() override;

    // One frame of stick reading, turning and moving.
    void MovePlayer();

private:
    void moveBody(platform::Vec3 motion);  // one character-controller move
    void showDirection() const;            // the report1 readout
};
