// Unlock points: the drain of the balance into the price while the hero has stood still inside,
// the saves when a body leaves, the opening with its cue and saves, and prices across a reload.
#include <gtest/gtest.h>

#include "game/army/waitingAreaUnlockPoint.h"
#include "home_fixture.h"
#include "platform/core/object_list.h"
#include "platform/physics/collider.h"
#include "platform/storage/preferences.h"
#include "platform/ui/widgets.h"
#include "game/progress/SaveManager.h"

using namespace platform;
using home_fixture::HomeRig;
using test_support::stickInput;

namespace {
constexpr float kDt = 1.0f / 60.0f;  // frame time

// The unlock point at (8, 0, 0) with a 4 x 4 volume; price 15 from the fresh save file.
home_fixture::Options unlockAt(std::vector<float> heroAt, float coins, float coinSpeed = 10) {
    return {.pool = 1, .slots = 0, .heroAt = heroAt, .unlockPoint = true, .coinSpeed = coinSpeed, .coins = coins};
}

// What the storage directory holds: the save file's first price and the stored balance.
struct Stored {
    int price;
    float coins;
};
Stored stored(HomeRig& rig) {
    Preferences prefs(rig.dataDir() + "/prefs.json", rig.engine.log());
    return {SaveManager::Load("/save.dat").WaitingArea1, prefs.getFloat("coin", -1)};
}
}  // namespace

TEST(UnlockPoint, WalkingThroughDrainsNothing) {
    HomeRig rig(unlockAt({4, 1.1f, -4}, 50));
    rig.frame();
    int frames = 0;
    bool inside = false;
    for (; frames < 90; ++frames) {
        rig.frame(stickInput(1, 0));
        inside |= distance(rig.obj("hero").transform().position(), {8, 1.1f, 0}) < 1.0f;
    }
    ASSERT_TRUE(inside) << "the walk crosses the volume";
    const auto& point = rig.get<waitingAreaUnlockPoint>("unlock");
    EXPECT_EQ(point.coinNeedToUnlock, 15.0f);
    EXPECT_EQ(rig.gm().maxCoin, 50.0f);
    EXPECT_FALSE(point.isPlayerNear);
}

// Standing still inside drains coinSpeed coins per second from the balance into the price; the
// point opens on the frame after the price reaches 0.1 or less, with its cue and both saves, and
// the slots under its content then join the free-slot list.
TEST(UnlockPoint, StandingStillPaysThePriceAndOpensTheArea) {
    HomeRig rig(unlockAt({8, 1.1f, 0}, 50));
    rig.run(1.0f);
    auto& point = rig.get<waitingAreaUnlockPoint>("unlock");
    EXPECT_TRUE(point.isPlayerNear);
    EXPECT_GT(point.coinNeedToUnlock, 5.0f);
    EXPECT_LT(point.coinNeedToUnlock, 5.0f + 5 * 10 * kDt) << "draining from within a few frames";
    EXPECT_NEAR(rig.gm().maxCoin - point.coinNeedToUnlock, 35.0f, 1e-3f) << "what leaves the balance comes off the price";
    EXPECT_EQ(rig.get<Text>("priceText").text, "5");
    EXPECT_TRUE(rig.wm().Position.empty()) << "slots under a closed area take no part";

    int openedAt = -1;
    for (int f = 0; f < 90 && openedAt < 0; ++f) {
        const float before = point.coinNeedToUnlock;
        rig.frame();
        if (!point.isLocked) {
            openedAt = f;
            EXPECT_LE(before, 0.1f) << "opened by the price of the frame before";
        }
    }
    ASSERT_GE(openedAt, 0);
    EXPECT_FALSE(rig.obj("locked").activeSelf());
    EXPECT_TRUE(rig.obj("unlocked").activeSelf());
    EXPECT_EQ(rig.sounds("UnlockOrUpgrade"), 1);
    EXPECT_EQ(point.coinNeedToUnlock, 0.0f) << "never paid beyond the price";
    EXPECT_NEAR(rig.gm().maxCoin, 35.0f, 1e-3f);
    Stored s = stored(rig);
    EXPECT_EQ(s.price, 0);
    EXPECT_NEAR(s.coins, 35.0f, 1e-3f);
    rig.run(0.2f);
    EXPECT_EQ(rig.ids(rig.wm().Position), (std::vector<std::string>{"u1", "u2"}));
    EXPECT_EQ(rig.sounds("UnlockOrUpgrade"), 1);
    EXPECT_EQ(rig.get<Text>("priceText").text, "0");
}

