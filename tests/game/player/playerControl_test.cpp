// The hero's bookkeeping: the return of unseated warriors from a full boat, the follower list,
// game over, the camera framing and the coin pick-up, on a small home island.
#include <gtest/gtest.h>

#include "game/army/home_fixture.h"
#include "game/enemy/coin.h"
#include "platform/anim/animator.h"
#include "platform/device/vibration.h"
#include "platform/core/object_list.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/storage/preferences.h"
#include "game/player/playerHealthControl.h"
#include "game/progress/HapticFeedback.h"

using namespace platform;
using home_fixture::HomeRig;
using test_support::stickInput;

namespace {
// Takes warriors out of the pool and puts them in the squad as followers, active at `at`.
void joinSquad(HomeRig& rig, const std::vector<std::string>& ids, Vec3 at = {2, 0, 2}) {
    for (const std::string& id : ids) {
        GameObject& w = rig.obj(id);
        list::remove(rig.wm().ArmyMembers, &w);
        w.transform().setPosition(at);
        w.setActive(true);
        rig.move(id).followingPlayer = true;
        rig.move(id).DestinationToMove = &rig.obj("hero").transform();
        rig.hero().aMan.push_back(&w);
    }
}
}  // namespace

// A boat of 4 seats, all taken, and 2 squad members left on land with the hero at the helm: both
// leave the squad in one frame and walk to the same first free slot, which unlists itself only
// at its own next step.
TEST(PlayerSquad, FullBoatSendsTheUnseatedToTheSameFreeSlot) {
    HomeRig rig({.pool = 6, .slots = 2, .fullBoat = true});
    rig.frame();
    rig.wm().ArmyMembers.clear();  // no spawning in the way
    joinSquad(rig, {"w5", "w6"});
    rig.frame();
    ASSERT_EQ(rig.ids(rig.hero().aManWithPlayer), (std::vector<std::string>{"w5", "w6"}));
    EXPECT_EQ(rig.get<Animator>("hero").currentState(), "Player");

    rig.hero().isPlayerOnBoat = true;
    rig.frame();
    playerControl& hero = rig.hero();
    EXPECT_TRUE(hero.aMan.empty());
    EXPECT_TRUE(hero.aManWithPlayer.empty()) << "no longer following: dropped in the same step";
    EXPECT_EQ(rig.ids(rig.wm().ActiveArmyMembers), (std::vector<std::string>{"w5", "w6"}));
    for (const char* w : {"w5", "w6"}) {
        SCOPED_TRACE(w);
        EXPECT_EQ(rig.move(w).DestinationToMove, &rig.obj("s1").transform());
        EXPECT_EQ(rig.move(w).stoppingDistance, 0.0f);
        EXPECT_EQ(rig.get<NavMeshAgent>(w).stoppingDistance, 0.0f);
        EXPECT_FALSE(rig.move(w).followingPlayer);
    }
    EXPECT_TRUE(rig.get<waitingArea>("s1").isOccupied);
    EXPECT_EQ(rig.get<Animator>("hero").currentState(), "Boat");
    rig.frame();
    EXPECT_EQ(rig.ids(rig.wm().Position), (std::vector<std::string>{"s2"}));
    rig.run(3);
    EXPECT_LE(rig.flatDistance("w5", "s1"), 1.5f);
    EXPECT_LE(rig.flatDistance("w6", "s1"), 1.5f);
    hero.isPlayerOnBoat = false;
    rig.frame();
    EXPECT_EQ(rig.get<Animator>("hero").currentState(), "Player");
}

// With no free slot the unseated stay in the squad, still following, until a slot frees up.
TEST(PlayerSquad, UnseatedWaitInTheSquadWhileNoSlotIsFree) {
    HomeRig rig({.pool = 2, .slots = 1, .fullBoat = true});
    rig.get<waitingArea>("s1").isOccupied = true;
    rig.frame();
    rig.wm().ArmyMembers.clear();
    joinSquad(rig, {"w1", "w2"});
    rig.hero().isPlayerOnBoat = true;
    rig.run(1);
    EXPECT_EQ(rig.ids(rig.hero().aMan), (std::vector<std::string>{"w1", "w2"}));
    EXPECT_EQ(rig.ids(rig.hero().aManWithPlayer), (std::vector<std::string>{"w1", "w2"}));
    EXPECT_TRUE(rig.wm().ActiveArmyMembers.empty());

    rig.get<waitingArea>("s1").isOccupied = false;  // the slot frees up
    rig.run(3.0f / 60);
    EXPECT_TRUE(rig.hero().aMan.empty());
    EXPECT_EQ(rig.ids(rig.wm().ActiveArmyMembers), (std::vector<std::string>{"w1", "w2"}));
    EXPECT_EQ(rig.move("w1").DestinationToMove, &rig.obj("s1").transform());
}

