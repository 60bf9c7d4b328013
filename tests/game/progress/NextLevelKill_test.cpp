#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "game/enemy/TownHallManager.h"
#include "game/garrison/afkWManager.h"
#include "level_fixture.h"
#include "platform/storage/files.h"
#include "platform/storage/preferences.h"
#include "game/progress/SaveManager.h"

using namespace platform;
using namespace level_fixture;
using test_support::TempDir;

namespace {
constexpr int kKilled = 42;

// The hook ends the process at the K-th stage of any write (counted from 0), as a kill would.
int g_killAt = -1;
int g_stage = 0;
bool killAtChosenStage(WriteStage, const std::string&) {
    if (g_stage++ == g_killAt) ::_exit(kKilled);
    return true;
}

// Level 2 (levels count from 0 in the file: "Level" 1) under way: island 1 conquered with a
// garrison of 3, 12 coins.
void storeWonLevel(const TempDir& dir) {
    std::filesystem::remove_all(dir.path());
    Engine engine(onDisk(dir));
    Preferences::get().setInt("Level", 1);
    Preferences::get().setFloat("coin", 12);
    ASSERT_TRUE(Preferences::get().save());
    GameData won;
    won.TH1 = true;
    won.TH1AFKCount = 3;
    ASSERT_TRUE(SaveManager::Save(won, "/save.dat"));
}

// Plays that level to its end and presses Next Level, killed at write stage `killAt`.
[[noreturn]] void pressNextLevel(const TempDir& dir, int killAt) {
    Engine engine(onDisk(dir));
    startLevel(engine, {.buildIndex = 1, .hallsListed = 0});  // no town hall listed: complete at once
    engine.runFrames(160);                                     // the panel is up after 2.5 s
    if (!engine.scene().findById("winPanal")->activeSelf()) ::_exit(3);
    g_killAt = killAt;
    setWriteHookForTesting(&killAtChosenStage);
    FrameInput press;
    press.presses.push_back("next");
    engine.frame(press);
    engine.runFrames(1);  // the next scene is loaded
    ::_exit(0);
}

struct Restarted {
    int level;
    float coin;
    bool th1;
    int th1Garrison;
    bool leftovers;
};
// What the player finds at the next start: the build's first scene, which moves on to the level's.
Restarted restart(const TempDir& dir) {
    Engine engine(onDisk(dir));
    startLevel(engine, {.buildIndex = 0, .hallsListed = 0});
    engine.runFrames(2);
    Restarted r{Preferences::get().getInt("Level", -1), Preferences::get().getFloat("coin", -1),
                get<TownHallManager>(engine, "th1").landConquer, get<afkWManager>(engine, "th1").activeListCount, false};
    EXPECT_EQ(engine.scene().buildIndex, r.level % 3);
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        r.leftovers |= e.path().filename().string().find(".tmp") != std::string::npos;
    return r;
}
}  // namespace

// Next Level writes three times (the new level with a note, the reset save file, the note gone).
// A kill at every stage of every write leaves either the level just won with its conquest or the
// next level fresh, never the won level with its conquest lost.
TEST(NextLevel, AKillAtAnyWriteLosesNoWinAndLeavesNoHalfReset) {
    TempDir dir;
    int killPoints = 0;
    for (int k = 0;; ++k) {
        SCOPED_TRACE("killed at write stage " + std::to_string(k));
        storeWonLevel(dir);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) pressNextLevel(dir, k);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_TRUE(WEXITSTATUS(status) == kKilled || WEXITSTATUS(status) == 0) << WEXITSTATUS(status);
        const bool killed = WEXITSTATUS(status) == kKilled;

        const Restarted r = restart(dir);
        EXPECT_EQ(r.coin, 12.0f);
        EXPECT_FALSE(r.leftovers);
        if (r.level == 1) {
            EXPECT_TRUE(killed);
            EXPECT_TRUE(r.th1) << "the conquest of the level just won is lost";
            EXPECT_EQ(r.th1Garrison, 3);
        } else {
            EXPECT_EQ(r.level, 2);
            EXPECT_FALSE(r.th1) << "the next level starts with the last one's conquest";
            EXPECT_EQ(r.th1Garrison, 0);
            // And it stays so: the reset is on disk, the note gone.
            Engine engine(onDisk(dir));
            EXPECT_EQ(SaveManager::Load("/save.dat"), GameData{});
            EXPECT_FALSE(Preferences::get().hasKey("SaveResetPending"));
        }
        if (!killed) break;
        ++killPoints;
    }
    EXPECT_EQ(killPoints, 9);  // three writes, each killed before, inside and after
}

// A reset that cannot be written (a full disk, say) is not forgotten: the next level plays from
// the defaults and the next start, with the disk back, writes the reset.
TEST(NextLevel, AResetThatCannotBeWrittenIsDoneAtTheNextStart) {
    TempDir dir;
    storeWonLevel(dir);
    {
        Engine engine(onDisk(dir));
        startLevel(engine, {.buildIndex = 1, .hallsListed = 0});
        engine.runFrames(160);
        setWriteHookForTesting([](WriteStage, const std::string& path) { return path.find("save.dat") == std::string::npos; });
        FrameInput press;
        press.presses.push_back("next");
        engine.frame(press);
        engine.runFrames(1);
        setWriteHookForTesting(nullptr);
        ASSERT_EQ(engine.scene().buildIndex, 2);
        EXPECT_FALSE(get<TownHallManager>(engine, "th1").landConquer);
    }
    const Restarted r = restart(dir);
    EXPECT_EQ(r.level, 2);
    EXPECT_FALSE(r.th1);
    Engine engine(onDisk(dir));
    EXPECT_EQ(SaveManager::Load("/save.dat"), GameData{});
    EXPECT_FALSE(Preferences::get().hasKey("SaveResetPending"));
}
