#include "game/boat/BoatSeat.h"

#include "platform/core/reflect.h"

PLATFORM_REFLECT(BoatSeat) {
    t.field("isOccupied", &BoatSeat::isOccupied).field("Rotation", &BoatSeat::Rotation);
}
