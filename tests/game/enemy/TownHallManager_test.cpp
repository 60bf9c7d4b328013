// The town hall's battle on a small island: the Attack button, the dispatch onto free defenders
// and its fallback, the end of an attack, the retreat rule, the cleanup pass, the conquest with
// its save and win panel, and an island loaded as conquered.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/army/WarriorManager.h"
#include "game/army/aMemberControl.h"
#include "game/army/aMemberMove.h"
#include "battle_fixture.h"
#include "game/boat/movePlayerAi.h"
#include "game/garrison/afkWManager.h"
#include "platform/anim/animator.h"
#include "platform/core/object_list.h"
#include "platform/nav/nav_mesh_agent.h"
#include "game/player/movePlayer.h"

using namespace platform;
using battle::Island;
using battle::Options;

namespace {
const char kTookFromHere[] = "<color=red>Took From Here</color>";

// Runs frames until the squad is empty; records the time each warrior left it.
std::vector<std::pair<GameObject*, double>> dispatches(Island& is, int maxFrames) {
    std::vector<std::pair<GameObject*, double>> out;
    for (int f = 0; f < maxFrames && !is.hero().aMan.empty(); ++f) {
        std::vector<GameObject*> before = is.hero().aMan;
        is.frame();
        for (GameObject* w : before)
            if (!list::contains(is.hero().aMan, w)) out.push_back({w, is.engine->time().time});
    }
    return out;
}
}  // namespace

// Five warriors against three free defenders: three go to the defenders in eMan order, the last
// two to the first defender still in play, each logging the fallback line; 0.1 s apart at least.
TEST(TownHallManager, DispatchServesFreeDefendersInOrderThenFallsBackOnTheFirstAlive) {
    Island is;
    is.start();
    is.frame();
    GameObject& button = is.obj("attackBtn");
    ASSERT_TRUE(button.activeSelf()) << "the hero stands in attack range with a squad";
    EXPECT_TRUE(is.hall().player == &is.obj("hero"));
    is.frame({"attackBtn"});
    EXPECT_TRUE(is.hall().attackInProgress);
    EXPECT_FALSE(button.activeSelf()) << "hidden at the first step after the press";
    const double pressed = is.engine->time().time;

    auto sent = dispatches(is, 120);
    ASSERT_EQ(sent.size(), 5u);
    GameObject* expectTarget[] = {is.d(1), is.d(2), is.d(3), is.d(1), is.d(1)};
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE("warrior " + std::to_string(k + 1));
        GameObject* w = sent[static_cast<size_t>(k)].first;
        EXPECT_EQ(w, is.w(k + 1)) << "taken from the front of the squad";
        const double gap = sent[static_cast<size_t>(k)].second - (k ? sent[static_cast<size_t>(k - 1)].second : pressed);
        EXPECT_GE(gap, 0.1 - 1e-6);
        EXPECT_LT(gap, 0.1 + 1.5 / 60);
        auto& move = *w->getComponent<aMemberMove>();
        EXPECT_EQ(move.DestinationToMove, &expectTarget[k]->transform());
        EXPECT_EQ(move.stoppingDistance, 2.5f);
        EXPECT_EQ(w->getComponent<NavMeshAgent>()->stoppingDistance, 2.5f);
        EXPECT_EQ(w->getComponent<aMemberControl>()->hallManager, &is.hall());
    }
    EXPECT_EQ(is.logged(kTookFromHere), 2);
    EXPECT_EQ(is.ai(1).pWarrior, is.w(5)) << "each fallback warrior replaces the opponent";
    EXPECT_EQ(is.ai(2).pWarrior, is.w(2));
    EXPECT_EQ(is.ai(3).pWarrior, is.w(3));
    EXPECT_TRUE(is.hall().eMan.empty());
    EXPECT_EQ(is.hall().cEnemyUnitAlive.size(), 3u);
    EXPECT_FALSE(is.hall().attackButtonPressed) << "cleared on the frame the squad emptied";
    EXPECT_TRUE(is.hall().attackInProgress);
    is.frames(30);
    EXPECT_FALSE(button.activeSelf()) << "stays hidden while the attack is in progress";
}

