// A whole crossing on the fixture: board at the port, sail across until the enemy shore (which the
// boat cannot climb) stops it at the deck, and land the squad onto the island's mesh.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/boat/boat_trip_rig.h"
#include "support/expect_vec.h"

using namespace boat_rig;
using test_support::expectNear;

TEST(BoatTrip, BoardSailAcrossAndLandTheSquad) {
    Options o;
    o.squad = 3;
    Rig rig(o);
    ASSERT_TRUE(rig.runUntil([&] { return rig.obj("boardButton").activeSelf(); }, 10));
    rig.press("boardButton");
    ASSERT_TRUE(rig.runUntil([&] { return rig.pc().isPlayerOnBoat && rig.joystick().enabled(); }, 300));
    ASSERT_EQ(rig.boat().aMan.size(), 3u);

    // Sail +x until the enemy island's shore stops the boat.
    rig.stick(1, -1);
    float lastX = rig.obj("boat").transform().position().x;
    int still = 0;
    for (int i = 0; i < 600 && still < 10; ++i) {
        rig.frame();
        Vec3 b = rig.obj("boat").transform().position();
        ASSERT_NEAR(b.y, 0.15f, 1e-5f) << "on the water";
        still = b.x - lastX < 1e-3f ? still + 1 : 0;
        lastX = b.x;
        // Everyone rides along in place.
        expectNear(rig.hero().transform().position(), rig.obj("driver").transform().position(), 1e-3f);
        for (int w = 0; w < 3; ++w)
            expectNear(rig.warrior(w).transform().position(),
                       rig.get<aMemberMoveOnBoat>(warriorId(w)).endPosition->position(), 1e-3f);
    }
    ASSERT_EQ(still, 10) << "the boat never stopped";
    EXPECT_GT(lastX, 12.5f);
    EXPECT_LT(lastX, 14.0f) << "stopped by the shore at x = 15, hull radius 1";
    EXPECT_FALSE(rig.obj("landButton").activeSelf()) << "still steering";

    rig.stick(0, 0);
    ASSERT_TRUE(rig.runUntil([&] { return rig.obj("landButton").activeSelf(); }, 60));
    rig.press("landButton");
    ASSERT_TRUE(rig.runUntil([&] { return !rig.deck().isClicked; }, 300));
    rig.frames(180);
    EXPECT_EQ(rig.pc().aMan.size(), 3u);
    EXPECT_EQ(rig.pc().aManWithPlayer.size(), 3u);
    EXPECT_EQ(rig.boat().BoatSeattingPosition.size(), 4u);
    Vec3 h = rig.hero().transform().position();
    for (int w = 0; w < 3; ++w) {
        SCOPED_TRACE(warriorId(w));
        Vec3 p = rig.warrior(w).transform().position();
        EXPECT_TRUE(rig.get<NavMeshAgent>(warriorId(w)).isOnNavMesh());
        EXPECT_GT(p.x, 15.0f);
        EXPECT_LE(distance(Vec3{p.x, 0, p.z}, Vec3{h.x, 0, h.z}), keepAway + 1.5f);
    }
    rig.stick(1, 0);
    rig.frames(30);
    EXPECT_GT(distance(rig.hero().transform().position(), h), 2.0f) << "the joystick walks the hero again";
}

// Warriors who sat on an earlier trip count as seated at once, so the stick may sail the boat
// off while the last of them still walk to their seats. They walk the moving deck: in the boat's
// frame each one only ever comes nearer his seat, and once there he stays on it.
TEST(BoatTrip, PassengersWalkToTheirSeatsAndStayThereWhileTheBoatSails) {
    Options o;
    o.squad = 3;
    Rig rig(o);
    for (int w = 0; w < 3; ++w) rig.get<aMemberMoveOnBoat>(warriorId(w)).isReachedDestination = true;
    ASSERT_TRUE(rig.runUntil([&] { return rig.obj("boardButton").activeSelf(); }, 10));
    rig.press("boardButton");
    ASSERT_TRUE(rig.runUntil([&] { return rig.steering().enabled() && rig.joystick().enabled(); }, 120));
    ASSERT_EQ(rig.boat().aMan.size(), 3u);

    const Transform& boat = rig.obj("boat").transform();
    auto offSeat = [&](int w) {
        const Vec3 seat = rig.get<aMemberMoveOnBoat>(warriorId(w)).endPosition->position();
        return distance(boat.inverseTransformPoint(rig.warrior(w).transform().position()), boat.inverseTransformPoint(seat));
    };
    float last[3];
    for (int w = 0; w < 3; ++w) last[w] = offSeat(w);
    rig.stick(1, -1);  // +x, towards the enemy island
    const Vec3 from = boat.position();
    float sailedWhileWalking = 0, worstDrift = 0, worstSeated = 0;
    for (int i = 0; i < 150; ++i) {
        rig.frame();
        bool walking = false;
        for (int w = 0; w < 3; ++w) {
            ASSERT_EQ(rig.warrior(w).transform().parent(), &boat) << warriorId(w);
            const float d = offSeat(w);
            worstDrift = std::max(worstDrift, d - last[w]);
            if (rig.get<aMemberMoveOnBoat>(warriorId(w)).s == 0) worstSeated = std::max(worstSeated, d);
            else walking = true;
            last[w] = d;
        }
        if (walking) sailedWhileWalking = distance(boat.position(), from);
    }
    EXPECT_LT(worstDrift, 1e-3f) << "a walker drifted away from his seat";
    EXPECT_LT(worstSeated, 0.02f) << "seated off his seat";
    EXPECT_GT(sailedWhileWalking, 3.0f) << "the boat sailed on while they walked";
    for (int w = 0; w < 3; ++w) EXPECT_EQ(rig.get<aMemberMoveOnBoat>(warriorId(w)).s, 0.0f) << "all seated";
}
