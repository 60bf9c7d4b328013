// A dock that both boards and lands (BoardDeck and deboardDeck on one object): neither is offered
// nor started while the other one runs there, else the two would hand the same warriors back and
// forth for good. Once one is over, the other is offered again.
#include <gtest/gtest.h>

#include "game/boat/boat_trip_rig.h"

using namespace boat_rig;

TEST(Dock, NoLandingAtThePortWhileItsBoardingRuns) {
    Options o;
    o.squad = 2;
    Rig rig(o);
    ASSERT_TRUE(rig.runUntil([&] { return rig.obj("boardButton").activeSelf(); }, 10));
    rig.press("boardButton");
    ASSERT_TRUE(rig.runUntil([&] { return rig.pc().isPlayerOnBoat; }, 90));
    ASSERT_TRUE(rig.port().isClicked) << "still seating the squad";

    ASSERT_TRUE(rig.portLanding().invoke("DeboardBoatButton"));
    EXPECT_FALSE(rig.portLanding().isClicked);
    ASSERT_TRUE(rig.runUntil([&] {
        if (!rig.port().isClicked) return true;
        EXPECT_FALSE(rig.obj("portLandButton").activeSelf());
        return false;
    }, 200));
    EXPECT_EQ(rig.boat().aMan.size(), 2u);
    EXPECT_TRUE(rig.pc().isPlayerOnBoat);
    EXPECT_TRUE(rig.runUntil([&] { return rig.obj("portLandButton").activeSelf(); }, 40))
        << "landing back home is offered once the boarding is over";
}

TEST(Dock, NoBoardingAtTheDeckWhileItsLandingRuns) {
    Options o;
    o.start = Start::Aboard;
    o.squad = o.seats = 6;  // 1.2 s of unloading
    o.heroMoveTime = 0.3f;
    Rig rig(o);
    ASSERT_TRUE(rig.runUntil([&] { return rig.obj("landButton").activeSelf(); }, 60));
    rig.press("landButton");
    rig.frame();
    // The hero is ashore, the squad still being unloaded: walk him back into the deck and stand.
    ASSERT_TRUE(rig.runUntil([&] { return !rig.pc().isPlayerOnBoat; }, 60));
    ASSERT_TRUE(rig.deck().isClicked);
    ASSERT_FALSE(rig.boat().aMan.empty());
    rig.stick(-1, 1);
    rig.frames(20);
    rig.stick(0, 0);
    rig.frames(4);  // a stay report after he stopped (physics steps 0.02 s apart)
    ASSERT_TRUE(rig.deckBoarding().isPlayerOnPort);

    ASSERT_TRUE(rig.deckBoarding().invoke("boardOnBoat"));
    EXPECT_FALSE(rig.deckBoarding().isClicked);
    ASSERT_TRUE(rig.runUntil([&] {
        if (!rig.deck().isClicked) return true;
        EXPECT_FALSE(rig.obj("deckBoardButton").activeSelf());
        return false;
    }, 120));
    EXPECT_TRUE(rig.boat().aMan.empty());
    EXPECT_EQ(rig.pc().aMan.size(), 6u);
    EXPECT_TRUE(rig.runUntil([&] { return rig.obj("deckBoardButton").activeSelf(); }, 5))
        << "boarding is offered once the landing is over";
}