// A defender whose opponent falls within reach puts itself at the front of eMan and is the next
// one served when a warrior rejoins the squad.
TEST(TownHallManager, DefenderFreedByItsOpponentsFallIsServedNext) {
    Island is;
    is.start({.defenders = {{8, 0, -3}, {8, 0, 0}, {8, 0, 3}, {8, 0, 6}}, .warriors = 4});
    is.frame();
    is.frame({"attackBtn"});
    dispatches(is, 60);  // w1..w4 onto d1..d4
    ASSERT_TRUE(is.hero().aMan.empty());
    ASSERT_TRUE(is.hall().eMan.empty());

    // w2 fights d2 in reach and is cut down; w1 has come back to the squad meanwhile.
    is.w(2)->transform().setPosition({7, 0, 0});
    is.w(2)->getComponent<playerHealthControl>()->health.HP = 0.05f;
    is.hero().aMan.push_back(is.w(1));
    is.frame();
    ASSERT_FALSE(is.hall().eMan.empty());
    EXPECT_EQ(is.hall().eMan.front(), is.d(2));
    EXPECT_EQ(is.ai(2).pWarrior, nullptr);
    EXPECT_TRUE(is.hall().attackButtonPressed) << "a rejoining warrior restarts the dispatch";

    auto sent = dispatches(is, 30);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(is.ai(2).pWarrior, is.w(1));
    EXPECT_EQ(is.w(1)->getComponent<aMemberMove>()->DestinationToMove, &is.d(2)->transform());
}

// The attack ends when the hero has neither squad nor followers; the war flag clears with it.
TEST(TownHallManager, AttackEndsWhenTheHeroHasNoWarriorsLeft) {
    Island is;
    is.start({.warriors = 2});
    is.frame();
    is.frame({"attackBtn"});
    dispatches(is, 60);
    is.frame();
    EXPECT_TRUE(is.hall().attackInProgress) << "followers still fight";
    EXPECT_TRUE(WarriorManager::instance->isArmyOnWar);
    is.hero().aManWithPlayer.clear();
    is.frame();
    EXPECT_FALSE(is.hall().attackInProgress);
    EXPECT_FALSE(WarriorManager::instance->isArmyOnWar);
    EXPECT_FALSE(is.obj("attackBtn").activeSelf()) << "no squad, no button";
}

// With the dispatch on, a hero beyond the land range pauses it; it resumes when he is back.
TEST(TownHallManager, DispatchWaitsWhileTheHeroIsOffTheIsland) {
    Island is;
    is.start({.warriors = 2});
    is.frame();
    is.frame({"attackBtn"});
    is.obj("hero").transform().setPosition({0, 0, -40});
    is.frames(30);
    EXPECT_EQ(is.hall().player, nullptr);
    EXPECT_EQ(is.hero().aMan.size(), 2u);
    EXPECT_TRUE(is.hall().attackButtonPressed);
    is.obj("hero").transform().setPosition({0, 0, -6});
    is.frames(2);
    EXPECT_EQ(is.hero().aMan.size(), 1u) << "the countdown had run out: one goes at once";
}

