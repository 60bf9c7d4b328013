// The follow plate: the Follow button shows while the hero stands still on the plate, unless the
// army is at war with nobody waiting. The hero walks under the real stick and controller.
#include <gtest/gtest.h>

#include "game/army/followPlayer.h"
#include "home_fixture.h"
#include "platform/physics/collider.h"

using namespace platform;
using home_fixture::HomeRig;
using test_support::stickInput;

namespace {
// A rig without spawning; the hero starts 4 units before the plate on the stick's (1, 0) line,
// which walks him along (1, 0, 1) / sqrt(2).
HomeRig plateRig() { return HomeRig({.pool = 1, .slots = 0, .heroAt = {-10, 1.1f, -4}, .plateAt = -6}); }

bool buttonShown(HomeRig& rig) { return rig.obj("followButton").activeSelf(); }

// Frames on which the button was shown while the stick was held at (h, v) for `seconds`.
int shownWhileWalking(HomeRig& rig, float h, float v, float seconds) {
    int shown = 0;
    for (int i = 0, n = static_cast<int>(seconds * 60); i < n; ++i) {
        rig.frame(stickInput(h, v));
        shown += buttonShown(rig);
    }
    return shown;
}
}  // namespace

TEST(FollowPlate, ShowsOnlyOnceTheHeroStopsOnThePlate) {
    HomeRig rig = plateRig();
    const followPlayer& plate = rig.get<followPlayer>("plate");
    EXPECT_EQ(shownWhileWalking(rig, 1, 0, 1.5f), 0) << "walking across never shows it";
    EXPECT_GT(rig.obj("hero").transform().position().x, -4.5f) << "he did cross the plate";

    shownWhileWalking(rig, -1, 0, 0.55f);  // back onto the plate, still walking
    EXPECT_FALSE(buttonShown(rig));
    // Stick released: a frame may see no physics step, and a stay report sees the direction the
    // previous frame left, so allow a few frames.
    rig.run(4.0f / 60);
    EXPECT_TRUE(plate.isPlayerOnPlate);
    EXPECT_TRUE(buttonShown(rig));

    for (int i = 0; i < 4; ++i) rig.frame(stickInput(0, 1));  // moving the stick again hides it
    EXPECT_FALSE(plate.isPlayerOnPlate);
    EXPECT_FALSE(buttonShown(rig));
}

// The button table for the hero standing still on the plate.
TEST(FollowPlate, ButtonTableForTheHeroStandingOnThePlate) {
    struct Row { bool waiting, war, shown; };
    for (Row r : {Row{true, false, true}, Row{true, true, true}, Row{false, false, true}, Row{false, true, false}}) {
        SCOPED_TRACE(testing::Message() << "waiting " << r.waiting << ", war " << r.war);
        HomeRig rig({.pool = 1, .slots = 0, .heroAt = {-6, 1.1f, 0}});
        rig.frame();
        WarriorManager& wm = rig.wm();
        if (r.waiting) wm.ActiveArmyMembers.push_back(&rig.obj("spawnPoint"));
        wm.isArmyOnWar = r.war;
        rig.run(0.1f);
        EXPECT_EQ(buttonShown(rig), r.shown);
        // Off the plate it is hidden whatever the lists say.
        rig.obj("hero").transform().setPosition({6, 1.1f, 6});
        rig.run(0.1f);
        EXPECT_FALSE(buttonShown(rig));
    }
}

// Leaving needs no tag: any body's exit clears the flag. Within a physics step exits are reported
// before stays, so a hero standing on the plate re-asserts it in the same step and the button
// stays up while a warrior walks off.
TEST(FollowPlate, AnyBodyLeavingClearsTheFlagUntilTheHerosNextStay) {
    HomeRig rig({.pool = 1, .slots = 0, .heroAt = {-6, 1.1f, 0}});
    rig.frame();
    GameObject& w1 = rig.obj("w1");
    rig.wm().ArmyMembers.clear();  // out of the pool, so that it stays active
    w1.transform().setPosition({-6.5f, 0, 0.8f});
    w1.setActive(true);
    rig.run(0.3f);
    ASSERT_TRUE(buttonShown(rig));
    followPlayer& plate = rig.get<followPlayer>("plate");
    plate.OnTriggerExit(*w1.getComponent<Collider>());
    EXPECT_FALSE(plate.isPlayerOnPlate);

    rig.get<NavMeshAgent>("w1").stoppingDistance = 0;
    rig.obj("spawnPoint").transform().setPosition({-6.5f, 0, 12});
    rig.move("w1").DestinationToMove = &rig.obj("spawnPoint").transform();
    for (int i = 0; i < 120; ++i) {
        rig.frame();
        ASSERT_TRUE(buttonShown(rig)) << "frame " << i;
    }
    EXPECT_GT(rig.flatDistance("w1", "plate"), 3.0f) << "the warrior did walk off";
}
