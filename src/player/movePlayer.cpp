/*
 * Walks the hero from the stick and shows the stick's direction as text. Update runs MovePlayer
 * first and showDirection second, so the text has this frame's direction. MovePlayer makes up to
 * two moves of the character controller, the walk and then the push down, both through moveBody,
 * which does nothing without a controller.
 */
#include "player/movePlayer.h"

#include <charconv>
#include <string>

#include "platform/core/engine.h"
#include "platform/physics/character_controller.h"
#include "platform/ui/widgets.h"
#include "player/stickSteering.h"
#include "progress/GameManager.h"

using platform::Vec3;

PLATFORM_REFLECT(movePlayer) {
    t.field("Joystick", &movePlayer::Joystick)
        .field("groundC", &movePlayer::groundC)
        .field("GroundOffset", &movePlayer::GroundOffset)
        .field("speed", &movePlayer::speed)
        .field("rotationSmooth", &movePlayer::rotationSmooth)
        .field("IsometricRotate", &movePlayer::IsometricRotate)
        .field("maintainDistanceFromArmy", &movePlayer::maintainDistanceFromArmy)
        .field("ground", &movePlayer::ground)
        .field("bodyMover", &movePlayer::bodyMover)
        .field("turnSmoothVelocity", &movePlayer::turnSmoothVelocity)
        .field("isMove", &movePlayer::isMove)
        .field("direction", &movePlayer::direction);
    // As an operation it can be bound to a Button by name; such a call makes one more full step
    // besides the one from Update.
    t.operation("MovePlayer", &movePlayer::MovePlayer);
}

namespace {

// One decimal with a point, whatever the process locale; a value that rounds to zero has no sign.
void appendOneDecimal(std::string& out, float v) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 1);
    std::string s(buf, res.ptr);
    // For example, -0.04 is printed as "-0.0" and becomes "0.0".
    if (s == "-0.0") s = "0.0";
    out += s;
}

std::string directionText(Vec3 d) {
    std::string s = "(";
    appendOneDecimal(s, d.x);
    s += ", ";
    appendOneDecimal(s, d.y);
    s += ", ";
    appendOneDecimal(s, d.z);
    s += ")";
    return s;
}

}  // namespace

// Replaces whatever bodyMover held before with the controller on this same object.
void movePlayer::Start() { bodyMover = gameObject().getComponent<platform::CharacterController>(); }

void movePlayer::Update() {
    MovePlayer();
    showDirection();
}

void movePlayer::MovePlayer() {
    float dt = platform::deltaTime();
    // With isMove off the direction is zero, so the walk is skipped and the text shows zeros, but
    // the push down below still happens.
    direction = isMove ? stickSteering::stickDirection(Joystick) : Vec3::zero();
    if (stickSteering::isOffCentre(direction)) {
        Vec3 walk = stickSteering::steer(transform(), direction, turnSmoothVelocity, rotationSmooth, dt);
        // Scaled by dt to make speed a rate per second: a walk of length 1 at speed 4 and dt 0.02
        // moves 0.08 units.
        moveBody(walk * speed * dt);
    }
    // Pushed down every frame, stick or not, so that he stays on the ground (or falls into a hole).
    moveBody(transform().up() * -5.0f * dt);
}

void movePlayer::moveBody(Vec3 motion) {
    if (!bodyMover) return;
    bodyMover->move(motion);
}

void movePlayer::showDirection() const {
    GameManager* gm = GameManager::instance;
    // The text is optional: without a GameManager or its report1 the hero moves just the same.
    if (!gm || !gm->report1) return;
    gm->report1->text = directionText(direction);
}
