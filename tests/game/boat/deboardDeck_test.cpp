// Landing at an enemy island's deck: the Land button half a second after the boat comes to rest,
// the hero carried ashore, and the passengers unloaded last first, one every 0.2 s, back into the
// squad and onto the island's navigation mesh.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/boat/boat_trip_rig.h"
#include "support/expect_vec.h"

using namespace boat_rig;
using test_support::expectNear;

namespace {

bool buttonShown(Rig& rig) { return rig.obj("landButton").activeSelf(); }

Options aboard(int squad, float heroMoveTime = 1.0f) {
    Options o;
    o.start = Start::Aboard;
    o.squad = squad;
    o.heroMoveTime = heroMoveTime;
    return o;
}

// Waits for the Land button and presses it. Returns the time at the start of the press frame.
double pressLand(Rig& rig) {
    EXPECT_TRUE(rig.runUntil([&] { return buttonShown(rig); }, 60)) << "the Land button never showed";
    double before = rig.time();
    rig.press("landButton");
    rig.frame();
    return before;
}

}  // namespace

// The boat comes to rest at the deck at once. Moving it off clears the schedule and hides the
// button; a showing scheduled before it moved still fires, and shows the button if the boat
// stands there again by then.
TEST(deboardDeck, LandButtonShowsHalfASecondAfterTheBoatComesToRest) {
    struct Case {
        const char* name;
        double moveFrom, moveUntil;  // stick held in this window (seconds); empty: never
        double shownAt;              // first time the button is seen
    };
    const Case cases[] = {
        {"stands throughout", 0, 0, 0.5},
        {"moves off and stands again before the first showing", 0.2, 0.3, 0.5},
        {"still moving when the first showing comes", 0.2, 0.7, 0.7 + 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(aboard(0));
        double shown = -1;
        while (rig.time() < 2.0 && shown < 0) {
            double t = rig.time();
            if (t >= c.moveFrom && t < c.moveUntil) rig.stick(-1, 1);  // sails -x, staying in the volume
            else rig.stick(0, 0);
            rig.frame();
            if (buttonShown(rig)) shown = rig.time();
            if (rig.steering().direction.length() > 0.1f) {
                ASSERT_FALSE(buttonShown(rig)) << "moving at " << rig.time();
            }
        }
        // The first stay report comes with the first physics step, in frame 1 or 2.
        EXPECT_GE(shown, c.shownAt);
        EXPECT_LE(shown, c.shownAt + 3.5 / 60) << "shown at " << shown;
        EXPECT_TRUE(rig.deck().UITrue);
    }
}

// Last first, the first 0.2 s after the press and 0.2 s apart; each joins the end of the squad,
// frees his seat, and navigates after the hero on the island at the hero's distance.
TEST(deboardDeck, PassengersLeaveLastFirstIntoTheSquadAndFindTheIslandMesh) {
    Rig rig(aboard(3));
    const double pressed = pressLand(rig);
    EXPECT_FALSE(buttonShown(rig));
    EXPECT_TRUE(rig.deck().isClicked);
    EXPECT_FALSE(rig.steering().enabled());
    EXPECT_TRUE(rig.pc().isPlayerLeftBoat);
    EXPECT_EQ(rig.hero().transform().parent(), nullptr);
    EXPECT_EQ(rig.pc().endPosition, &rig.obj("assembly").transform());

    std::vector<double> when;
    size_t seen = 0;
    while (rig.time() - pressed < 1.0) {
        rig.frame();
        for (; seen < rig.pc().aMan.size(); ++seen) when.push_back(rig.time() - pressed);
    }
    ASSERT_EQ(rig.ids(rig.pc().aMan), (std::vector<std::string>{"w2", "w1", "w0"}));
    EXPECT_TRUE(rig.boat().aMan.empty());
    for (size_t k = 0; k < when.size(); ++k) {
        SCOPED_TRACE(k);
        double gap = when[k] - (k ? when[k - 1] : 0.0);
        EXPECT_GE(gap, 0.2 - 1e-6);
        EXPECT_LE(gap, 0.2 + 1.0 / 60 + 1e-6);
    }

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(warriorId(i));
        GameObject& w = rig.warrior(i);
        auto& walk = *w.getComponent<aMemberMove>();
        auto& agent = *w.getComponent<NavMeshAgent>();
        EXPECT_EQ(w.transform().parent(), nullptr);
        EXPECT_FALSE(w.getComponent<aMemberMoveOnBoat>()->enabled());
        EXPECT_TRUE(walk.enabled());
        EXPECT_TRUE(agent.enabled());
        EXPECT_FALSE(agent.isStopped);
        EXPECT_TRUE(agent.isOnNavMesh()) << "placed on the enemy island's mesh from his seat";
        EXPECT_EQ(walk.DestinationToMove, &rig.hero().transform());
        EXPECT_EQ(walk.stoppingDistance, keepAway);
        EXPECT_EQ(agent.stoppingDistance, keepAway);
    }
    // Seats freed last first are appended in that order.
    EXPECT_EQ(rig.ids([&] {
                  std::vector<GameObject*> v;
                  for (Transform* t : rig.boat().BoatSeattingPosition) v.push_back(&t->gameObject());
                  return v;
              }()),
              (std::vector<std::string>{"s0", "s3", "s2", "s1"}));

    rig.frames(240);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(warriorId(i));
        Vec3 w = rig.warrior(i).transform().position(), h = rig.hero().transform().position();
        EXPECT_GT(w.x, 15.0f) << "on the island";
        EXPECT_LE(distance(Vec3{w.x, 0, w.z}, Vec3{h.x, 0, h.z}), keepAway + 1.5f);
        EXPECT_TRUE(rig.get<aMemberMove>(warriorId(i)).isReched);
    }
    EXPECT_EQ(rig.pc().aManWithPlayer.size(), 3u);
}

