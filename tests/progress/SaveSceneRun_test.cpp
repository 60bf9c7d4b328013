// The save scene played by the real program, headless, twice on one data directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/storage/temp_dir.h"
#include "progress/SaveManager.h"

using storage_test::readBytes;
using storage_test::TempDir;

namespace {
// Returns the raw std::system status, 0 on success. The caller picks the directory, so two calls
// with the same one share save.dat; error output is dropped, leaving only the status to explain a
// failure.
int runGame(const TempDir& dir, const std::string& dump) {
    const std::string command = std::string("'") + ISLE_BINARY + "' --headless --scene '" + ISLE_TEST_DIR +
                                "/scenes/progress/save.json' --frames 5 --data-dir '" + dir.path() + "' --dump '" +
                                dump + "' 2>/dev/null";
    return std::system(command.c_str());
}

// A missing or empty dump makes parse throw, so read it only after runGame has returned 0.
nlohmann::json readJson(const std::string& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

nlohmann::json fieldsOf(const nlohmann::json& dump, const std::string& id, const std::string& type) {
    for (auto& o : dump["objects"])
        if (o["id"] == id)
            for (auto& c : o["components"])
                if (c["type"] == type) return c["fields"];
    // Callers may still index the null returned after this; their comparison then fails as well
    // instead of throwing.
    ADD_FAILURE() << id << "#" << type << " is not in the dump";
    return {};
}
}  // namespace

TEST(SaveSceneRun, FirstRunLeavesTheDefaultRecordSecondRunLoadsTheFile) {
    TempDir dir;
    ASSERT_EQ(runGame(dir, dir / "first.json"), 0);
    const auto bytes = readBytes(dir / "save.dat");
    EXPECT_EQ(bytes.size(), 203 + SaveManager::libraryName.size());
    EXPECT_EQ(bytes, SaveManager::encode(GameData{}));
    EXPECT_EQ(readJson(dir / "first.json")["log"], nlohmann::json::array({"DATA LOADED"}));

    // Change the file between the runs: the second run must take its values from it.
    GameData changed;
    // Each value is looked for in another component below: TH3 as landConquer, TH3AFKCount as
    // activeListCount, WaitingArea2 as coinNeedToUnlock.
    changed.TH3 = true, changed.TH3AFKCount = 2, changed.WaitingArea2 = 9;
    {
        // Save gets only a file name, so the directory comes from the live engine; the block
        // destroys that engine before the second run opens the file.
        platform::EngineConfig c;
        c.dataDir = dir.path();
        platform::Engine writer(c);
        ASSERT_TRUE(SaveManager::Save(changed, "/save.dat"));
    }
    ASSERT_EQ(runGame(dir, dir / "second.json"), 0);
    auto second = readJson(dir / "second.json");
    EXPECT_EQ(second["log"], nlohmann::json::array({"DATA LOADED"}));
    EXPECT_EQ(fieldsOf(second, "th3", "TownHallManager")["landConquer"], true);
    EXPECT_EQ(fieldsOf(second, "th3", "afkWManager")["activeListCount"], 2);
    EXPECT_EQ(fieldsOf(second, "wa2", "waitingAreaUnlockPoint")["coinNeedToUnlock"], 9.0);
    EXPECT_EQ(fieldsOf(second, "save", "SaveAndLoadData")["data"]["TH3"], true);
    EXPECT_EQ(readBytes(dir / "save.dat"), SaveManager::encode(changed));  // loading does not rewrite it
}
