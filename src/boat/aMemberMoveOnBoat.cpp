/*
 * Binds string names to the fields of a component that moves between two positions, so that its
 * end points, timing and progress flags are reachable through reflection.
 */
#include "boat/aMemberMoveOnBoat.h"

#include "platform/anim/animator.h"

PLATFORM_REFLECT(aMemberMoveOnBoat) {
    t.field("anime", &aMemberMoveOnBoat::anime)
        .field("startPosition", &aMemberMoveOnBoat::startPosition)
        .field("endPosition", &aMemberMoveOnBoat::endPosition)
        .field("movementTime", &aMemberMoveOnBoat::movementTime)
        .field("isReachedDestination", &aMemberMoveOnBoat::isReachedDestination)
        .field("isMove", &aMemberMoveOnBoat::isMove)
        .field("s", &aMemberMoveOnBoat::s);
}