// The boat may stand anywhere in the deck volume. Passengers seated within reach of the island's
// walkable ground are placed on it from their seats; from a berth farther out they step ashore at
// the assembly area instead of staying in the sea, off the mesh, for good.
TEST(deboardDeck, PassengersOutOfReachOfTheIslandStepAshoreAtTheAssemblyArea) {
    struct Case {
        const char* name;
        float berthX;
        bool atAssembly;
    };
    const Case cases[] = {{"berth by the shore", 13.5f, false}, {"berth at the far end of the volume", 11.2f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options o = aboard(2);
        o.berthX = c.berthX;
        Rig rig(o);
        const double pressed = pressLand(rig);
        std::vector<float> landedX;
        while (rig.time() - pressed < 0.6) {
            rig.frame();
            if (landedX.size() < rig.pc().aMan.size())
                landedX.push_back(rig.obj(rig.ids(rig.pc().aMan).back()).transform().position().x);
        }
        ASSERT_EQ(landedX.size(), 2u);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(warriorId(i));
            EXPECT_TRUE(rig.warrior(i).getComponent<NavMeshAgent>()->isOnNavMesh());
            if (c.atAssembly) EXPECT_NEAR(landedX[static_cast<size_t>(1 - i)], assemblyAt.x, 0.6f);
            else EXPECT_LT(landedX[static_cast<size_t>(1 - i)], assemblyAt.x - 2);
        }
        for (const std::string& line : rig.engine.log().lines()) EXPECT_EQ(line.find("Warning"), std::string::npos) << line;
        rig.frames(240);
        for (int i = 0; i < 2; ++i) EXPECT_TRUE(rig.get<aMemberMove>(warriorId(i)).isReched) << warriorId(i);
    }
}

