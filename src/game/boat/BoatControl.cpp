/*
 * Matches the free-seat list to the seats' isOccupied flags once a frame, so boarding and landing
 * only set a flag and the list follows at the boat's next Update.
 */
#include "game/boat/BoatControl.h"

#include "game/boat/BoatSeat.h"
#include "platform/core/object_list.h"
#include "platform/core/type_builder.h"

PLATFORM_REFLECT(BoatControl) {
    t.field("BoatSeattingPosition", &BoatControl::BoatSeattingPosition)
        .field("aMan", &BoatControl::aMan)
        .field("Parant", &BoatControl::Parant).required()
        .field("DriverPosition", &BoatControl::DriverPosition).required();
}

BoatControl* BoatControl::instance = nullptr;

void BoatControl::Start() { instance = this; }

// The comparison keeps a boat that is destroyed late from clearing the pointer after another
// boat's Start has taken it.
void BoatControl::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void BoatControl::Update() { trackFreeSeats(); }

void BoatControl::trackFreeSeats() {
    if (!Parant) return;
    namespace list = platform::list;
    for (platform::Transform* seat : Parant->children()) {
        const BoatSeat* s = seat->gameObject().getComponent<BoatSeat>();
        if (!s) continue;  // not a seat
        // The contains test stops a seat that stays free from being listed again every frame.
        if (!s->isOccupied && !list::contains(BoatSeattingPosition, seat) && seat->gameObject().activeSelf())
            list::append(BoatSeattingPosition, seat);
        if (s->isOccupied && list::contains(BoatSeattingPosition, seat)) list::remove(BoatSeattingPosition, seat);
    }
}
