/*
 * Runs a GameManager inside an Engine built on a temporary directory and checks what the level
 * shows as town halls are conquered. A test loads the fixture level with startLevel, writes fields
 * such as landConquer or maxCoin directly, runs whole frames, then reads the labels, the slider,
 * the win effect and the played sounds. The manager reacts once per frame, so a field write shows
 * no effect until the next runFrames. Expected bar positions count sixty frames to the second.
 */
#include <gtest/gtest.h>

#include "game/enemy/TownHallManager.h"
#include "level_fixture.h"
#include "platform/audio/audio_service.h"
#include "platform/storage/preferences.h"
#include "platform/ui/widgets.h"
#include "game/progress/GameManager.h"
#include "game/state/number_format.h"

using namespace platform;
using namespace level_fixture;
using test_support::TempDir;

namespace {
class GameManagerTest : public ::testing::Test {
protected:
    GameManagerTest() : engine(onDisk(dir)) {}
    GameManager& gm() { return get<GameManager>(engine, "managers"); }
    TownHallManager& hall(int i) { return get<TownHallManager>(engine, "th" + std::to_string(i)); }
    const std::string& text(const char* id) { return get<Text>(engine, id).text; }
    // Counts over the whole list of sounds played so far, so an unchanged 1 after more frames
    // proves that the sound was not repeated.
    int victories() {
        auto& played = engine.get<AudioService>()->played();
        return static_cast<int>(std::count(played.begin(), played.end(), "BattleVictory"));
    }

    // Declared before engine because members are built in this order and destroyed in reverse: the
    // constructor passes dir to onDisk, and the directory must outlast the engine.
    TempDir dir;
    Engine engine;
};
}  // namespace

TEST_F(GameManagerTest, VictoryFiresOnceInTheFrameTheLastHallLeaves) {
    startLevel(engine, {});
    engine.runFrames(2);
    EXPECT_FALSE(gm().GameComplete);
    hall(1).landConquer = hall(2).landConquer = hall(3).landConquer = true;
    engine.runFrames(1);
    EXPECT_EQ(gm().THM.size(), 1u);
    EXPECT_FALSE(gm().GameComplete);
    hall(4).landConquer = true;
    engine.runFrames(1);
    EXPECT_TRUE(gm().THM.empty());
    EXPECT_TRUE(gm().GameComplete);
    EXPECT_TRUE(engine.scene().findById("winFx")->activeSelf());
    EXPECT_EQ(victories(), 1);
    // Hidden by hand so that a manager showing it again on later frames would be caught.
    engine.scene().findById("winFx")->setActive(false);
    engine.runFrames(30);
    EXPECT_EQ(victories(), 1);
    EXPECT_FALSE(engine.scene().findById("winFx")->activeSelf());  // shown once, never again
    EXPECT_TRUE(gm().GameComplete);
}

TEST_F(GameManagerTest, ASceneWithoutTownHallsIsCompleteAtItsFirstFrame) {
    startLevel(engine, {.hallsListed = 0});
    EXPECT_FALSE(gm().GameComplete);  // nothing happens before the first frame
    engine.runFrames(1);
    EXPECT_TRUE(gm().GameComplete);
    EXPECT_EQ(victories(), 1);
    engine.runFrames(10);
    EXPECT_EQ(victories(), 1);
}

TEST_F(GameManagerTest, CountersTrailThePruningByOneFrame) {
    startLevel(engine, {});
    engine.runFrames(1);
    // The counter is 5 minus the size of THM: four halls listed give 1, and the two left later
    // give 3.
    EXPECT_EQ(text("halls"), "1/5");
    EXPECT_EQ(text("followers"), "2");
    // Halls 2 and 3 are neighbours in THM: removing the first must not make the walk skip the
    // second, and the remaining halls keep their order.
    hall(2).landConquer = hall(3).landConquer = true;  // two conquests in one frame
    engine.runFrames(1);
    EXPECT_EQ(gm().THM.size(), 2u);
    EXPECT_EQ(gm().THM[0], &hall(1));
    EXPECT_EQ(gm().THM[1], &hall(4));
    EXPECT_EQ(text("halls"), "1/5");  // written before the pruning
    engine.runFrames(1);
    EXPECT_EQ(text("halls"), "3/5");
}

