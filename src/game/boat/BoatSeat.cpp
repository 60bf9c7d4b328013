/*
 * Exposes the seat's occupancy flag and yaw to reflection by name.
 */
#include "game/boat/BoatSeat.h"

#include "platform/core/type_builder.h"

PLATFORM_REFLECT(BoatSeat) {
    t.field("isOccupied", &BoatSeat::isOccupied).field("Rotation", &BoatSeat::Rotation);
}
