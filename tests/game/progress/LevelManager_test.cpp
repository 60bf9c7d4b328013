#include <gtest/gtest.h>

#include "game/enemy/TownHallManager.h"
#include "level_fixture.h"
#include "platform/storage/preferences.h"
#include "platform/timing/sequence.h"
#include "platform/ui/widgets.h"
#include "game/progress/GameManager.h"
#include "game/progress/LevelManager.h"
#include "game/progress/SaveAndLoadData.h"
#include "game/progress/SaveManager.h"

using namespace platform;
using namespace level_fixture;
using test_support::TempDir;

namespace {
FrameInput pressing(const std::string& button) {
    FrameInput in;
    in.presses.push_back(button);
    return in;
}

FrameInput keying(const std::string& key) {
    FrameInput in;
    in.keysDown.push_back(key);
    return in;
}

// Stored preferences as a fresh engine (a restart) sees them.
struct Stored {
    bool hasLevel;
    int level;
    bool hasCoin;
    float coin;
};
Stored storedIn(const TempDir& dir) {
    Engine restart(onDisk(dir));
    Preferences& p = Preferences::get();
    return {p.hasKey("Level"), p.getInt("Level", -1), p.hasKey("coin"), p.getFloat("coin", -1)};
}

void storePreferences(const TempDir& dir, int level, float coin) {
    Engine e(onDisk(dir));
    Preferences::get().setInt("Level", level);
    Preferences::get().setFloat("coin", coin);
    ASSERT_TRUE(Preferences::get().save());
}

class LevelManagerTest : public ::testing::Test {
protected:
    LevelManager& lm(Engine& e) { return get<LevelManager>(e, "managers"); }
    GameManager& gm(Engine& e) { return get<GameManager>(e, "managers"); }
    const std::string& label(Engine& e) { return get<Text>(e, "level").text; }
    bool panelShown(Engine& e) { return e.scene().findById("winPanal")->activeSelf(); }

    TempDir dir;
};
}  // namespace

TEST_F(LevelManagerTest, StoredLevelChoosesTheSceneAndTheLabel) {
    struct Case {
        int storedLevel;  // -1: no key
        int startScene;
        int expectedScene;
        const char* expectedLabel;
    };
    const Case cases[] = {
        {-1, 0, 0, "Level : 1"}, {0, 0, 0, "Level : 1"}, {4, 0, 1, "Level : 5"},
        {2, 2, 2, "Level : 3"},  {5, 1, 2, "Level : 6"},
        {-4, 0, 2, "Level : -3"},  // a hand-edited file: still one of the three scenes
        {2147483647, 1, 1, "Level : 2147483648"},  // the last 32-bit level still reads one higher
    };
    for (const Case& c : cases) {
        TempDir fresh;
        if (c.storedLevel != -1) storePreferences(fresh, c.storedLevel, 0);
        Engine engine(onDisk(fresh));
        startLevel(engine, {.buildIndex = c.startScene});
        Scene* first = &engine.scene();
        engine.runFrames(1);
        EXPECT_EQ(&engine.scene() != first, c.expectedScene != c.startScene) << c.storedLevel;
        engine.runFrames(1);  // the new scene's first frame: its LevelManager stays
        EXPECT_EQ(engine.scene().buildIndex, c.expectedScene) << c.storedLevel;
        EXPECT_EQ(engine.pendingSceneLoad(), -1) << c.storedLevel;
        EXPECT_EQ(label(engine), c.expectedLabel) << c.storedLevel;
        EXPECT_EQ(lm(engine).gm, &gm(engine));
    }
}

TEST_F(LevelManagerTest, PanelShowsTwoAndAHalfSecondsAfterCompletionAndStays) {
    Engine engine(onDisk(dir));
    startLevel(engine, {});
    engine.runFrames(10);
    EXPECT_EQ(pendingFor(lm(engine)), 0);  // playing: no sequence
    for (int i = 1; i <= 4; ++i) get<TownHallManager>(engine, "th" + std::to_string(i)).landConquer = true;
    engine.runFrames(1);
    ASSERT_TRUE(gm(engine).GameComplete);
    engine.runFrames(144);  // 2.4 s
    EXPECT_FALSE(panelShown(engine));
    engine.runFrames(12);   // 2.6 s
    EXPECT_TRUE(panelShown(engine));
    // One sequence starts every frame: about 2.5 s worth are waiting at any time.
    EXPECT_NEAR(pendingFor(lm(engine)), 150, 2);
    engine.scene().findById("winPanal")->setActive(false);
    engine.runFrames(1);
    EXPECT_TRUE(panelShown(engine));  // hiding it is undone within a frame
}