// A hero without followers who strays beyond distanceForRETREAT from his landing point while a
// defender lives is sent back; exactly at the distance, or with a follower left, he is not.
TEST(TownHallManager, RetreatOnlyBeyondTheDistanceWithoutFollowers) {
    struct Case {
        const char* name;
        float fromLanding;
        bool followers;
        bool defendersAlive;
        bool sentBack;
    } cases[] = {
        {"exactly at the distance", 10, false, true, false},
        {"just beyond", 10.01f, false, true, true},
        {"a follower left", 12, true, true, false},
        {"every defender gone", 12, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Island is;
        Options o{.warriors = c.followers ? 1 : 0, .hero = {0, 0, -14 + c.fromLanding}};
        if (!c.defendersAlive) o.defenders.clear();
        is.start(o);
        auto& ai = is.get<movePlayerAi>("hero");
        auto& anim = is.get<Animator>("hero");
        ai.isReched = true;
        anim.setTrigger("attack");
        is.frame();
        EXPECT_EQ(ai.enabled(), c.sentBack);
        EXPECT_EQ(is.obj("retreat").activeSelf(), c.sentBack);
        if (!c.sentBack) continue;
        EXPECT_FALSE(is.get<movePlayer>("hero").enabled());
        EXPECT_FALSE(ai.isReched);
        EXPECT_TRUE(ai.isDeboard);
        EXPECT_FALSE(anim.getTrigger("attack"));
    }
}

// The cleanup pass skips the entry that moves into a removed one's place: two adjacent defenders
// gone in one frame leave on two frames, and the conquest follows one frame after the list empties.
TEST(TownHallManager, ConquestComesOneFrameAfterTheLastDefenderLeavesTheList) {
    struct Case {
        const char* name;
        int defenders;
        int framesToEmpty;
    } cases[] = {{"one defender", 1, 1}, {"two adjacent defenders", 2, 2}, {"no defender in the scene", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Island is;
        Options o;
        o.defenders.resize(static_cast<size_t>(c.defenders));
        is.start(o);
        if (c.defenders) {
            is.frame();
            for (int k = 1; k <= c.defenders; ++k) is.d(k)->setActive(false);
        }
        for (int f = 0; f < c.framesToEmpty; ++f) {
            EXPECT_FALSE(is.hall().cEnemyUnitAlive.empty()) << "frame " << f;
            is.frame();
            EXPECT_FALSE(is.hall().landConquer) << "frame " << f;
        }
        EXPECT_TRUE(is.hall().cEnemyUnitAlive.empty());
        EXPECT_EQ(is.logged("DATA SAVED"), 0);
        is.frame();
        EXPECT_TRUE(is.hall().landConquer);
        EXPECT_EQ(is.logged("DATA SAVED"), 1);
    }
}

// At the conquest the garrison is counted and the save file written at once; the win panel opens
// with the victory cue 1 s later, REC and BLC switch 1.5 s after that. A panel already open is
// neither reopened nor announced.
TEST(TownHallManager, ConquestCountsTheGarrisonSavesAndOpensThePanelASecondLater) {
    for (bool panelOpen : {false, true}) {
        SCOPED_TRACE(panelOpen ? "panel already open" : "panel closed");
        Island is;
        is.start({.defenders = {{8, 0, 0}}, .warriors = 2, .panelOpen = panelOpen});
        is.frame();
        is.frame({"attackBtn"});
        is.frames(10);
        // Two survivors gone home, their garrison warriors shown in their place.
        is.d(1)->setActive(false);
        is.obj("g1").setActive(true);
        is.obj("g2").setActive(true);
        is.frame();  // the cleanup empties the list
        is.frame();  // the conquest
        ASSERT_TRUE(is.hall().landConquer);
        const double conquered = is.engine->time().time;
        EXPECT_FALSE(is.hall().attackInProgress);
        EXPECT_EQ(is.hall().awm, &is.get<afkWManager>("hall"));
        EXPECT_EQ(is.hall().awm->activeListCount, 2);
        EXPECT_TRUE(std::filesystem::exists(is.dir.path() + "/save.dat"));
        EXPECT_FALSE(is.obj("attackBtn").activeSelf());

        GameObject& panel = is.obj("winPanel");
        while (is.engine->time().time < conquered + 1.0 - 1e-6) {
            EXPECT_EQ(panel.activeSelf(), panelOpen);
            is.frame();
        }
        EXPECT_TRUE(panel.activeSelf());
        EXPECT_EQ(is.sounds("BattleVictory"), panelOpen ? 0 : 1);
        EXPECT_TRUE(is.obj("rec").activeSelf());
        is.frames(89);
        EXPECT_TRUE(is.obj("rec").activeSelf());
        is.frame();
        EXPECT_FALSE(is.obj("rec").activeSelf());
        EXPECT_TRUE(is.obj("blc").activeSelf());
        EXPECT_EQ(is.sounds("BattleVictory"), panelOpen ? 0 : 1);
    }
}

// Loaded as conquered, the island hides its defenders, switches REC and BLC, shows the saved
// garrison and never offers the Attack button, whoever comes by.
TEST(TownHallManager, IslandLoadedAsConqueredShowsGarrisonAndNoDefenders) {
    Island is;
    Options o{.defenders = {{8, 0, 0}, {8, 0, 3}}, .warriors = 3};
    is.start(o);
    is.frame();
    is.d(1)->setActive(false);
    is.d(2)->setActive(false);
    for (const char* g : {"g1", "g2", "g3"}) is.obj(g).setActive(true);
    is.frames(4);
    ASSERT_TRUE(is.hall().landConquer);

    is.start(o);  // a restart on the same data directory
    ASSERT_TRUE(is.hall().landConquer) << "read from the save file";
    is.frame();
    EXPECT_FALSE(is.d(1)->activeSelf());
    EXPECT_FALSE(is.d(2)->activeSelf());
    EXPECT_FALSE(is.obj("rec").activeSelf());
    EXPECT_TRUE(is.obj("blc").activeSelf());
    for (const char* g : {"g1", "g2", "g3"}) EXPECT_TRUE(is.obj(g).activeSelf()) << g;
    is.frames(180);
    EXPECT_FALSE(is.obj("attackBtn").activeSelf()) << "hero in range with a squad";
    EXPECT_FALSE(is.obj("winPanel").activeSelf());
    EXPECT_EQ(is.sounds("BattleVictory"), 0);
    EXPECT_EQ(is.hero().aMan.size(), 3u);
    EXPECT_TRUE(is.hall().cEnemyUnitAlive.empty());
    EXPECT_EQ(is.hall().player, nullptr) << "a conquered island no longer watches the hero";
}