TEST_F(GameManagerTest, ProgressBarClimbsAtSliderSpeedAndStopsOnTheCount) {
    startLevel(engine, {.sliderSpeed = 1.5f});
    engine.runFrames(1);
    EXPECT_EQ(get<Slider>(engine, "bar").maxValue, 4);
    // The bar's target is |4 - THM.size()|, here 4 - 2 = 2, while the counter works from 5.
    hall(1).landConquer = hall(4).landConquer = true;  // target jumps from 0 to 2
    engine.runFrames(1);
    // The bar already moves in the frame that removes the halls, by 1.5 / 60 = 0.025.
    EXPECT_NEAR(gm().maxThm, 1.5f / 60, 1e-5);
    engine.runFrames(59);
    EXPECT_NEAR(gm().maxThm, 1.5f, 1e-4);  // one second at 1.5 units per second
    EXPECT_FLOAT_EQ(get<Slider>(engine, "bar").value, gm().maxThm);
    // Another 30 frames would add 0.75 and reach 2.25 if the step were not cut at the target.
    engine.runFrames(30);
    EXPECT_EQ(gm().maxThm, 2.0f);  // exactly on the count, no overshoot
    EXPECT_EQ(get<Slider>(engine, "bar").value, 2.0f);
}

TEST_F(GameManagerTest, ProgressBarEdgeCases) {
    struct Case {
        const char* what;
        Options options;
        float expected;  // maxThm after a second
    };
    // Four halls stay listed, so the target is 0 in both cases. At speed 10 the bar covers the
    // distance from 3 in about 18 frames, and the remaining frames check that it does not run
    // below 0.
    const Case cases[] = {
        {"speed 0 keeps the scene value", {.sliderSpeed = 0, .maxThm = 1.5f}, 1.5f},
        {"a value above the count comes down to it", {.sliderSpeed = 10, .maxThm = 3}, 0},
    };
    for (const Case& c : cases) {
        Engine e(onDisk(dir));
        startLevel(e, c.options);
        e.runFrames(60);
        EXPECT_FLOAT_EQ(get<GameManager>(e, "managers").maxThm, c.expected) << c.what;
    }
    // A fifth town hall in THM: 0/5 on the counter and a bar target of |4 - 5| = 1.
    Engine e(onDisk(dir));
    startLevel(e, {.sliderSpeed = 10});
    GameManager& g = get<GameManager>(e, "managers");
    // Listing one hall twice is enough, as the counter and the bar go by the size of THM.
    g.THM.push_back(g.THM[0]);
    e.runFrames(60);
    EXPECT_EQ(get<Text>(e, "halls").text, "0/5");
    EXPECT_EQ(g.maxThm, 1.0f);
}

TEST_F(GameManagerTest, BalanceComesFromThePreferencesElseTheScene) {
    startLevel(engine, {.maxCoin = 12});
    engine.runFrames(1);
    EXPECT_EQ(gm().maxCoin, 12);
    EXPECT_EQ(text("coins"), "12");
    EXPECT_EQ(engine.time().targetFrameRate, 60);

    // Set in memory only, without save(). The second startLevel brings a new scene whose manager
    // must prefer this value to the scene's 12.
    Preferences::get().setFloat("coin", 1234.6f);
    startLevel(engine, {.maxCoin = 12});
    engine.runFrames(1);
    EXPECT_FLOAT_EQ(gm().maxCoin, 1234.6f);
    EXPECT_EQ(text("coins"), numberformat::N0(1235.0));  // rounded, with the locale's group separator
    gm().maxCoin = 7.4f;  // a pick-up or an unlock point changes the balance: the label follows
    engine.runFrames(1);
    EXPECT_EQ(text("coins"), "7");
}

TEST_F(GameManagerTest, ClassWideSlotLivesAsLongAsItsScene) {
    startLevel(engine, {});
    EXPECT_EQ(GameManager::instance, &gm());
    // Loading an empty scene destroys the manager, which has to clear the static pointer, or it
    // would be left pointing at a freed object.
    engine.loadSceneNow(engine.newScene());
    EXPECT_EQ(GameManager::instance, nullptr);
}