// Joining the squad means following in the same frame; a cleared followingPlayer drops out at the
// next step even while in the squad; the inactive pass skips the member after a removal.
TEST(PlayerSquad, FollowerListUpkeep) {
    HomeRig rig({.pool = 4, .slots = 0});
    rig.frame();
    rig.wm().ArmyMembers.clear();
    joinSquad(rig, {"w1", "w2", "w3", "w4"});
    rig.frame();
    playerControl& hero = rig.hero();
    EXPECT_EQ(rig.ids(hero.aManWithPlayer), (std::vector<std::string>{"w1", "w2", "w3", "w4"}));

    rig.move("w1").followingPlayer = false;
    rig.run(0.1f);
    EXPECT_EQ(rig.ids(hero.aMan), (std::vector<std::string>{"w1", "w2", "w3", "w4"}));
    EXPECT_EQ(rig.ids(hero.aManWithPlayer), (std::vector<std::string>{"w2", "w3", "w4"}));

    rig.obj("w2").setActive(false);
    rig.obj("w3").setActive(false);
    rig.frame();
    EXPECT_EQ(rig.ids(hero.aManWithPlayer), (std::vector<std::string>{"w3", "w4"}));
    EXPECT_EQ(rig.ids(hero.aMan), (std::vector<std::string>{"w1", "w3", "w4"}));
    rig.frame();
    EXPECT_EQ(rig.ids(hero.aManWithPlayer), (std::vector<std::string>{"w4"}));
    EXPECT_EQ(rig.ids(hero.aMan), (std::vector<std::string>{"w1", "w4"}));
}

TEST(PlayerSquad, GameOverOnceTheHerosHitPointsAreGone) {
    HomeRig rig({.pool = 0, .slots = 0});
    rig.frame();
    EXPECT_FALSE(rig.gm().GameOver);
    auto& health = rig.get<playerHealthControl>("hero").health;
    health.HP = 0;
    rig.frame();
    EXPECT_TRUE(rig.gm().GameOver);
    health.HP = 100;
    rig.frame();
    EXPECT_TRUE(rig.gm().GameOver) << "never lowered";
}

// A resting coin in the hero's path is credited once when he walks through it: the cue, the
// balance, one heavy pulse, the coin's pick-up look, and the balance in the preferences at once.
TEST(PlayerSquad, CoinIsCreditedOnceAndSavedAtOnce) {
    HapticFeedback::resetForTesting();
    HapticFeedback::SetVibrationOn(true);
    HomeRig rig({.pool = 0, .slots = 0, .coins = 7, .extra = home_fixture::coinObjects("c1", {4, 0.5f, 4}, 1, 3)});
    rig.run(2);
    coin& c = rig.get<coin>("c1");
    ASSERT_TRUE(c.rb->isKinematic) << "landed";
    const Vec3 at = rig.obj("c1").transform().position();
    rig.obj("hero").transform().setPosition({at.x - 2, 1.1f, at.z - 2});
    rig.frame();

    float stored = -1;
    for (int i = 0; i < 60 && stored < 0; ++i) {
        rig.frame(stickInput(1, 0));
        if (rig.gm().maxCoin != 7) stored = Preferences(rig.dataDir() + "/prefs.json", rig.engine.log()).getFloat("coin", -1);
    }
    EXPECT_EQ(stored, 10.0f) << "saved in the frame of the pick-up";
    for (int i = 0; i < 40; ++i) rig.frame(stickInput(-1, 0));  // back through where it lay
    EXPECT_EQ(rig.gm().maxCoin, 10.0f);
    EXPECT_EQ(rig.sounds("CC"), 1);
    EXPECT_EQ(vibrationService(rig.engine)->pulses().size(), 1u);
    EXPECT_TRUE(rig.obj("c1").activeSelf());
    EXPECT_FALSE(rig.obj("c1/gfx").activeSelf());
    EXPECT_TRUE(rig.obj("c1/fx").activeSelf());
    EXPECT_FALSE(rig.obj("c1").getComponent<Collider>()->enabled());
    HapticFeedback::resetForTesting();
}

// The deck flag: set by stay reports of a landing deck's volume only, cleared when a contact ends.
TEST(PlayerSquad, LandingDeckFlagFollowsTheDecksVolume) {
    using namespace platform::build;
    std::vector<json> deck{object("deck", {component("BoxCollider", {{"size", {3, 2, 3}}, {"isTrigger", true}}),
                                           component("deboardDeck", json::object(), false)})
                               .at({6, 1, 6})};
    HomeRig rig({.pool = 0, .slots = 0, .heroAt = {-6, 1.1f, 0}, .extra = deck});
    rig.run(0.2f);
    EXPECT_FALSE(rig.hero().isPlayerOnDeck) << "the follow plate is no deck";
    rig.obj("hero").transform().setPosition({6, 1.1f, 6});
    rig.run(0.2f);
    EXPECT_TRUE(rig.hero().isPlayerOnDeck);
    for (int i = 0; i < 30; ++i) rig.frame(stickInput(1, 0));
    EXPECT_FALSE(rig.hero().isPlayerOnDeck);
}
