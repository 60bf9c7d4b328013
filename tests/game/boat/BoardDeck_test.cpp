// Boarding at the port: the Board button, the hero's move to the helm, the squad seated one
// warrior every 0.2 s from the squad's end into the last free seat, and the joystick handed back.
#include <gtest/gtest.h>

#include <cmath>

#include "game/boat/boat_trip_rig.h"
#include "support/expect_vec.h"

using namespace boat_rig;
using test_support::expectNear;

namespace {

bool buttonShown(Rig& rig) { return rig.obj("boardButton").activeSelf(); }

// Waits for the port to show the Board button, then presses it. Returns the press time.
double pressBoard(Rig& rig) {
    EXPECT_TRUE(rig.runUntil([&] { return buttonShown(rig); }, 10)) << "the Board button never showed";
    rig.press("boardButton");
    rig.frame();
    return rig.time();
}

}  // namespace

TEST(BoardDeck, ButtonShowsWhileTheHeroStandsOnThePortWithTheBoatThere) {
    Rig rig;
    ASSERT_TRUE(rig.runUntil([&] { return buttonShown(rig); }, 10));

    // Walking through the port hides it; it comes back in the first frames after he stops.
    rig.stick(-0.7071f, -0.7071f);  // along -z, staying on the port's ground
    rig.frames(2);
    for (int i = 0; i < 15; ++i) {
        rig.frame();
        ASSERT_FALSE(buttonShown(rig)) << "walking, frame " << i;
        ASSERT_FALSE(rig.port().isPlayerOnPort);
    }
    rig.stick(0, 0);
    EXPECT_TRUE(rig.runUntil([&] { return buttonShown(rig); }, 3));

    // Pressed, and then aboard: hidden for good.
    rig.press("boardButton");
    rig.frame();
    EXPECT_FALSE(buttonShown(rig));
    rig.frames(120);
    ASSERT_TRUE(rig.pc().isPlayerOnBoat);
    EXPECT_FALSE(buttonShown(rig));
    EXPECT_FALSE(rig.port().isClicked);
}

// An empty squad: no transfer, the joystick comes back at once (no passengers, no followers), and
// boarding ends when the hero sits at the helm, lined up with the driver position.
TEST(BoardDeck, HeroAloneGoesToTheHelmAndTheStickSteersTheBoat) {
    Options o;
    o.boatYaw = 90;
    Rig rig(o);
    pressBoard(rig);
    EXPECT_FALSE(buttonShown(rig));
    EXPECT_TRUE(rig.port().isClicked);
    EXPECT_TRUE(rig.joystick().enabled()) << "nobody to seat: enabled again in the press frame";
    EXPECT_TRUE(rig.ai().enabled());
    EXPECT_EQ(rig.pc().endPosition, &rig.obj("driver").transform());
    EXPECT_EQ(rig.pc().Boat, &rig.obj("boat"));

    Vec3 driver = rig.obj("driver").transform().position();
    ASSERT_TRUE(rig.runUntil([&] { return rig.ai().isMoving; }, 3));
    rig.frames(20);
    EXPECT_FALSE(rig.walk().enabled()) << "the Board move switches the walk off";
    EXPECT_EQ(rig.get<Animator>("hero").getFloat("speed"), 1.0f);
    Vec3 toDriver = driver - rig.hero().transform().position();
    EXPECT_NEAR(deltaAngle(rig.hero().transform().eulerAngles().y, std::atan2(toDriver.x, toDriver.z) * 57.29578f), 0,
                0.5f)
        << "faces the helm while carried";

    ASSERT_TRUE(rig.runUntil([&] { return rig.pc().isPlayerOnBoat; }, 60));
    EXPECT_EQ(rig.hero().transform().parent(), &rig.obj("driver").transform());
    expectNear(rig.hero().transform().position(), driver, 1e-3f);
    EXPECT_TRUE(rig.steering().enabled());
    EXPECT_FALSE(rig.walk().enabled());
    EXPECT_TRUE(rig.ai().isReched);
    rig.frame();
    EXPECT_FALSE(rig.port().isClicked) << "boarding is over";

    rig.frames(20);  // the settle turn, on the local rotation
    expectNear(rig.hero().transform().localEulerAngles(), {0, 0, 0}, 0.05f);
    EXPECT_NEAR(deltaAngle(rig.hero().transform().eulerAngles().y, 90), 0, 0.05f) << "the boat's heading";
    EXPECT_TRUE(rig.ai().enabled()) << "stays on for the whole trip";
    EXPECT_EQ(rig.get<Animator>("hero").getFloat("speed"), 0.0f);

    // A new touch steers the boat, and the hero rides along at the helm.
    Vec3 boatBefore = rig.obj("boat").transform().position();
    rig.stick(1, -1);  // sails +x, away from the shore
    rig.frames(30);
    Vec3 boatAfter = rig.obj("boat").transform().position();
    EXPECT_GT(boatAfter.x - boatBefore.x, 1.0f);
    EXPECT_NEAR(boatAfter.y, 0.15f, 1e-5f);
    expectNear(rig.hero().transform().position(), rig.obj("driver").transform().position(), 1e-4f);
    EXPECT_EQ(rig.get<Animator>("hero").getFloat("speed"), 0.0f) << "written 0 every frame at the helm";
}