TEST_F(LevelManagerTest, NextLevelFromTheThirdSceneReturnsToSceneZeroWithTheBalance) {
    storePreferences(dir, 2, 40);
    Engine engine(onDisk(dir));
    startLevel(engine, {.buildIndex = 2, .hallsListed = 0});
    engine.runFrames(1);
    ASSERT_EQ(engine.scene().buildIndex, 2);
    // Something was conquered and saved during the level.
    get<TownHallManager>(engine, "th1").landConquer = true;
    SaveAndLoadData::instance->saveData();
    gm(engine).maxCoin = 55.5f;

    engine.runFrames(160);  // complete at once; the panel is up after 2.5 s
    ASSERT_TRUE(panelShown(engine));
    engine.frame(pressing("next"));

    EXPECT_TRUE(engine.log().contains("DATA RESETED"));
    EXPECT_EQ(SaveManager::Load("/save.dat"), GameData{});
    EXPECT_EQ(engine.scene().buildIndex, 0);  // 3 mod 3, loaded at the end of that frame
    engine.runFrames(1);
    EXPECT_EQ(engine.scene().buildIndex, 0);
    EXPECT_EQ(label(engine), "Level : 4");
    EXPECT_EQ(gm(engine).maxCoin, 55.5f);
    EXPECT_FALSE(get<TownHallManager>(engine, "th1").landConquer);  // the new scene loaded the reset file

    Stored s = storedIn(dir);
    EXPECT_EQ(s.level, 3);
    EXPECT_EQ(s.coin, 55.5f);
}

// The last 32-bit level does not wrap to a negative one: Next Level plays it again.
TEST_F(LevelManagerTest, NextLevelAtTheLastLevelNumberStaysThere) {
    storePreferences(dir, 2147483647, 0);
    Engine engine(onDisk(dir));
    startLevel(engine, {.buildIndex = 1, .hallsListed = 0});
    engine.runFrames(1);
    ASSERT_EQ(engine.scene().buildIndex, 1);  // 2147483647 mod 3
    engine.runFrames(160);
    engine.frame(pressing("next"));
    engine.runFrames(1);
    EXPECT_EQ(storedIn(dir).level, 2147483647);
    EXPECT_EQ(engine.scene().buildIndex, 1);
    EXPECT_EQ(label(engine), "Level : 2147483648");
}

TEST_F(LevelManagerTest, BalanceSurvivesARestart) {
    {
        Engine engine(onDisk(dir));
        startLevel(engine, {});
        engine.runFrames(1);
        gm(engine).maxCoin = 17.25f;
        lm(engine).saveCoin();  // as a coin pick-up does
        gm(engine).maxCoin = 99;  // changed again but not saved...
        engine.quit();            // ...until the application quits
    }
    Engine restart(onDisk(dir));
    startLevel(restart, {.maxCoin = 3});
    restart.runFrames(1);
    EXPECT_EQ(gm(restart).maxCoin, 99);
    EXPECT_EQ(get<Text>(restart, "coins").text, "99");
}

TEST_F(LevelManagerTest, DebugKeyZeroesBothKeysButNotTheScreen) {
    storePreferences(dir, 4, 80);
    Engine engine(onDisk(dir));
    startLevel(engine, {.buildIndex = 1});
    engine.runFrames(2);
    get<TownHallManager>(engine, "th2").landConquer = true;
    SaveAndLoadData::instance->saveData();
    engine.frame(keying("R"));

    Stored s = storedIn(dir);
    EXPECT_TRUE(s.hasLevel && s.hasCoin);
    EXPECT_EQ(s.level, 0);
    EXPECT_EQ(s.coin, 0.0f);
    EXPECT_EQ(label(engine), "Level : 5");
    EXPECT_EQ(gm(engine).maxCoin, 80);
    EXPECT_EQ(engine.scene().buildIndex, 1);
    EXPECT_TRUE(SaveManager::Load("/save.dat").TH2);  // conquests are not touched

    engine.quit();  // a normal quit writes the live balance back: only the level stays reset
    s = storedIn(dir);
    EXPECT_EQ(s.level, 0);
    EXPECT_EQ(s.coin, 80);
}

TEST_F(LevelManagerTest, OperationsAreReflectedForButtonsAndScripts) {
    Engine engine(onDisk(dir));
    startLevel(engine, {});
    engine.runFrames(1);
    gm(engine).maxCoin = 5;
    EXPECT_TRUE(lm(engine).invoke("saveCoin"));
    EXPECT_EQ(storedIn(dir).coin, 5);
    for (const char* op : {"NextLevel", "saveCoin", "loadWinPanal"}) EXPECT_NE(lm(engine).type().operation(op), nullptr) << op;
    EXPECT_EQ(LevelManager::Instance, &lm(engine));
    EXPECT_STREQ(LevelManager::LevelCountKey, "Level");
}