// The landing is over (isClicked and UITrue cleared) only once both hold: the passengers are gone
// and the hero's landing move and settle turn have ended. Until then no Land button is scheduled.
TEST(deboardDeck, LandingEndsOnlyWhenPassengersAreGoneAndTheHeroIsAshore) {
    struct Case {
        const char* name;
        int passengers;
        float heroMoveTime;
        double endsAfter;  // seconds after the press, within a few frames
    };
    const Case cases[] = {
        {"the hero is the last", 1, 1.5f, 1.5 + 0.3},
        {"the passengers are the last", 5, 0.2f, 5 * (0.2 + 1.0 / 60)},
        {"no passengers", 0, 0.5f, 0.5 + 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options o = aboard(c.passengers, c.heroMoveTime);
        o.seats = std::max(4, c.passengers);
        Rig rig(o);
        const double pressed = pressLand(rig);
        ASSERT_TRUE(rig.runUntil([&] {
            EXPECT_FALSE(buttonShown(rig));
            return !rig.deck().isClicked;
        }, 300));
        double ended = rig.time() - pressed;
        EXPECT_GE(ended, c.endsAfter - 1.0 / 60);
        EXPECT_LE(ended, c.endsAfter + 3.0 / 60);
        EXPECT_FALSE(rig.deck().UITrue);
        EXPECT_TRUE(rig.boat().aMan.empty());
        EXPECT_FALSE(rig.pc().isPlayerOnBoat);
        EXPECT_EQ(rig.pc().aMan.size(), static_cast<size_t>(c.passengers));
        rig.frames(60);
        EXPECT_FALSE(buttonShown(rig)) << "the hero is ashore";
    }
}

// The hero is carried to the assembly area with the stick ignored, ends facing world yaw 0, and
// walks under the stick again after his settle turn; the boat stays where it stood.
TEST(deboardDeck, HeroLandsAtTheAssemblyAreaAndWalksAgain) {
    Rig rig(aboard(0, 1.0f));
    pressLand(rig);
    Vec3 boatAt = rig.obj("boat").transform().position();
    rig.stick(0, 1);  // held through the move: ignored until he arrives
    ASSERT_TRUE(rig.runUntil([&] { return rig.ai().isMoving; }, 3));
    // The walk is still off from the boarding: it comes back at the end of the settle turn.
    ASSERT_TRUE(rig.runUntil([&] {
        EXPECT_FALSE(rig.walk().enabled());
        return !rig.ai().isMoving;
    }, 80));
    Vec3 h = rig.hero().transform().position();
    EXPECT_NEAR(h.x, assemblyAt.x, 1e-3f);
    EXPECT_NEAR(h.z, assemblyAt.z, 1e-3f);

    rig.stick(0, 0);
    rig.frames(20);
    EXPECT_NEAR(deltaAngle(rig.hero().transform().eulerAngles().y, 0), 0, 0.05f);
    EXPECT_FALSE(rig.ai().enabled());
    EXPECT_FALSE(rig.pc().isPlayerOnBoat);
    EXPECT_FALSE(rig.pc().isPlayerLeftBoat);
    EXPECT_FALSE(rig.ai().isDeboard);

    rig.stick(1, 0);
    rig.frames(30);
    EXPECT_GT(distance(rig.hero().transform().position(), h), 2.0f) << "the stick moves the hero";
    expectNear(rig.obj("boat").transform().position(), boatAt, 1e-4f);
}

// The button is hidden whenever no boat is recorded, so the press cannot come from the screen; a
// call without one hides the button and starts nothing.
TEST(deboardDeck, LandPressWithNoBoatRecordedOnlyHidesTheButton) {
    Rig rig(aboard(2));
    ASSERT_TRUE(rig.runUntil([&] { return buttonShown(rig); }, 60));
    rig.deck().Boat = nullptr;
    ASSERT_TRUE(rig.deck().invoke("DeboardBoatButton"));
    EXPECT_FALSE(buttonShown(rig));
    rig.frames(60);
    EXPECT_FALSE(rig.deck().isClicked);
    EXPECT_TRUE(rig.steering().enabled());
    EXPECT_TRUE(rig.pc().isPlayerOnBoat);
    EXPECT_FALSE(rig.pc().isPlayerLeftBoat);
    EXPECT_EQ(rig.hero().transform().parent(), &rig.obj("driver").transform());
    EXPECT_EQ(rig.boat().aMan.size(), 2u);
}
