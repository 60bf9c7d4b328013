// The warrior pool: timed spawning into the free waiting slots, the Follow hand-over and the war
// flag, on a small home island with real Detour agents.
#include <gtest/gtest.h>

#include "game/guidance/TutorialManager.h"
#include "home_fixture.h"
#include "platform/core/object_list.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/render/renderer.h"
#include "platform/ui/widgets.h"
#include "game/player/playerHealthControl.h"

using namespace platform;
using home_fixture::HomeRig;

namespace {
// The frame (counted from 1) on which each warrior joined ActiveArmyMembers.
std::vector<int> spawnFrames(HomeRig& rig, int frames) {
    std::vector<int> out;
    size_t seen = rig.wm().ActiveArmyMembers.size();
    for (int f = 1; f <= frames; ++f) {
        rig.frame();
        for (; seen < rig.wm().ActiveArmyMembers.size(); ++seen) out.push_back(f);
    }
    return out;
}
}  // namespace

// 1 s after the start, then every floatWaitTimer, in pool order to the slots in list order, until
// no slot is free; each leaves with full health and walks to its slot.
TEST(WarriorPool, FirstSpawnWaitsOneSecondThenEveryPeriodUntilTheSlotsAreFull) {
    HomeRig rig({.pool = 5, .slots = 3, .period = 2});
    std::vector<int> at = spawnFrames(rig, 60 * 9);
    ASSERT_EQ(at.size(), 3u) << "three slots, three warriors";
    // The slots list themselves in the first frame, so the countdown runs from the second: 60 frames.
    EXPECT_NEAR(at[0], 61, 1);
    EXPECT_NEAR(at[1] - at[0], 120, 1);
    EXPECT_NEAR(at[2] - at[1], 120, 1);
    EXPECT_EQ(rig.sounds("WSpwan"), 3);

    WarriorManager& wm = rig.wm();
    EXPECT_EQ(rig.ids(wm.ActiveArmyMembers), (std::vector<std::string>{"w1", "w2", "w3"}));
    EXPECT_EQ(rig.ids(wm.ArmyMembers), (std::vector<std::string>{"w4", "w5"}));
    EXPECT_TRUE(wm.Position.empty());
    for (int i = 1; i <= 3; ++i) {
        const std::string w = "w" + std::to_string(i), s = "s" + std::to_string(i);
        SCOPED_TRACE(w);
        EXPECT_TRUE(rig.obj(w).activeSelf());
        EXPECT_EQ(rig.move(w).DestinationToMove, &rig.obj(s).transform());
        EXPECT_EQ(rig.move(w).stoppingDistance, 0.0f);
        EXPECT_TRUE(rig.get<waitingArea>(s).isOccupied);
        EXPECT_EQ(rig.get<playerHealthControl>(w).health.HP, 100.0f) << "refilled at spawn";
        EXPECT_LE(rig.flatDistance(w, s), 1.0f) << "walked to its slot";
    }
    // No free slot: the countdown holds at its fresh value and the ring keeps its look.
    const float held = rig.spawner().currrentTimer;
    rig.run(3);
    EXPECT_EQ(rig.spawner().currrentTimer, held);
    EXPECT_EQ(wm.ActiveArmyMembers.size(), 3u);
}

// The ring shows the countdown as its fill and turns its face against the camera's view.
TEST(WarriorPool, TimerRingFillsWithTheCountdownAndFacesTheCamera) {
    HomeRig rig({.pool = 2, .slots = 2, .period = 2});
    rig.run(1.5f);  // into the second countdown
    const armyMemberSpwanner& sp = rig.spawner();
    EXPECT_GT(sp.currrentTimer, 1.0f);
    EXPECT_LT(sp.currrentTimer, 2.0f);
    EXPECT_FLOAT_EQ(rig.get<Image>("ringFill").fillAmount, sp.currrentTimer / 2);
    EXPECT_TRUE(rig.obj("ring").activeSelf());
    Vec3 face = rig.obj("ring").transform().forward(), view = rig.obj("camera").transform().forward();
    EXPECT_NEAR(dot(face, view), -1.0f, 1e-4f);
}

// Spawning needs a pool member and a free slot; without either the countdown does not run.
TEST(WarriorPool, EmptyPoolOrNoFreeSlotHoldsTheCountdown) {
    struct Case { const char* name; int pool, slots; };
    for (Case c : {Case{"empty pool", 0, 2}, Case{"no slot", 2, 0}}) {
        SCOPED_TRACE(c.name);
        HomeRig rig({.pool = c.pool, .slots = c.slots});
        rig.run(3);
        EXPECT_EQ(rig.spawner().currrentTimer, 1.0f);
        EXPECT_TRUE(rig.wm().ActiveArmyMembers.empty());
        EXPECT_EQ(rig.sounds("WSpwan"), 0);
    }
}

TEST(WarriorPool, ActivePoolMemberIsDeactivatedInTheSameFrame) {
    HomeRig rig({.pool = 2, .slots = 0});
    rig.frame();
    rig.obj("w2").setActive(true);
    rig.frame();
    EXPECT_FALSE(rig.obj("w2").activeSelf());
}

