// aMemberMoveOnBoat: on every friendly warrior, enabled while he is a passenger; tweens him to
// his seat, drives his "speed" parameter and turns him to the seat's facing.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/tween/tween.h"

namespace platform {
class Animator;
}  // namespace platform

class aMemberMoveOnBoat : public platform::Behaviour {
    PLATFORM_COMPONENT(aMemberMoveOnBoat)
public:
    platform::Animator* anime = nullptr;            // the warrior's animation controller
    platform::Transform* startPosition = nullptr;   // not read
    platform::Transform* endPosition = nullptr;     // the assigned seat (carries a BoatSeat)
    float movementTime = 1.5f;                      // duration of the seat move, seconds
    bool isReachedDestination = false;              // the seat move arrived; never cleared
    bool isMove = false;                            // not read
    float s = 0;                                    // written to "speed": 1 during the move, 0 after

    void Update() override;

    // Starts the seat move towards endPosition (set by the boarding first, which made him a child
    // of the boat); he walks the deck, riding along when it sails, faces the seat while he walks
    // and turns to the seat's Rotation, relative to the boat, once there.
    void moveToBoat();
    // Ends a seat move or seat turn still running where the warrior stands, without arriving.
    void stopSeatMove();

private:
    void seatArrival();

    platform::Tween walk_, turn_;
};
