// The save scene played by the app's runner, headless, twice on one data directory.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "game/progress/SaveManager.h"
#include "support/headless_run.h"

using test_support::readBytes;
using test_support::TempDir;

namespace {
// The run's final dump; a failed run fails the test.
nlohmann::json runGame(const TempDir& dir) {
    test_support::RunSetup setup;
    setup.scene = test_support::testScene("progress/save.json");
    setup.frames = 5;
    setup.dataDir = dir.path();
    test_support::RunOutcome run = test_support::runScene(setup);
    EXPECT_EQ(run.status, 0) << run.err;
    return run.dump;
}

nlohmann::json fieldsOf(const nlohmann::json& dump, const std::string& id, const std::string& type) {
    return test_support::dumpFields(test_support::dumpObject(dump, id), type);
}
}  // namespace

TEST(SaveSceneRun, FirstRunLeavesTheDefaultRecordSecondRunLoadsTheFile) {
    TempDir dir;
    const nlohmann::json first = runGame(dir);
    const auto bytes = readBytes(dir / "save.dat");
    EXPECT_EQ(bytes.size(), 203 + SaveManager::libraryName.size());
    EXPECT_EQ(bytes, SaveManager::encode(GameData{}));
    EXPECT_EQ(first["log"], nlohmann::json::array({"DATA LOADED"}));

    // Change the file between the runs: the second run must take its values from it.
    GameData changed;
    changed.TH3 = true, changed.TH3AFKCount = 2, changed.WaitingArea2 = 9;
    {
        platform::EngineConfig c;
        c.dataDir = dir.path();
        platform::Engine writer(c);
        ASSERT_TRUE(SaveManager::Save(changed, "/save.dat"));
    }
    const nlohmann::json second = runGame(dir);
    EXPECT_EQ(second["log"], nlohmann::json::array({"DATA LOADED"}));
    EXPECT_EQ(fieldsOf(second, "th3", "TownHallManager")["landConquer"], true);
    EXPECT_EQ(fieldsOf(second, "th3", "afkWManager")["activeListCount"], 2);
    EXPECT_EQ(fieldsOf(second, "wa2", "waitingAreaUnlockPoint")["coinNeedToUnlock"], 9.0);
    EXPECT_EQ(fieldsOf(second, "save", "SaveAndLoadData")["data"]["TH3"], true);
    EXPECT_EQ(readBytes(dir / "save.dat"), SaveManager::encode(changed));  // loading does not rewrite it
}
