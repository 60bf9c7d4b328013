/*
 * Checks how a level's conquests, garrison counts and unlock prices travel between the scene and
 * save.dat. Creating the scene loads the file into the town halls and unlock points; saveData
 * collects their live values into the data record and writes it; ResetData writes defaults but
 * leaves the scene as it is. The tests compare the file's bytes with SaveManager::encode, or open
 * a second Engine on the same directory to stand for a restart. Failed writes are produced by a
 * hook that is shared by the whole process.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/army/waitingAreaUnlockPoint.h"
#include "game/enemy/TownHallManager.h"
#include "game/garrison/afkWManager.h"
#include "level_fixture.h"
#include "platform/storage/files.h"
#include "game/progress/SaveAndLoadData.h"
#include "game/progress/SaveManager.h"

using namespace platform;
using namespace level_fixture;
using test_support::readBytes;
using test_support::TempDir;

namespace {
// The hook is a free function without state of its own, so the stage to fail at reaches it through
// this variable. Set it before the write under test.
WriteStage g_stopAt = WriteStage::TempWritten;
// Returning false makes the write fail at that stage; the other stages go on.
bool stopAt(WriteStage stage, const std::string&) { return stage != g_stopAt; }

class SaveAndLoadDataTest : public ::testing::Test {
protected:
    SaveAndLoadDataTest() : engine(onDisk(dir)) {}
    // A hook left in place would make writes in later tests fail, so it is removed here however
    // the test ended.
    void TearDown() override { setWriteHookForTesting(nullptr); }

    SaveAndLoadData& save() { return get<SaveAndLoadData>(engine, "managers"); }
    TownHallManager& hall(int i) { return get<TownHallManager>(engine, "th" + std::to_string(i)); }
    // Returns a reference, as price does, so that a test can change the live value by assignment.
    // It goes through the hall's awm, which must be set.
    int& garrison(int i) { return hall(i).awm->activeListCount; }
    float& price(int i) { return get<waitingAreaUnlockPoint>(engine, "wa" + std::to_string(i)).coinNeedToUnlock; }
    // Reads the file again on each call and returns a copy, so a stored result is a snapshot to
    // compare later contents with.
    std::vector<uint8_t> file() { return readBytes(dir / "save.dat"); }

    TempDir dir;
    Engine engine;
};
}  // namespace

TEST_F(SaveAndLoadDataTest, FirstStartWritesDefaultsAndLoadsThemBeforeAnyFrame) {
    startLevel(engine, {});  // no frame has run yet
    EXPECT_EQ(file(), SaveManager::encode(GameData{}));
    EXPECT_EQ(file().size(), 203 + SaveManager::libraryName.size());
    for (int i = 1; i <= 4; ++i) {
        EXPECT_FALSE(hall(i).landConquer);
        EXPECT_EQ(garrison(i), 0);
    }
    EXPECT_EQ(price(1), 15);
    EXPECT_EQ(price(2), 30);
    EXPECT_EQ(price(3), 60);
    // Compares the whole log: a missing file is a normal first start and must not add an error
    // line.
    EXPECT_EQ(engine.log().lines(), std::vector<std::string>{"DATA LOADED"});
    EXPECT_EQ(SaveAndLoadData::instance, &save());
}

TEST_F(SaveAndLoadDataTest, TheFileReachesTheSceneAtCreation) {
    GameData d;
    d.TH2 = true, d.TH2AFKCount = 6, d.TH4 = true, d.TH4AFKCount = 1;
    d.WaitingArea1 = 0, d.WaitingArea2 = 14, d.WaitingArea3 = 60;
    // Written before startLevel, because the scene reads the file while it is being created. The
    // name starts with a separator; SaveManager refuses one without it.
    ASSERT_TRUE(SaveManager::Save(d, "/save.dat"));
    startLevel(engine, {});
    EXPECT_EQ(save().data, d);
    // The arrays count from 0 and the halls from 1, hence i - 1 below.
    const bool conquered[] = {false, true, false, true};
    const int counts[] = {0, 6, 0, 1};
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(hall(i).landConquer, conquered[i - 1]) << i;
        EXPECT_EQ(garrison(i), counts[i - 1]) << i;
    }
    EXPECT_EQ(price(1), 0);
    EXPECT_EQ(price(2), 14);
}

TEST_F(SaveAndLoadDataTest, SavedPricesAreTruncatedTowardZero) {
    struct Case {
        float price;
        int32_t saved;
    };
    // Truncation differs from rounding down below zero: -2.9 becomes -2, not -3. Values beyond the
    // 32-bit range stop at its limits and NaN becomes 0, since a plain cast of these to int32_t is
    // undefined in C++.
    const Case cases[] = {
        {14.7f, 14}, {0.9f, 0}, {-0.4f, 0}, {-2.9f, -2}, {60, 60}, {3e10f, std::numeric_limits<int32_t>::max()},
        {-3e10f, std::numeric_limits<int32_t>::min()}, {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    startLevel(engine, {});
    engine.runFrames(1);
    for (const Case& c : cases) {
        price(1) = c.price;
        // Emptied for each case so that the exact comparison below sees the lines of this save
        // alone.
        engine.log().clear();
        save().saveData();
        const auto decoded = SaveManager::decode(file());
        ASSERT_TRUE(decoded) << decoded.status().message();
        const GameData& back = *decoded;
        EXPECT_EQ(back.WaitingArea1, c.saved) << c.price;
        EXPECT_EQ(engine.log().lines(), std::vector<std::string>{"DATA SAVED"});
    }
}

TEST_F(SaveAndLoadDataTest, SavedStateComesBackAfterARestart) {
    startLevel(engine, {});
    engine.runFrames(3);
    hall(3).landConquer = true;
    garrison(3) = 4;
    // The file holds whole numbers, so after the restart this price reads 14, and the -0.4 below
    // reads 0.
    price(1) = 14.7f;
    price(3) = -0.4f;
    save().saveData();
    const auto first = file();
    // The live price is still 14.7, since saving does not write the truncated value back; it is
    // cut to 14 again and the bytes match.
    save().saveData();
    EXPECT_EQ(file(), first);  // nothing changed: the same bytes

    // The first engine is still open and never quits, so what the second one shows comes from the
    // explicit saves.
    Engine restart(onDisk(dir));
    startLevel(restart, {});
    auto& halls = get<SaveAndLoadData>(restart, "managers").thm;
    // Index 2 is the third hall, the one conquered above.
    EXPECT_TRUE(halls[2]->landConquer);
    EXPECT_FALSE(halls[0]->landConquer);
    EXPECT_EQ(halls[2]->awm->activeListCount, 4);
    EXPECT_EQ(get<waitingAreaUnlockPoint>(restart, "wa1").coinNeedToUnlock, 14);
    EXPECT_EQ(get<waitingAreaUnlockPoint>(restart, "wa3").coinNeedToUnlock, 0);
    EXPECT_EQ(get<waitingAreaUnlockPoint>(restart, "wa2").coinNeedToUnlock, 30);
    EXPECT_EQ(restart.log().count("DATA LOADED"), 1);
}

TEST_F(SaveAndLoadDataTest, ResetWritesDefaultsAndLeavesTheScene) {
    startLevel(engine, {});
    hall(1).landConquer = true;
    garrison(1) = 3;
    price(2) = 7;
    save().saveData();
    // The file and the data record go back to defaults while the halls and prices keep their live
    // values. A saveData before the next scene load would therefore write the old conquest back.
    save().ResetData();
    EXPECT_EQ(file(), SaveManager::encode(GameData{}));
    EXPECT_EQ(save().data, GameData{});
    EXPECT_TRUE(hall(1).landConquer);
    EXPECT_EQ(garrison(1), 3);
    EXPECT_EQ(price(2), 7);
    EXPECT_TRUE(engine.log().contains("DATA RESETED"));
    startLevel(engine, {});  // the next scene loads the defaults
    EXPECT_FALSE(hall(1).landConquer);
    EXPECT_EQ(price(2), 30);
}

TEST_F(SaveAndLoadDataTest, ADamagedSaveStartsFromDefaultsAndIsKept) {
    auto bytes = SaveManager::encode(GameData{});
    // Half of a valid file: it begins correctly but breaks off, so decoding has to fail.
    bytes.resize(bytes.size() / 2);
    test_support::writeBytes(dir / "save.dat", bytes);
    startLevel(engine, {});
    // The unreadable bytes are set aside unchanged under a second name before defaults take over
    // save.dat.
    EXPECT_EQ(readBytes(dir / "save.dat.damaged"), bytes);
    EXPECT_EQ(file(), SaveManager::encode(GameData{}));
    EXPECT_EQ(price(3), 60);
    ASSERT_EQ(engine.log().lines().size(), 2u);
    // rfind with position 0 looks only at the start of the line, so this tests a prefix and leaves
    // the rest of the message open.
    EXPECT_EQ(engine.log().lines()[0].rfind("Error: save file", 0), 0u) << engine.log().lines()[0];
    EXPECT_EQ(engine.log().lines()[1], "DATA LOADED");
}

TEST_F(SaveAndLoadDataTest, AFailedWriteIsNotReportedAsSaved) {
    startLevel(engine, {});
    const auto before = file();
    hall(1).landConquer = true;
    // One failure falls during writing and one after the temporary file is complete. In both,
    // save.dat must keep its old bytes, as it is replaced only after these stages.
    for (WriteStage stage : {WriteStage::Writing, WriteStage::TempWritten}) {
        g_stopAt = stage;
        setWriteHookForTesting(&stopAt);
        engine.log().clear();
        save().saveData();
        save().ResetData();
        EXPECT_FALSE(engine.log().contains("DATA SAVED"));
        EXPECT_FALSE(engine.log().contains("DATA RESETED"));
        EXPECT_EQ(engine.log().lines().size(), 2u);  // one error line each
        setWriteHookForTesting(nullptr);
        EXPECT_EQ(file(), before);
    }
}

TEST_F(SaveAndLoadDataTest, ShortListsAndAnUnusablePathDoNotBreakTheScene) {
    Engine e(onDisk(dir));
    auto scene = levelScene(e, {.path = "save.dat"});  // no leading separator: would land beside the directory
    auto* s = scene->findById("managers")->getComponent<SaveAndLoadData>();
    // The lists are cut before loadSceneNow, because loading already walks them. One hall, one
    // null entry and no unlock points mean that both loading and saving must skip what is not
    // there.
    s->thm.resize(2);
    s->thm[1] = nullptr;
    s->waitingAreas.clear();
    e.loadSceneNow(std::move(scene));
    // s is still valid: the move hands over ownership of the scene, while the component stays
    // where it is in memory.
    s->thm[0]->landConquer = true;
    s->saveData();
    e.runFrames(1);
    EXPECT_TRUE(e.log().contains("DATA LOADED"));
    EXPECT_FALSE(e.log().contains("DATA SAVED"));
    EXPECT_EQ(e.log().lines()[0].rfind("Error: save file name 'save.dat' refused", 0), 0u) << e.log().lines()[0];
    EXPECT_TRUE(s->data.TH1);  // the record still follows the scene
    // A refused name writes nothing at all, neither a save file nor a temporary one.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}
