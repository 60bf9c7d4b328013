// The boat's free-seat list follows the seats' flags, one frame behind, in the order found free.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/boat/BoatControl.h"
#include "game/boat/BoatSeat.h"
#include "platform/core/engine.h"
#include "support/scene_rig.h"

using namespace platform;

namespace {

// A boat with four seats s0..s3 under its seat parent; `occupied` and `active` give each seat's
// flags at load.
json seatScene(const std::vector<bool>& occupied, const std::vector<bool>& active) {
    using namespace test_support::scene;
    json objects = json::array({object("boat", {component("BoatControl", {{"Parant", ref("seats")}})}).name("Boat").tag("Boat"),
                                object("seats").name("Seats").parent("boat")});
    for (size_t i = 0; i < occupied.size(); ++i)
        objects.push_back(object("s" + std::to_string(i), {component("BoatSeat", {{"isOccupied", bool(occupied[i])}})}, active[i])
                              .name("seat").parent("seats"));
    return sceneDoc(std::move(objects));
}

struct SeatRig : SceneRig {
    BoatControl* boat = &get<BoatControl>("boat");
    std::vector<GameObject*> seats;

    SeatRig(std::vector<bool> occupied, std::vector<bool> active) : SceneRig(seatScene(occupied, active)) {
        for (size_t i = 0; i < occupied.size(); ++i) seats.push_back(&obj("s" + std::to_string(i)));
    }

    BoatSeat& seat(int i) { return *seats[static_cast<size_t>(i)]->getComponent<BoatSeat>(); }
    // The free-seat list as seat ids.
    std::vector<std::string> freeSeats() const {
        std::vector<std::string> ids;
        for (Transform* t : boat->BoatSeattingPosition) ids.push_back(t->gameObject().id);
        return ids;
    }
};

using Ids = std::vector<std::string>;

}  // namespace

TEST(BoatControl, FirstFrameListsFreeActiveSeatsInChildOrder) {
    SeatRig rig({false, true, false, false}, {true, true, false, true});
    EXPECT_EQ(BoatControl::instance, nullptr) << "the slot is filled at the first frame, not at creation";
    rig.engine.runFrames(1);
    EXPECT_EQ(BoatControl::instance, rig.boat);
    EXPECT_EQ(rig.freeSeats(), (Ids{"s0", "s3"}));
}

// Boarding marks a seat taken: it leaves the list at the next frame. Landing frees seats: each is
// appended when found free, so the seat freed last is the next one boarding takes.
TEST(BoatControl, TakenSeatsLeaveAndFreedSeatsAppendOneFrameLater) {
    SeatRig rig({false, false, false, false}, {true, true, true, true});
    rig.engine.runFrames(1);
    ASSERT_EQ(rig.freeSeats(), (Ids{"s0", "s1", "s2", "s3"}));

    rig.seat(3).isOccupied = true;
    rig.seat(1).isOccupied = true;
    EXPECT_EQ(rig.freeSeats(), (Ids{"s0", "s1", "s2", "s3"})) << "unchanged until the next frame";
    rig.engine.runFrames(1);
    EXPECT_EQ(rig.freeSeats(), (Ids{"s0", "s2"}));

    rig.seat(3).isOccupied = false;
    rig.engine.runFrames(1);
    rig.seat(1).isOccupied = false;
    rig.engine.runFrames(1);
    EXPECT_EQ(rig.freeSeats(), (Ids{"s0", "s2", "s3", "s1"}));
    EXPECT_EQ(rig.boat->BoatSeattingPosition.back(), &rig.seats[1]->transform());

    // Freed in the same frame: found in child order.
    rig.seat(0).isOccupied = rig.seat(2).isOccupied = true;
    rig.engine.runFrames(1);
    rig.seat(2).isOccupied = rig.seat(0).isOccupied = false;
    rig.engine.runFrames(1);
    EXPECT_EQ(rig.freeSeats(), (Ids{"s3", "s1", "s0", "s2"}));
}

TEST(BoatControl, InactiveSeatsAreNotAddedButListedOnesStay) {
    SeatRig rig({false, false, false}, {true, false, true});
    rig.engine.runFrames(1);
    ASSERT_EQ(rig.freeSeats(), (Ids{"s0", "s2"}));

    rig.seats[0]->setActive(false);  // listed while active: stays
    rig.engine.runFrames(3);
    EXPECT_EQ(rig.freeSeats(), (Ids{"s0", "s2"}));

    rig.seats[1]->setActive(true);  // free and now active: appended
    rig.engine.runFrames(1);
    EXPECT_EQ(rig.freeSeats(), (Ids{"s0", "s2", "s1"}));

    // An inactive seat that is taken still leaves the list.
    rig.seat(0).isOccupied = true;
    rig.engine.runFrames(1);
    EXPECT_EQ(rig.freeSeats(), (Ids{"s2", "s1"}));
}