// Five in the squad, three seats: the last three board 0.2 s apart into the seats from the end of
// the free list; the other two go back to the waiting slot once the hero is aboard and no seat is
// left; the joystick comes back when the three are seated and the followers are three.
TEST(BoardDeck, FiveWarriorsThreeSeats) {
    Options o;
    o.squad = 5;
    o.seats = 3;
    Rig rig(o);
    rig.frames(5);
    const double pressed = pressBoard(rig);
    EXPECT_FALSE(rig.joystick().enabled());

    struct Transfer { std::string warrior, seat; double after; };
    std::vector<Transfer> transfers;
    double joystickBack = -1;
    size_t seen = 0;
    while (rig.time() - pressed < 4.0) {
        rig.frame();
        const std::vector<GameObject*>& passengers = rig.boat().aMan;
        for (; seen < passengers.size(); ++seen) {
            auto* m = passengers[seen]->getComponent<aMemberMoveOnBoat>();
            transfers.push_back({passengers[seen]->id, m->endPosition->gameObject().id, rig.time() - pressed});
        }
        if (joystickBack < 0 && rig.joystick().enabled()) joystickBack = rig.time() - pressed;
    }

    ASSERT_EQ(transfers.size(), 3u);
    const char* order[][2] = {{"w4", "s2"}, {"w3", "s1"}, {"w2", "s0"}};
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(transfers[k].warrior, order[k][0]);
        EXPECT_EQ(transfers[k].seat, order[k][1]);
        // A float countdown from 0.2 s: 12 or 13 frames at 60 per second.
        double gap = transfers[k].after - (k ? transfers[k - 1].after : 0.0);
        EXPECT_GE(gap, 0.2 - 1.0 / 60 - 1e-6);
        EXPECT_LE(gap, 0.2 + 1.0 / 60 + 1e-6);
    }

    // The two left over wait at the same free slot, no longer following.
    EXPECT_TRUE(rig.pc().aMan.empty());
    EXPECT_EQ(rig.ids(rig.pc().aManWithPlayer), (std::vector<std::string>{"w2", "w3", "w4"}));
    for (int i : {0, 1}) {
        auto& m = rig.get<aMemberMove>(warriorId(i));
        EXPECT_FALSE(m.followingPlayer);
        EXPECT_EQ(m.DestinationToMove, &rig.obj("slot").transform());
        EXPECT_EQ(rig.warrior(i).transform().parent(), nullptr);
    }

    // Back when the last seat move (1.5 s) ends.
    EXPECT_NEAR(joystickBack - transfers.back().after, 1.5, 1.5 / 60);
    EXPECT_FALSE(rig.port().isClicked);

    // Seated: on the boat, at the seat, turned to the seat's facing relative to the boat.
    for (int i : {2, 3, 4}) {
        SCOPED_TRACE(warriorId(i));
        GameObject& w = rig.warrior(i);
        auto& m = *w.getComponent<aMemberMoveOnBoat>();
        EXPECT_EQ(w.transform().parent(), &rig.obj("boat").transform());
        expectNear(w.transform().position(), m.endPosition->position(), 1e-3f);
        EXPECT_NEAR(deltaAngle(w.transform().localEulerAngles().y, m.endPosition->gameObject().getComponent<BoatSeat>()->Rotation),
                    0, 0.05f);
        EXPECT_TRUE(m.isReachedDestination);
        EXPECT_EQ(m.s, 0.0f);
        EXPECT_EQ(w.getComponent<Animator>()->getFloat("speed"), 0.0f);
        EXPECT_FALSE(w.getComponent<NavMeshAgent>()->enabled());
        EXPECT_TRUE(w.getComponent<NavMeshAgent>()->isStopped);
        EXPECT_FALSE(w.getComponent<aMemberMove>()->enabled());
        EXPECT_TRUE(m.endPosition->gameObject().getComponent<BoatSeat>()->isOccupied);
    }
    EXPECT_TRUE(rig.boat().BoatSeattingPosition.empty());
}

