#include "game/player/movePlayer.h"

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/physics/character_controller.h"
#include "platform/ui/widgets.h"
#include "game/player/stickSteering.h"
#include "game/progress/GameManager.h"

using platform::Vec3;

PLATFORM_REFLECT(movePlayer) {
    t.field("Joystick", &movePlayer::Joystick).required()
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
    t.operation("MovePlayer", &movePlayer::MovePlayer);
}

namespace {

// One decimal with a point, whatever the process locale; a value that rounds to zero has no sign.
char* writeOneDecimal(char* out, char* end, float v) {
    char* stop = std::to_chars(out, end, v, std::chars_format::fixed, 1).ptr;
    if (stop - out == 4 && std::string_view(out, 4) == "-0.0") {
        std::memmove(out, out + 1, 3);
        --stop;
    }
    return stop;
}

// "(x.x, y.y, z.z)", written into the label's own string so a steady frame does not allocate.
void writeDirectionText(std::string& text, Vec3 d) {
    char buf[160];  // room for three of the longest floats in fixed notation
    char* end = buf + sizeof buf;
    char* p = buf;
    *p++ = '(';
    p = writeOneDecimal(p, end, d.x);
    *p++ = ',';
    *p++ = ' ';
    p = writeOneDecimal(p, end, d.y);
    *p++ = ',';
    *p++ = ' ';
    p = writeOneDecimal(p, end, d.z);
    *p++ = ')';
    text.assign(buf, p);
}

}  // namespace

void movePlayer::Start() { bodyMover = gameObject().getComponent<platform::CharacterController>(); }

void movePlayer::Update() {
    MovePlayer();
    showDirection();
}

void movePlayer::MovePlayer() {
    float dt = platform::deltaTime();
    direction = isMove ? stickSteering::stickDirection(Joystick) : Vec3::zero();
    if (stickSteering::isOffCentre(direction)) {
        Vec3 walk = stickSteering::steer(transform(), direction, turnSmoothVelocity, rotationSmooth, dt);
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
    if (!gm || !gm->report1) return;
    writeDirectionText(gm->report1->text, direction);
}
