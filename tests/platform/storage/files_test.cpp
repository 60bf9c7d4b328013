#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/core/engine.h"
#include "platform/storage/files.h"
#include "support/temp_dir.h"

using namespace platform;
using test_support::TempDir;

namespace {
// Sets an environment variable for one scope and restores the old value after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

WriteStage g_stopAt = WriteStage::Writing;
bool stopAtChosenStage(WriteStage stage, const std::string&) { return stage != g_stopAt; }

class AtomicWrite : public ::testing::Test {
protected:
    void TearDown() override { setWriteHookForTesting(nullptr); }
    TempDir dir;
};
}  // namespace

TEST(StorageDirectory, DataDirThenXdgDataHomeThenHome) {
    ScopedEnv home("HOME", "/home/tester");
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/xdg/data/");
        EngineConfig withDir;
        withDir.dataDir = "/tmp/run-7//";
        EXPECT_EQ(storageDirectory(withDir), "/tmp/run-7");
        EXPECT_EQ(storageDirectory(EngineConfig{}), "/xdg/data/isle-conquest");
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", "relative/data");  // not absolute: ignored, as XDG says
        EXPECT_EQ(storageDirectory(EngineConfig{}), "/home/tester/.local/share/isle-conquest");
    }
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(storageDirectory(EngineConfig{}), "/home/tester/.local/share/isle-conquest");
}

TEST(StorageDirectory, RelativeNamesMustStayInside) {
    struct Case {
        const char* path;
        bool inside;
    };
    const Case cases[] = {
        {"/save.dat", true},      {"/slots/one.dat", true}, {"/.hidden", true},  {"/a..b", true},
        {"save.dat", false},      {"", false},              {"/", false},        {"/slots/", false},
        {"/../save.dat", false},  {"/a/../../x", false},    {"/./x", false},     {"//x", false},
        {"/a/..", false},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(isStorageRelativePath(c.path, &why), c.inside) << c.path;
        EXPECT_EQ(why.empty(), c.inside) << c.path << ": " << why;
    }
    EXPECT_FALSE(isStorageRelativePath(std::string("/a\0b", 4)));
}

TEST_F(AtomicWrite, ReplacesTheWholeFileAndCreatesDirectories) {
    const std::string file = dir / "deep/er/data.bin";
    ASSERT_TRUE(writeFileAtomically(file, bytesOf("a long first version")));
    ASSERT_TRUE(writeFileAtomically(file, bytesOf("short")));
    std::vector<uint8_t> back;
    EXPECT_EQ(readFile(file, back), FileStatus::Ok);
    EXPECT_EQ(back, bytesOf("short"));
    EXPECT_FALSE(test_support::exists(file + ".tmp"));
    EXPECT_TRUE(fileExists(file));
    EXPECT_FALSE(fileExists(dir / "deep"));  // a directory is not a file
}

