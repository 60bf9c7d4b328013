/*
 * Sails the boat from the stick and then resets its height. Update moves first and sets the height
 * last, so a rise or dip caused by the controller's move does not outlive the frame. The stored
 * direction is shared: deboardDeck reads it to tell a boat at rest from one under way.
 */
#include "game/boat/BoatMove.h"

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/physics/character_controller.h"
#include "platform/ui/widgets.h"
#include "game/player/stickSteering.h"

using platform::Vec3;

PLATFORM_REFLECT(BoatMove) {
    t.field("Joystick", &BoatMove::Joystick).required()
        .field("GroundOffset", &BoatMove::GroundOffset)
        .field("speed", &BoatMove::speed)
        .field("rotationSmooth", &BoatMove::rotationSmooth)
        .field("bodyMover", &BoatMove::bodyMover)
        .field("turnSmoothVelocity", &BoatMove::turnSmoothVelocity)
        .field("isGrounded", &BoatMove::isGrounded)
        .field("gravity", &BoatMove::gravity)
        .field("velocity", &BoatMove::velocity)
        .field("direction", &BoatMove::direction);
    t.operation("MovePlayer", &BoatMove::MovePlayer);
}

void BoatMove::Start() { bodyMover = gameObject().getComponent<platform::CharacterController>(); }

void BoatMove::Update() {
    MovePlayer();
    holdAtFloatingHeight();  // in place of a fall: whatever the move did to the height
}

void BoatMove::MovePlayer() {
    float dt = platform::deltaTime();
    direction = stickSteering::stickDirection(Joystick);
    // With the stick centred the boat neither turns nor moves, but direction has already been
    // refreshed above.
    if (!stickSteering::isOffCentre(direction)) return;
    Vec3 sail = stickSteering::steer(transform(), direction, turnSmoothVelocity, rotationSmooth, dt);
    // Scaling by dt keeps the pace independent of frame rate: a unit heading at speed 5 and dt
    // 0.02 moves 0.1 units.
    if (bodyMover) bodyMover->move(sail * speed * dt);
}

void BoatMove::holdAtFloatingHeight() {
    Vec3 p = transform().position();
    transform().setPosition({p.x, GroundOffset, p.z});
}
