// BoatSeat: one seat of the boat, a direct child of BoatControl's Parant. Plain data: boarding
// marks it taken, landing frees it, BoatControl keeps the free-seat list from the flag.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"

class BoatSeat : public platform::Behaviour {
    PLATFORM_COMPONENT(BoatSeat)
public:
    bool isOccupied = false;  // a warrior has been assigned this seat
    float Rotation = 0;       // yaw in degrees, relative to the boat, of a seated warrior
};