TEST_F(AtomicWrite, AnInterruptedWriteLeavesTheOldFile) {
    const std::string file = dir / "data.bin";
    ASSERT_TRUE(writeFileAtomically(file, bytesOf("old")));
    for (WriteStage stage : {WriteStage::Writing, WriteStage::TempWritten}) {
        g_stopAt = stage;
        setWriteHookForTesting(&stopAtChosenStage);
        std::string error;
        EXPECT_FALSE(writeFileAtomically(file, bytesOf("new content"), &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(test_support::readBytes(file), bytesOf("old"));
        // A crash after the temporary file is complete leaves it behind; a failed write removes it.
        EXPECT_EQ(test_support::exists(file + ".tmp"), stage == WriteStage::TempWritten);
    }
    setWriteHookForTesting(nullptr);
    ASSERT_TRUE(writeFileAtomically(file, bytesOf("new")));  // a leftover temporary file is no obstacle
    EXPECT_EQ(test_support::readBytes(file), bytesOf("new"));
}

TEST_F(AtomicWrite, ReportsWhatCannotBeWrittenOrRead) {
    test_support::writeText(dir / "blocker", "a file where a directory should be");
    std::string error;
    EXPECT_FALSE(writeFileAtomically(dir / "blocker/data.bin", bytesOf("x"), &error));
    EXPECT_NE(error.find("blocker"), std::string::npos) << error;

    std::vector<uint8_t> bytes;
    EXPECT_EQ(readFile(dir / "none.bin", bytes), FileStatus::Missing);
    EXPECT_EQ(readFile(dir / "blocker/data.bin", bytes), FileStatus::Missing);
    error.clear();
    EXPECT_EQ(readFile(dir.path(), bytes, &error), FileStatus::Failed);
    EXPECT_FALSE(error.empty());
}

TEST_F(AtomicWrite, KeepAsideNeverReplacesACopyAndKeepsTheNewestFive) {
    const std::string file = dir / "prefs.json";
    test_support::writeText(file + ".damaged", "v1");  // left by an earlier run
    for (int v = 2; v <= 8; ++v) {
        test_support::writeText(file, "v" + std::to_string(v));
        EXPECT_EQ(keepAside(file), file + ".damaged-" + std::to_string(v));
        EXPECT_FALSE(test_support::exists(file));
    }
    for (int v = 1; v <= 8; ++v) {
        const std::string copy = v == 1 ? file + ".damaged" : file + ".damaged-" + std::to_string(v);
        if (v <= 8 - kDamagedCopiesKept) {
            EXPECT_FALSE(test_support::exists(copy)) << copy;
        } else {
            EXPECT_EQ(test_support::readBytes(copy), bytesOf("v" + std::to_string(v))) << copy;
        }
    }
    std::string error;
    EXPECT_EQ(keepAside(file, &error), "");  // nothing left to move
    EXPECT_FALSE(error.empty());
}

// A name one byte short of the file-name limit cannot take a ".damaged" suffix: the rename fails
// as it would on a read-only directory (which root, running the tests, could write anyway).
TEST_F(AtomicWrite, AFileThatCannotBeMovedAsideIsNeverWrittenOver) {
    const std::string file = dir / std::string(250, 'p');
    test_support::writeText(file, "the only copy");
    std::string error;
    EXPECT_EQ(keepAside(file, &error), "");
    EXPECT_NE(error.find("cannot rename"), std::string::npos) << error;
    EXPECT_TRUE(isHeld(file));
    EXPECT_FALSE(writeFileAtomically(file, bytesOf("defaults"), &error));
    EXPECT_NE(error.find("could not be moved aside"), std::string::npos) << error;
    EXPECT_EQ(test_support::readBytes(file), bytesOf("the only copy"));
}

TEST_F(AtomicWrite, WritesNeverGoThroughALinkAndLeftoversAreRemoved) {
    TempDir outside;
    const std::string victim = outside.write("victim.txt", "not yours");
    const std::string file = dir / "save.dat";
    std::filesystem::create_symlink(victim, file + ".tmp");  // planted where the temporary file goes
    ASSERT_TRUE(writeFileAtomically(file, bytesOf("new")));
    EXPECT_EQ(test_support::readBytes(file), bytesOf("new"));
    EXPECT_EQ(test_support::readBytes(victim), bytesOf("not yours"));
    EXPECT_FALSE(std::filesystem::is_symlink(file + ".tmp"));

    test_support::writeText(file + ".tmp", "cut short");
    EXPECT_TRUE(removeLeftoverTemporary(file));
    EXPECT_FALSE(test_support::exists(file + ".tmp"));
    EXPECT_FALSE(removeLeftoverTemporary(file));
    EXPECT_EQ(test_support::readBytes(file), bytesOf("new"));
}

TEST(StorageNames, ReservedNamesAndLinksOutOfTheDirectory) {
    for (const char* name : {"/prefs.json", "/save.dat.tmp", "/prefs.json.tmp", "/save.dat.damaged", "/save.dat.damaged-12",
                             "/slots/a.damaged-3", "/slots/b.tmp"})
        EXPECT_TRUE(isReservedStorageName(name)) << name;
    for (const char* name : {"/save.dat", "/slots/prefs.json", "/tmp/save.dat", "/save.damaged-x", "/damaged.dat", "/prefs.jsonx"})
        EXPECT_FALSE(isReservedStorageName(name)) << name;

    TempDir dir, outside;
    std::filesystem::create_directories(dir / "real");
    std::filesystem::create_directory_symlink(dir / "real", dir / "inner");
    std::filesystem::create_directory_symlink(outside.path(), dir / "out");
    std::filesystem::create_symlink(dir / "nowhere", dir / "dangling");
    EXPECT_TRUE(staysInside(dir.path(), dir / "save.dat"));
    EXPECT_TRUE(staysInside(dir.path(), dir / "new/folder/save.dat"));
    EXPECT_TRUE(staysInside(dir.path(), dir / "inner/save.dat"));
    std::string why;
    EXPECT_FALSE(staysInside(dir.path(), dir / "out/save.dat", &why));
    EXPECT_NE(why.find("leads out of the data directory"), std::string::npos) << why;
    EXPECT_FALSE(staysInside(dir.path(), dir / "dangling", &why));
    EXPECT_NE(why.find("leads nowhere"), std::string::npos) << why;
}