// The balance never goes below zero: the drain takes at most what is left, then waits.
TEST(UnlockPoint, DrainStopsAtAnEmptyBalance) {
    HomeRig rig(unlockAt({8, 1.1f, 0}, 4.05f));
    rig.run(2.0f);
    const auto& point = rig.get<waitingAreaUnlockPoint>("unlock");
    EXPECT_EQ(rig.gm().maxCoin, 0.0f);
    EXPECT_NEAR(point.coinNeedToUnlock, 15 - 4.05f, 1e-4f);
    EXPECT_TRUE(point.isLocked);
}

// Any body leaving stops the drain and saves the file and the balance: the hero walking out stays
// stopped; a warrior walking out while the hero stands inside saves too, and the hero's next stay
// goes on draining.
TEST(UnlockPoint, AnyBodyLeavingSavesAndTheHeroLeavingStopsTheDrain) {
    for (bool heroLeaves : {true, false}) {
        SCOPED_TRACE(heroLeaves ? "hero leaves" : "warrior leaves");
        HomeRig rig(unlockAt({8, 1.1f, 0}, 50, 4));
        rig.frame();
        GameObject& w1 = rig.obj("w1");
        rig.wm().ArmyMembers.clear();  // out of the pool, so that it stays active
        w1.transform().setPosition({8.5f, 0, 0.5f});
        w1.setActive(true);
        rig.run(1.0f);
        auto& point = rig.get<waitingAreaUnlockPoint>("unlock");
        ASSERT_TRUE(point.isPlayerNear);
        ASSERT_EQ(stored(rig).price, 15) << "nothing saved yet";
        if (heroLeaves) {
            for (int i = 0; i < 40; ++i) rig.frame(stickInput(1, 0));
        } else {
            rig.get<NavMeshAgent>("w1").stoppingDistance = 0;
            rig.obj("spawnPoint").transform().setPosition({8.5f, 0, 12});
            rig.move("w1").DestinationToMove = &rig.obj("spawnPoint").transform();
            rig.run(1.0f);
            ASSERT_GT(rig.flatDistance("w1", "unlock"), 3.0f);
        }
        Stored s = stored(rig);
        EXPECT_GT(s.price, 5);
        EXPECT_LT(s.price, 15) << "the price drained so far is saved, whole coins";
        EXPECT_GT(s.coins, 40.0f);
        EXPECT_LT(s.coins, 50.0f);
        const float price = point.coinNeedToUnlock, coins = rig.gm().maxCoin;
        rig.run(0.5f);
        if (heroLeaves) {
            EXPECT_FALSE(point.isPlayerNear);
            EXPECT_EQ(point.coinNeedToUnlock, price);
            EXPECT_EQ(rig.gm().maxCoin, coins);
        } else {
            EXPECT_TRUE(point.isPlayerNear);
            EXPECT_LT(point.coinNeedToUnlock, price);
        }
    }
}

// The save file keeps whole coins: a price above 0.1 but below 1 comes back as 0, and the point
// opens in the first frame after the load, with the cue and both saves again.
TEST(UnlockPoint, PriceBelowOneIsStoredAsZeroAndOpensOnTheNextLoad) {
    test_support::TempDir dir;
    {
        HomeRig rig(unlockAt({8, 1.1f, 0}, 0), dir.path());
        rig.frame();
        auto& point = rig.get<waitingAreaUnlockPoint>("unlock");
        point.coinNeedToUnlock = 0.6f;
        rig.run(0.5f);
        EXPECT_EQ(point.coinNeedToUnlock, 0.6f) << "no balance, no drain";
        EXPECT_TRUE(point.isLocked);
        for (int i = 0; i < 40; ++i) rig.frame(stickInput(1, 0));  // walks out: saved
        EXPECT_EQ(SaveManager::Load("/save.dat").WaitingArea1, 0);
    }
    HomeRig again(unlockAt({0, 1.1f, 0}, 0), dir.path());
    auto& point = again.get<waitingAreaUnlockPoint>("unlock");
    EXPECT_EQ(point.coinNeedToUnlock, 0.0f) << "restored at creation";
    again.frame();
    EXPECT_FALSE(point.isLocked);
    EXPECT_FALSE(again.obj("locked").activeSelf());
    EXPECT_TRUE(again.obj("unlocked").activeSelf());
    EXPECT_EQ(again.sounds("UnlockOrUpgrade"), 1);
}
