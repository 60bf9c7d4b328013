// The hero's scripted moves on the home island: a move to a spot ashore as the landing and the
// retreat request it, and a request made while a move runs.
#include <gtest/gtest.h>

#include "game/boat/boat_trip_rig.h"
#include "support/expect_vec.h"

using namespace boat_rig;
using test_support::expectNear;

namespace {

enum class Request { Land, Retreat };

// The requester's steps for a move that ends on land (the landing's and the retreat's).
void requestMoveAshore(Rig& rig, Request kind, Transform& target) {
    movePlayerAi& ai = rig.ai();
    rig.pc().endPosition = &target;
    if (kind == Request::Retreat) {
        ai.setEnabled(true);
        rig.walk().setEnabled(false);
        ai.isReched = false;
        ai.isDeboard = true;
    } else {
        ai.isReched = false;
        ai.isDeboard = true;
        ai.setEnabled(true);
    }
}

}  // namespace

// Landing: the walk stays on but the stick is ignored while carried, and the stick moves him from
// the frame after arrival. Retreat: the walk is off until the settle turn ends 0.3 s after arrival.
// Both end with the component off and the boat flags cleared, also when they were already clear.
TEST(movePlayerAi, MovesAshoreHandBackTheStick) {
    for (Request kind : {Request::Land, Request::Retreat}) {
        const bool land = kind == Request::Land;
        SCOPED_TRACE(land ? "land" : "retreat");
        Rig rig;
        rig.frames(5);
        rig.pc().isPlayerOnBoat = rig.pc().isPlayerLeftBoat = land;
        Transform& camp = rig.obj("camp").transform();
        requestMoveAshore(rig, kind, camp);
        rig.stick(1, 0);  // held throughout

        ASSERT_TRUE(rig.runUntil([&] { return rig.ai().isMoving; }, 2)) << "taken up in the first frame";
        int frames = 0;
        while (rig.ai().isMoving && frames++ < 120) {
            rig.frame();
            if (!rig.ai().isMoving) break;
            ASSERT_FALSE(rig.walk().isMove) << "frame " << frames;
            ASSERT_EQ(rig.walk().enabled(), land);
            ASSERT_EQ(rig.get<Animator>("hero").getFloat("speed"), 1.0f);
            Vec3 to = camp.position() - rig.hero().transform().position();
            ASSERT_NEAR(deltaAngle(rig.hero().transform().eulerAngles().y, std::atan2(to.x, to.z) * 57.29578f), 0, 0.5f);
        }
        EXPECT_NEAR(frames, 60, 1) << "one second";
        Vec3 arrived = rig.hero().transform().position();
        EXPECT_NEAR(arrived.x, camp.position().x, 1e-3f);
        EXPECT_NEAR(arrived.z, camp.position().z, 1e-3f);
        EXPECT_TRUE(rig.ai().isReched);
        EXPECT_EQ(rig.hero().transform().parent(), nullptr);

        rig.frames(5);
        float walked = distance(rig.hero().transform().position(), arrived);
        if (land) EXPECT_GT(walked, 0.3f) << "walking again from the frame after arrival";
        else EXPECT_LT(walked, 0.05f) << "still off during the settle turn";
        EXPECT_EQ(rig.get<Animator>("hero").getFloat("speed"), 0.0f);

        rig.stick(0, 0);
        rig.frames(15);
        EXPECT_FALSE(rig.ai().enabled());
        EXPECT_TRUE(rig.walk().enabled());
        EXPECT_FALSE(rig.pc().isPlayerOnBoat);
        EXPECT_FALSE(rig.pc().isPlayerLeftBoat);
        EXPECT_FALSE(rig.ai().isDeboard);
        EXPECT_NEAR(deltaAngle(rig.hero().transform().eulerAngles().y, 0), 0, 0.05f) << "settled to world yaw 0";
        Vec3 settled = rig.hero().transform().position();
        rig.stick(1, 0);
        rig.frames(10);
        EXPECT_GT(distance(rig.hero().transform().position(), settled), 0.5f) << "the stick moves him";
    }
}

// A second request while the first move runs is absorbed: the hero arrives at the first target,
// isReched is set by that arrival, and no second move starts.
TEST(movePlayerAi, RequestDuringARunningMoveIsAbsorbed) {
    Rig rig;
    rig.frames(5);
    requestMoveAshore(rig, Request::Retreat, rig.obj("camp").transform());
    rig.frames(30);
    ASSERT_TRUE(rig.ai().isMoving);
    requestMoveAshore(rig, Request::Retreat, rig.obj("slot").transform());
    ASSERT_TRUE(rig.runUntil([&] { return !rig.ai().isMoving; }, 60));
    EXPECT_TRUE(rig.ai().isReched);
    Vec3 at = rig.hero().transform().position();
    EXPECT_NEAR(at.x, campAt.x, 1e-3f);
    EXPECT_NEAR(at.z, campAt.z, 1e-3f);
    rig.frames(120);
    EXPECT_FALSE(rig.ai().isMoving);
    EXPECT_NEAR(distance(rig.hero().transform().position(), at), 0, 0.05f) << "no second move";
}

// No target: nothing starts, and the enabled component keeps the walk listening.
TEST(movePlayerAi, WithoutATargetNoMoveStarts) {
    Rig rig;
    rig.frames(5);
    rig.pc().endPosition = nullptr;
    rig.ai().isReched = false;
    rig.ai().setEnabled(true);
    Vec3 at = rig.hero().transform().position();
    rig.frames(30);
    EXPECT_FALSE(rig.ai().isMoving);
    EXPECT_TRUE(rig.walk().isMove);
    EXPECT_EQ(rig.get<Animator>("hero").getFloat("speed"), 0.0f);
    EXPECT_NEAR(distance(rig.hero().transform().position(), at), 0, 0.05f);
}
