#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/storage/files.h"
#include "platform/storage/preferences.h"
#include "game/progress/SaveManager.h"
#include "support/temp_dir.h"

using namespace platform;

namespace {
// Rewrites the preferences and the save file every frame, each time with the frame's number in
// every value, so that a file mixing two writes would show it.
class StorageChurn : public Behaviour {
    PLATFORM_COMPONENT(StorageChurn)
public:
    void Start() override { n = Preferences::get().getInt("Level", 0); }  // counts on from the last run
    void Update() override {
        ++n;
        Preferences& p = Preferences::get();
        p.setInt("Level", n);
        p.setFloat("coin", static_cast<float>(n));
        p.setInt("pad" + std::to_string(n % 7), n);  // the file's length changes from frame to frame
        p.save();
        GameData d;
        d.TH1AFKCount = d.TH2AFKCount = d.TH3AFKCount = d.TH4AFKCount = n;
        d.WaitingArea1 = d.WaitingArea2 = d.WaitingArea3 = n;
        SaveManager::Save(d, "/save.dat");
    }
    int n = 0;
};
PLATFORM_REFLECT(StorageChurn) {}

EngineConfig onDisk(const std::string& dir) {
    EngineConfig c;
    c.dataDir = dir;
    return c;
}

// Plays frames of the churn for ever, telling `ready` once the first is done; only a signal ends it.
[[noreturn]] void churnUntilKilled(const std::string& dir, int ready) {
    Engine engine(onDisk(dir));
    auto scene = engine.newScene();
    scene->createObject("churn").addComponent<StorageChurn>();
    engine.loadSceneNow(std::move(scene));
    engine.runFrames(1);
    const char byte = 1;
    if (::write(ready, &byte, 1) != 1) ::_exit(3);
    for (;;) engine.runFrames(1);
}

// True when a temporary file of `name` (or of any file, when empty) is in `dir`.
bool hasTemporaryFiles(const std::string& dir, const std::string& name = "") {
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().rfind(name, 0) == 0 && e.path().filename().string().find(".tmp") != std::string::npos)
            return true;
    return false;
}

// The number every value of both files agrees on, or -1 when a file is missing, damaged or mixed.
struct Stored {
    int prefs = -1, save = -1;
};
Stored readBack(const std::string& dir) {
    Stored s;
    Engine engine(onDisk(dir));
    Preferences& p = Preferences::get();
    const int level = p.getInt("Level", -1);
    if (engine.log().lines().empty() && level > 0 && p.getFloat("coin") == static_cast<float>(level) &&
        p.getInt("pad" + std::to_string(level % 7), -1) == level)
        s.prefs = level;
    const auto bytes = readFile(dir + "/save.dat");
    const auto d = bytes ? SaveManager::decode(*bytes) : Result<GameData>(bytes.status());
    if (d && d->TH1AFKCount > 0 && d->TH4AFKCount == d->TH1AFKCount && d->WaitingArea3 == d->TH1AFKCount) s.save = d->TH1AFKCount;
    return s;
}
}  // namespace

// A few hundred kills at random moments of a game that rewrites both files every frame: each file
// is always a whole write, the one before or the one after, and what a kill leaves behind (a
// temporary file) is cleared at the next start.
TEST(CrashSafety, KilledMidWriteEveryFileIsTheOldOrTheNewWholeContent) {
    TempDir dir;
    std::mt19937 random(20261224);
    int previous = 0, previousSave = 0, kills = 0, midWrite = 0;
    for (int round = 0; round < 300; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) churnUntilKilled(dir.path(), ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "round " << round;
        ::close(ready[0]);
        ::close(ready[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 4000)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;
        ++kills;
        midWrite += hasTemporaryFiles(dir.path());
        Stored s = readBack(dir.path());
        ASSERT_GT(s.prefs, 0) << "round " << round << ": preferences damaged";
        ASSERT_GT(s.save, 0) << "round " << round << ": save file damaged";
        // Each run counts on from what the last one left: neither file ever goes back, and the save
        // (written second in a frame) never runs ahead of the preferences.
        EXPECT_GE(s.prefs, previous) << "round " << round;
        EXPECT_GE(s.save, previousSave) << "round " << round;
        EXPECT_LE(s.save, s.prefs) << "round " << round;
        EXPECT_FALSE(hasTemporaryFiles(dir.path(), "prefs.json")) << "a leftover survived the restart";
        previous = s.prefs;
        previousSave = s.save;
    }
    EXPECT_EQ(kills, 300);
    EXPECT_GT(previous, 0);
    // Writes flush to the disk and take most of a frame: many kills land inside one.
    EXPECT_GT(midWrite, 10);
    std::printf("kills %d, inside a write %d, frames played %d\n", kills, midWrite, previous);
}

// A full disk (here a file-size limit, in a child process so the test keeps its own): every write
// fails, is logged, and leaves the old files exactly as they were.
TEST(CrashSafety, AFullDiskLeavesTheOldFilesAndLogsTheFailure) {
    TempDir dir;
    {
        Engine engine(onDisk(dir.path()));
        Preferences::get().setInt("Level", 3);
        ASSERT_TRUE(Preferences::get().save());
        ASSERT_TRUE(SaveManager::Save(GameData{}, "/save.dat"));
    }
    const auto prefsBefore = test_support::readBytes(dir / "prefs.json");
    const auto saveBefore = test_support::readBytes(dir / "save.dat");
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG, as ENOSPC would
        rlimit limit{16, 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        Engine engine(onDisk(dir.path()));
        Preferences::get().setInt("Level", 4);
        GameData d;
        d.TH1 = true;
        const bool wrote = Preferences::get().save() || SaveManager::Save(d, "/save.dat");
        int logged = 0;
        for (const std::string& line : engine.log().lines())
            logged += line.rfind("Error: preferences not saved", 0) == 0 || line.rfind("Error: save file not written", 0) == 0;
        ::_exit(!wrote && logged == 2 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a write succeeded or was not logged";
    EXPECT_EQ(test_support::readBytes(dir / "prefs.json"), prefsBefore);
    EXPECT_EQ(test_support::readBytes(dir / "save.dat"), saveBefore);
    EXPECT_FALSE(hasTemporaryFiles(dir.path()));
}
