#include "game/boat/aMemberMoveOnBoat.h"

#include "game/boat/BoatSeat.h"
#include "platform/anim/animator.h"
#include "platform/core/type_builder.h"
#include "platform/tween/tween.h"
#include "game/state/vocabulary.h"

PLATFORM_REFLECT(aMemberMoveOnBoat) {
    t.field("anime", &aMemberMoveOnBoat::anime).required()
        .field("startPosition", &aMemberMoveOnBoat::startPosition)
        .field("endPosition", &aMemberMoveOnBoat::endPosition)
        .field("movementTime", &aMemberMoveOnBoat::movementTime)
        .field("isReachedDestination", &aMemberMoveOnBoat::isReachedDestination)
        .field("isMove", &aMemberMoveOnBoat::isMove)
        .field("s", &aMemberMoveOnBoat::s);
    t.operation("moveToBoat", &aMemberMoveOnBoat::moveToBoat);
}

void aMemberMoveOnBoat::Update() {
    if (anime) anime->setFloat(vocab::param::speed, s);
}

void aMemberMoveOnBoat::moveToBoat() {
    if (!endPosition) return;
    s = 1;
    platform::Vec3 seat = endPosition->position();
    platform::Vec3 facing{seat.x, transform().position().y, seat.z};
    // In the boat's frame: the stick may sail it off before he sits (a warrior seated on an earlier
    // trip counts as seated at once), and a walk in world space would leave him behind his seat.
    walk_ = platform::tween::move(transform(), *endPosition, movementTime, platform::Space::Self).onComplete([this] {
        seatArrival();
    });
    transform().lookAtLevel(facing);
}

void aMemberMoveOnBoat::seatArrival() {
    s = 0;
    isReachedDestination = true;
    const BoatSeat* seat = endPosition ? endPosition->gameObject().getComponent<BoatSeat>() : nullptr;
    float yaw = seat ? seat->Rotation : 0.0f;
    // Local space: his parent is the boat, so the seat's facing turns with it.
    turn_ = platform::tween::rotate(transform(), {0, yaw, 0}, 0.3f, platform::Space::Self);
}

void aMemberMoveOnBoat::stopSeatMove() {
    walk_.kill();
    turn_.kill();
    s = 0;
}