// A seat move runs 1.5 s with "speed" 1, the warrior facing his seat; warriors who sat on an
// earlier trip count as seated at once, so the joystick comes back while they are still walking.
TEST(BoardDeck, WarriorsSeatedOnAnEarlierTripCountAsSeatedAtOnce) {
    for (bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "seated before" : "first trip");
        Options o;
        o.squad = 2;
        Rig rig(o);
        for (int i = 0; i < 2; ++i) rig.get<aMemberMoveOnBoat>(warriorId(i)).isReachedDestination = earlier;
        const double pressed = pressBoard(rig);
        ASSERT_TRUE(rig.runUntil([&] { return rig.boat().aMan.size() == 2; }, 40));

        auto& w0 = rig.get<aMemberMoveOnBoat>("w0");
        EXPECT_EQ(w0.s, 1.0f);
        rig.frame();
        EXPECT_EQ(rig.get<Animator>("w0").getFloat("speed"), 1.0f);
        Vec3 seat = w0.endPosition->position(), at = rig.warrior(0).transform().position();
        EXPECT_NEAR(deltaAngle(rig.warrior(0).transform().eulerAngles().y,
                               std::atan2(seat.x - at.x, seat.z - at.z) * 57.29578f),
                    0, 1.0f);
        EXPECT_EQ(rig.joystick().enabled(), earlier);

        ASSERT_TRUE(rig.runUntil([&] { return rig.joystick().enabled(); }, 200));
        EXPECT_NEAR(rig.time() - pressed, earlier ? 0.4 + 1.0 / 60 : 0.4 + 1.5, 3.0 / 60);
    }
}

// The button can stay up after the boat has left the port while the hero stands there; a press
// then hides it and starts nothing.
TEST(BoardDeck, BoardPressWithNoBoatRecordedOnlyHidesTheButton) {
    Rig rig;
    ASSERT_TRUE(rig.runUntil([&] { return buttonShown(rig); }, 10));
    rig.obj("boat").transform().setPosition({5, 0.15f, 12});
    ASSERT_TRUE(rig.runUntil([&] { return !rig.port().isBoatAtPort && rig.port().isPlayerOnPort; }, 10));
    rig.frames(3);
    ASSERT_TRUE(buttonShown(rig));
    ASSERT_EQ(rig.port().Boat, nullptr);

    Vec3 heroAt = rig.hero().transform().position();
    rig.press("boardButton");
    rig.frames(90);
    EXPECT_FALSE(buttonShown(rig));
    EXPECT_FALSE(rig.port().isClicked);
    EXPECT_TRUE(rig.joystick().enabled());
    EXPECT_FALSE(rig.ai().enabled());
    EXPECT_EQ(rig.pc().endPosition, nullptr);
    EXPECT_NEAR(distance(rig.hero().transform().position(), heroAt), 0, 0.05f);
}

// Five in the squad, three seats and the only waiting slot taken: the boarding still ends once the
// boat is full. The two left over wait at the port as waiting warriors, no longer following; the
// stick comes back when the three are seated and the port offers Land. Once the slot frees they
// are sent to it, one warrior a slot.
TEST(BoardDeck, FullBoatWithNoFreeSlotLeavesTheRestWaitingAtThePort) {
    Options o;
    o.squad = 5;
    o.seats = 3;
    o.slotTaken = true;
    Rig rig(o);
    rig.frames(5);
    ASSERT_TRUE(rig.wm().Position.empty());
    pressBoard(rig);
    rig.frames(4 * 60);

    EXPECT_EQ(rig.ids(rig.boat().aMan), (std::vector<std::string>{"w4", "w3", "w2"}));
    EXPECT_TRUE(rig.pc().aMan.empty());
    EXPECT_EQ(rig.ids(rig.pc().aManWithPlayer), (std::vector<std::string>{"w2", "w3", "w4"}));
    EXPECT_FALSE(rig.port().isClicked) << "boarding is over";
    EXPECT_TRUE(rig.joystick().enabled());
    EXPECT_TRUE(rig.obj("portLandButton").activeSelf()) << "Land is offered";
    EXPECT_EQ(rig.ids(rig.wm().ActiveArmyMembers), (std::vector<std::string>{"w0", "w1"}));
    for (int i : {0, 1}) {
        SCOPED_TRACE(warriorId(i));
        auto& m = rig.get<aMemberMove>(warriorId(i));
        EXPECT_FALSE(m.followingPlayer);
        EXPECT_EQ(m.DestinationToMove, &rig.obj("port").transform());
        EXPECT_TRUE(rig.warrior(i).getComponent<NavMeshAgent>()->isOnNavMesh()) << "on the shore";
        EXPECT_LT(rig.warrior(i).transform().position().x, -4.0f);
    }

    // One slot frees: the first of them takes it, the other waits on.
    rig.get<waitingArea>("slot").isOccupied = false;
    rig.frames(3);
    EXPECT_TRUE(rig.get<waitingArea>("slot").isOccupied);
    EXPECT_EQ(rig.get<aMemberMove>("w0").DestinationToMove, &rig.obj("slot").transform());
    EXPECT_EQ(rig.get<aMemberMove>("w0").stoppingDistance, 0.0f);
    EXPECT_EQ(rig.get<aMemberMove>("w1").DestinationToMove, &rig.obj("port").transform());
}