// Follow on the plate hands every waiting warrior to the squad in one frame, in spawn order; the
// slots are freed, the army is at war and spawning pauses with the ring hidden.
TEST(WarriorPool, FollowHandsEveryWaitingWarriorToTheSquadInSpawnOrder) {
    HomeRig rig({.pool = 4, .slots = 2, .period = 1, .heroAt = {-6, 1.1f, 0}, .guidance = true});
    rig.run(2.2f);
    ASSERT_EQ(rig.wm().ActiveArmyMembers.size(), 2u);
    ASSERT_TRUE(rig.obj("followButton").activeSelf());

    rig.press("followButton");
    WarriorManager& wm = rig.wm();
    EXPECT_EQ(rig.ids(rig.hero().aMan), (std::vector<std::string>{"w1", "w2"}));
    EXPECT_TRUE(wm.ActiveArmyMembers.empty());
    EXPECT_TRUE(wm.isArmyOnWar);
    EXPECT_FALSE(wm.followPlayerStart);
    const TutorialManager& guide = rig.get<TutorialManager>("guide");
    EXPECT_TRUE(guide.calledOnce);
    EXPECT_FALSE(guide.win);
    for (const char* w : {"w1", "w2"}) {
        SCOPED_TRACE(w);
        EXPECT_TRUE(rig.move(w).followingPlayer);
        EXPECT_EQ(rig.move(w).DestinationToMove, &rig.obj("hero").transform());
        EXPECT_EQ(rig.move(w).stoppingDistance, 2.0f);
        EXPECT_EQ(rig.get<NavMeshAgent>(w).stoppingDistance, 2.0f);
    }
    EXPECT_FALSE(rig.get<waitingArea>("s1").isOccupied);
    EXPECT_FALSE(rig.get<waitingArea>("s2").isOccupied);

    rig.run(4);
    EXPECT_EQ(rig.ids(wm.ArmyMembers), (std::vector<std::string>{"w3", "w4"})) << "spawning paused";
    EXPECT_FALSE(rig.obj("ring").activeSelf());
    EXPECT_FALSE(rig.obj("followButton").activeSelf()) << "at war with nobody waiting";
    EXPECT_EQ(rig.wm().Position.size(), 2u);
    for (const char* w : {"w1", "w2"}) EXPECT_LE(rig.flatDistance(w, "hero"), 3.5f) << w << " follows";
}

// A warrior already in the squad stays waiting; the hand-over is then never finished.
TEST(WarriorPool, WarriorAlreadyInTheSquadStaysWaitingAndHoldsOffTheWarFlag) {
    HomeRig rig({.pool = 2, .slots = 2, .period = 1});
    rig.run(2.2f);
    WarriorManager& wm = rig.wm();
    ASSERT_EQ(wm.ActiveArmyMembers.size(), 2u);
    rig.hero().aMan.push_back(&rig.obj("w2"));
    wm.SetPlayerPosition();
    rig.run(0.5f);
    EXPECT_EQ(rig.ids(wm.ActiveArmyMembers), (std::vector<std::string>{"w2"}));
    EXPECT_EQ(rig.ids(rig.hero().aMan), (std::vector<std::string>{"w2", "w1"}));
    EXPECT_TRUE(wm.followPlayerStart);
    EXPECT_FALSE(wm.isArmyOnWar);
}

// Follow with nobody waiting (and no squad) sets the war flag at once: the button hides and spawning
// pauses. Only the hero having had followers and losing them all clears it here.
TEST(WarriorPool, FollowWithNobodyWaitingGoesToWarUntilTheFollowersAreGone) {
    HomeRig rig({.pool = 3, .slots = 2, .period = 1, .heroAt = {-6, 1.1f, 0}});
    rig.run(0.5f);
    ASSERT_TRUE(rig.obj("followButton").activeSelf()) << "nobody waits, no war: shown";
    rig.press("followButton");
    WarriorManager& wm = rig.wm();
    EXPECT_TRUE(wm.isArmyOnWar);
    EXPECT_FALSE(wm.amwp);
    rig.frame();
    EXPECT_FALSE(rig.obj("followButton").activeSelf());
    rig.run(3);
    EXPECT_TRUE(wm.isArmyOnWar) << "no followers since: the flag stays";
    EXPECT_EQ(wm.ArmyMembers.size(), 3u);
    EXPECT_FALSE(rig.obj("ring").activeSelf());

    // A follower arrives (a warrior back from a fight, say) and later leaves: the flag clears.
    GameObject& w1 = rig.obj("w1");
    list::remove(wm.ArmyMembers, &w1);
    w1.setActive(true);
    rig.move("w1").followingPlayer = true;
    rig.hero().aMan.push_back(&w1);
    rig.run(0.1f);
    EXPECT_TRUE(wm.amwp);
    EXPECT_TRUE(wm.isArmyOnWar);
    rig.move("w1").followingPlayer = false;
    list::remove(rig.hero().aMan, &w1);
    rig.run(0.1f);
    EXPECT_FALSE(wm.isArmyOnWar);
    EXPECT_FALSE(wm.amwp);
    rig.run(1.1f);
    EXPECT_EQ(wm.ActiveArmyMembers.size(), 1u) << "spawning resumed";
}
