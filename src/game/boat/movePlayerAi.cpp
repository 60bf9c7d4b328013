/*
 * Carries the hero to playerControl's endPosition by tween, both for boarding and for landing. A
 * deck sets the target and isDeboard, clears isReched and enables the component; Update then
 * starts one tween, and arrive follows it with a short turn. Boarding ends at the helm with the
 * boat's steering on, landing in settleEnd with walking restored.
 */
#include "game/boat/movePlayerAi.h"

#include "game/boat/BoatMove.h"
#include "platform/anim/animator.h"
#include "platform/core/scene.h"
#include "platform/core/type_builder.h"
#include "platform/tween/tween.h"
#include "game/player/movePlayer.h"
#include "game/player/playerControl.h"
#include "game/state/vocabulary.h"

PLATFORM_REFLECT(movePlayerAi) {
    t.field("anime", &movePlayerAi::anime).required()
        .field("movementTime", &movePlayerAi::movementTime)
        .field("isMoving", &movePlayerAi::isMoving)
        .field("isReched", &movePlayerAi::isReched)
        .field("isDeboard", &movePlayerAi::isDeboard)
        .field("isBoard", &movePlayerAi::isBoard)
        .field("moveP", &movePlayerAi::moveP).required()
        .field("control", &movePlayerAi::control);
    t.operation("move", &movePlayerAi::move);
}

namespace {
constexpr float settleTurnSeconds = 0.3f;
}

void movePlayerAi::Start() { control = gameObject().getComponent<playerControl>(); }

void movePlayerAi::Update() {
    if (moveP) moveP->isMove = !isMoving;  // the stick is ignored while a move tween runs
    move();
}

void movePlayerAi::move() {
    animateAndFaceTarget();
    // isMoving blocks a second tween during the first, and isReched stops a finished move from
    // restarting next frame, so each new move needs it cleared.
    if (!control || !control->endPosition || isMoving || isReched) return;
    startMove();
}

void movePlayerAi::animateAndFaceTarget() {
    if (anime) anime->setFloat(vocab::param::speed, isMoving ? 1.0f : 0.0f);
    if (isMoving && control && control->endPosition) transform().lookAtLevel(control->endPosition->position());
}

void movePlayerAi::startMove() {
    // Landing skips this: seatAtTheHelm has already switched walking off, and settleEnd brings it
    // back.
    if (!isDeboard && moveP) moveP->setEnabled(false);
    platform::tween::move(transform(), *control->endPosition, movementTime).onComplete([this] { arrive(); });
    isMoving = true;
}

void movePlayerAi::arrive() {
    if (moveP) moveP->direction = platform::Vec3::zero();
    // Local rotation: at the helm this lines him up with the driver position, on land with the world.
    platform::tween::rotate(transform(), {0, 0, 0}, settleTurnSeconds, platform::Space::Self).onComplete([this] {
        settleEnd();
    });
    // Boarding takes effect on arrival, without waiting for the 0.3 s turn; landing changes its
    // flags only after that turn.
    if (!isDeboard) seatAtTheHelm();
    isMoving = false;
    isReched = true;
}

void movePlayerAi::seatAtTheHelm() {
    // As a child of the driver position he is carried along when the boat sails.
    if (control && control->endPosition) transform().setParent(control->endPosition, true);
    if (moveP) moveP->setEnabled(false);
    if (BoatMove* steering = gameObject().scene().findObjectOfType<BoatMove>()) steering->setEnabled(true);
    if (playerControl::instance) playerControl::instance->isPlayerOnBoat = true;
}

void movePlayerAi::settleEnd() {
    if (!isDeboard) return;  // after boarding the component stays enabled
    setEnabled(false);
    if (moveP) moveP->setEnabled(true);
    // deboardDeck's unloading waits for isPlayerOnBoat to turn false before it ends the landing
    // and re-enables the joystick.
    if (playerControl::instance) {
        playerControl::instance->isPlayerOnBoat = false;
        playerControl::instance->isPlayerLeftBoat = false;
    }
    isDeboard = false;
}
