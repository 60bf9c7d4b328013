#include <gtest/gtest.h>

#include <cstdlib>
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

TEST_F(AtomicWrite, KeepAsideRenamesAndReplacesAnOlderDamagedFile) {
    const std::string file = dir / "prefs.json";
    test_support::writeText(file + ".damaged", "older");
    test_support::writeText(file, "newer");
    EXPECT_EQ(keepAside(file), file + ".damaged");
    EXPECT_FALSE(test_support::exists(file));
    EXPECT_EQ(test_support::readBytes(file + ".damaged"), bytesOf("newer"));
    std::string error;
    EXPECT_EQ(keepAside(file, &error), "");  // nothing left to move
    EXPECT_FALSE(error.empty());
}
