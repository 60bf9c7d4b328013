/*
 * Exercises the file layer under saves and preferences: choosing and claiming the data directory,
 * checking names, and reading, writing and setting files aside. The write tests share a fixture
 * with a fresh directory, and stop `writeFileAtomically` partway through a process-wide hook to
 * see which files remain on disk. Others place links, a FIFO, directories or look-alike names in
 * the way and check that those are refused or left untouched. Where a call fails, the tests mostly
 * look at its message or fault kind too, since callers can tell a missing file from a failed read
 * by it.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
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
    // A null `value` removes the variable for the scope instead of setting it.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied before the change, because the pointer from `getenv` may no
        // longer be valid after `setenv`.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    // Kept as a bare pointer, so the name must outlive the object; the tests pass string literals.
    const char* name_;
    // Empty when the variable was not set, which differs from being set to an empty string: the
    // destructor then unsets it.
    std::optional<std::string> old_;
};

std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

WriteStage g_stopAt = WriteStage::Writing;
// Returning false makes the write stop at that stage and report failure. The stage is read from a
// global because the hook itself carries no state.
bool stopAtChosenStage(WriteStage stage, const std::string&) { return stage != g_stopAt; }

// The temporary files of `file` on disk: its name followed by ".tmp...".
std::vector<std::string> temporariesOf(const std::string& file) {
    std::vector<std::string> out;
    const std::filesystem::path p(file);
    for (const auto& e : std::filesystem::directory_iterator(p.parent_path()))
        if (e.path().filename().string().rfind(p.filename().string() + ".tmp", 0) == 0) out.push_back(e.path().string());
    // Directory iteration has no fixed order, so callers should not rely on the order of these
    // names.
    return out;
}

class AtomicWrite : public ::testing::Test {
protected:
    // The hook outlives a single test, so it is cleared here even when a fatal assertion ends the
    // test early; otherwise later writes would be stopped too.
    void TearDown() override { setWriteHookForTesting(nullptr); }
    TempDir dir;
};
}  // namespace

TEST(StorageDirectory, DataDirThenXdgDataHomeThenHome) {
    ScopedEnv home("HOME", "/home/tester");
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/xdg/data/");
        EngineConfig withDir;
        // An explicit directory is used as it is, without its trailing slashes; the game's own
        // folder is appended only to the XDG and home locations.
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
    // A `..` counts only as a whole path part: `/a..b` is a plain name, while `/a/..` is refused
    // even though it would not climb out. The leading slash is required, and the last part must
    // name something.
    const Case cases[] = {
        {"/save.dat", true},      {"/slots/one.dat", true}, {"/.hidden", true},  {"/a..b", true},
        {"save.dat", false},      {"", false},              {"/", false},        {"/slots/", false},
        {"/../save.dat", false},  {"/a/../../x", false},    {"/./x", false},     {"//x", false},
        {"/a/..", false},
    };
    for (const Case& c : cases) {
        const Status relative = isStorageRelativePath(c.path);
        EXPECT_EQ(relative.ok(), c.inside) << c.path;
        EXPECT_EQ(relative.message().empty(), c.inside) << c.path << ": " << relative.message();
    }
    // The explicit length 4 keeps the zero byte inside the string; without it the text would end
    // at `/a`, a name that passes.
    EXPECT_FALSE(isStorageRelativePath(std::string("/a\0b", 4)));
}

TEST_F(AtomicWrite, ReplacesTheWholeFileAndCreatesDirectories) {
    const std::string file = dir / "deep/er/data.bin";
    ASSERT_TRUE(writeFileAtomically(file, bytesOf("a long first version")));
    // The second content is shorter (5 bytes after 20), so writing over the old bytes without
    // cutting the file would leave a visible tail.
    ASSERT_TRUE(writeFileAtomically(file, bytesOf("short")));
    EXPECT_EQ(readFile(file).value(), bytesOf("short"));
    EXPECT_TRUE(temporariesOf(file).empty());
    EXPECT_TRUE(fileExists(file));
    EXPECT_FALSE(fileExists(dir / "deep"));  // a directory is not a file
}

TEST_F(AtomicWrite, AnInterruptedWriteLeavesTheOldFile) {
    const std::string file = dir / "data.bin";
    ASSERT_TRUE(writeFileAtomically(file, bytesOf("old")));
    // The first stage interrupts the writing of the temporary file, the second the moment between
    // its completion and the rename. In both cases the old content must still be under the real
    // name.
    for (WriteStage stage : {WriteStage::Writing, WriteStage::TempWritten}) {
        g_stopAt = stage;
        setWriteHookForTesting(&stopAtChosenStage);
        const Status written = writeFileAtomically(file, bytesOf("new content"));
        EXPECT_FALSE(written);
        EXPECT_FALSE(written.message().empty());
        EXPECT_EQ(test_support::readBytes(file), bytesOf("old"));
        // A crash after the temporary file is complete leaves it behind; a failed write removes it.
        EXPECT_EQ(temporariesOf(file).size(), stage == WriteStage::TempWritten ? 1u : 0u);
    }
    setWriteHookForTesting(nullptr);
    ASSERT_TRUE(writeFileAtomically(file, bytesOf("new")));  // a leftover temporary file is no obstacle
    EXPECT_EQ(test_support::readBytes(file), bytesOf("new"));
    EXPECT_TRUE(removeLeftoverTemporary(file));
    EXPECT_TRUE(temporariesOf(file).empty());
}

// Two writers of one file never share a temporary name, so neither can rename the other's
// half-written bytes into place or have its own taken away.
TEST_F(AtomicWrite, EachWriteHasATemporaryFileOfItsOwn) {
    const std::string file = dir / "data.bin";
    // Filled only after the three stopped writes, each of which leaves its finished temporary file
    // behind. Three names on disk therefore mean that no write reused an earlier one.
    std::vector<std::string> names;
    // Every write stops before its rename, as if the program died there.
    setWriteHookForTesting([](WriteStage stage, const std::string&) { return stage != WriteStage::TempWritten; });
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(writeFileAtomically(file, bytesOf("x")));
    setWriteHookForTesting(nullptr);
    names = temporariesOf(file);
    ASSERT_EQ(names.size(), 3u);  // a planted or leftover name is passed over, not reused
    // Names carry the process id and then a further part that differs between writes of the same
    // process.
    const std::string prefix = file + ".tmp." + std::to_string(::getpid()) + ".";
    for (const std::string& n : names) EXPECT_EQ(n.rfind(prefix, 0), 0u) << n;
}

TEST_F(AtomicWrite, ReportsWhatCannotBeWrittenOrRead) {
    test_support::writeText(dir / "blocker", "a file where a directory should be");
    const Status written = writeFileAtomically(dir / "blocker/data.bin", bytesOf("x"));
    EXPECT_NE(written.message().find("blocker"), std::string::npos) << written.message();

    EXPECT_EQ(readFile(dir / "none.bin").status().fault(), Fault::Missing);
    // A path that runs through a regular file counts as missing, just like an absent file, while
    // reading a directory is a failure.
    EXPECT_EQ(readFile(dir / "blocker/data.bin").status().fault(), Fault::Missing);
    const auto directory = readFile(dir.path());
    EXPECT_EQ(directory.status().fault(), Fault::Failed);
    EXPECT_EQ(directory.status().message(), "'" + dir.path() + "' is a directory, not a file");
}

TEST_F(AtomicWrite, KeepAsideNeverReplacesACopyAndKeepsTheNewestFive) {
    const std::string file = dir / "prefs.json";
    test_support::writeText(file + ".damaged", "v1");  // left by an earlier run
    // Each round writes the file again because `keepAside` moves it away. The suffix keeps growing
    // even after the oldest copies are deleted, so a freed name is not taken again. With five
    // kept, v4 to v8 remain.
    for (int v = 2; v <= 8; ++v) {
        test_support::writeText(file, "v" + std::to_string(v));
        EXPECT_EQ(keepAside(file).value(), file + ".damaged-" + std::to_string(v));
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
    const auto nothing = keepAside(file);  // nothing left to move
    EXPECT_FALSE(nothing);
    EXPECT_FALSE(nothing.status().message().empty());
}

// A name one byte short of the file-name limit cannot take a ".damaged" suffix: the rename fails
// as it would on a read-only directory (which root, running the tests, could write anyway).
TEST_F(AtomicWrite, AFileThatCannotBeMovedAsideIsNeverWrittenOver) {
    // 250 characters fit the usual 255-byte limit for a name, but adding the 8 of `.damaged` gives
    // 258, so the rename fails.
    const std::string file = dir / std::string(250, 'p');
    test_support::writeText(file, "the only copy");
    const auto aside = keepAside(file);
    EXPECT_FALSE(aside);
    EXPECT_NE(aside.status().message().find("cannot rename"), std::string::npos) << aside.status().message();
    // After the failed move the path is held: the write below is refused, since it would replace
    // the one copy of the content.
    EXPECT_TRUE(isHeld(file));
    const Status written = writeFileAtomically(file, bytesOf("defaults"));
    EXPECT_NE(written.message().find("could not be moved aside"), std::string::npos) << written.message();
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
    EXPECT_TRUE(removeLeftoverTemporary(file));  // the link itself goes, never what it points to
    // `is_symlink` looks at the link itself, whereas an existence check would follow it to the
    // victim, which is still there.
    EXPECT_FALSE(std::filesystem::is_symlink(file + ".tmp"));
    EXPECT_EQ(test_support::readBytes(victim), bytesOf("not yours"));

    // Leftovers of older versions and of this one go; names that only look alike stay.
    for (const char* left : {".tmp", ".tmp.4242.7", ".tmp.1.0"}) test_support::writeText(file + left, "cut short");
    // A leftover is `.tmp` alone or `.tmp.` with exactly two numbers. These have letters, one
    // number, no dot or three numbers.
    for (const char* other : {".tmp.x", ".tmp.12", ".tmpx", ".tmp.1.2.3"}) test_support::writeText(file + other, "someone's");
    // The name matches the pattern, but this is a directory and must stay.
    std::filesystem::create_directories(file + ".tmp.9.9");
    EXPECT_TRUE(removeLeftoverTemporary(file));
    for (const char* left : {".tmp", ".tmp.4242.7", ".tmp.1.0"}) EXPECT_FALSE(test_support::exists(file + left)) << left;
    for (const char* other : {".tmp.x", ".tmp.12", ".tmpx", ".tmp.1.2.3", ".tmp.9.9"})
        EXPECT_TRUE(test_support::exists(file + other)) << other;
    // The result says whether something was removed, so a second call finds nothing and returns
    // false.
    EXPECT_FALSE(removeLeftoverTemporary(file));
    EXPECT_EQ(test_support::readBytes(file), bytesOf("new"));
}

// A FIFO in place of a kept file used to block the first read for ever; a device never ended.
TEST_F(AtomicWrite, OnlyRegularFilesOfBoundedSizeAreRead) {
    const std::string fifo = dir / "save.dat";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // The file is exactly 100 bytes, and the limit is inclusive: 99 refuses it and 100 reads it.
    const std::string big = dir.write("big.bin", std::string(100, 'b'));
    const struct {
        std::string path;
        size_t limit;
        Fault fault;
        const char* says;
    } cases[] = {
        {fifo, kStorageFileLimit, Fault::NotRegular, "is not a regular file"},
        {"/dev/zero", kStorageFileLimit, Fault::NotRegular, "is not a regular file"},
        {dir.path(), kStorageFileLimit, Fault::Failed, "is a directory"},
        {big, 99, Fault::Failed, "is larger than 99 bytes"},
        {big, 100, Fault::None, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The read runs on its own thread so that a blocked one can be timed out and reported
        // instead of hanging the whole test run.
        auto read = std::async(std::launch::async, [&] {
            const Status status = readFile(c.path, c.limit).status();
            return std::make_pair(status.fault(), status.message());
        });
        // After a timeout the reader must still be released, because `get` below waits for it.
        // Opening the FIFO for writing lets its open return, and `O_NONBLOCK` keeps this side from
        // blocking in turn.
        if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << "the read blocks";
            ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));  // lets a reader blocked in open go
        }
        auto [fault, error] = read.get();
        EXPECT_EQ(fault, c.fault);
        // The successful case has an empty `says`, which is found in any text, so there the fault
        // alone decides.
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    struct stat st {};
    // `lstat` confirms that the refused FIFO is still in place and was neither removed nor
    // replaced.
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(StorageDirectoryClaim, OneGameAtATimeOnADirectory) {
    TempDir dir;
    // The result holds the claim, so it has to stay alive until the `reset` further down.
    auto first = claimStorageDirectory(dir / "data");
    ASSERT_TRUE(first) << first.status().message();
    EXPECT_TRUE(std::filesystem::is_directory(dir / "data"));  // made when it was missing
    EXPECT_EQ(claimStorageDirectory(dir / "data").status().message(),
              "the data directory '" + dir / "data" + "' is in use by another running game");
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child exits with 0 when it is refused. `_exit` skips destructors, so the child's copy of
    // `first` does not run its cleanup, and the test framework does not continue twice.
    if (child == 0) ::_exit(claimStorageDirectory(dir / "data") ? 1 : 0);  // another process is refused as well
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    first->reset();
    EXPECT_TRUE(claimStorageDirectory(dir / "data"));  // free again once the game ends

    // A link that leads nowhere passed the check before, and then every save failed.
    std::filesystem::create_symlink(dir / "gone", dir / "dangling");
    EXPECT_FALSE(isUsableStorageDirectory(dir / "dangling"));
    // The message names the link that is broken, not just the longer path that was asked for.
    EXPECT_EQ(claimStorageDirectory(dir / "dangling/inner").status().message(), "the data directory '" + dir / "dangling/inner" + "' cannot be made: '" + dir / "dangling" +
                       "' is a symbolic link that leads nowhere");
    // Refusing the claim must not create the link's target as a side effect.
    EXPECT_FALSE(std::filesystem::exists(dir / "gone"));
}

TEST(StorageNames, ReservedNamesAndLinksOutOfTheDirectory) {
    // `prefs.json` is reserved only at the top level, while the `.tmp` and `.damaged` forms are
    // reserved in subfolders too, because files there get the same suffixes.
    for (const char* name : {"/prefs.json", "/save.dat.tmp", "/prefs.json.tmp", "/save.dat.damaged", "/save.dat.damaged-12",
                             "/slots/a.damaged-3", "/slots/b.tmp", "/save.dat.tmp.812.3", "/b.tmp.1.0"})
        EXPECT_TRUE(isReservedStorageName(name)) << name;
    // Near misses that a game may use: the reserved word sits in a folder name or at the front, or
    // the suffix lacks the right numbers.
    for (const char* name : {"/save.dat", "/slots/prefs.json", "/tmp/save.dat", "/save.damaged-x", "/damaged.dat", "/prefs.jsonx",
                             "/save.dat.tmp.x", "/save.tmp.12", "/a.tmp.1.2.3"})
        EXPECT_FALSE(isReservedStorageName(name)) << name;

    TempDir dir, outside;
    std::filesystem::create_directories(dir / "real");
    // One link leads to a folder within the directory and one to a folder outside it, so the
    // outcome depends on where a link ends, not on its being a link.
    std::filesystem::create_directory_symlink(dir / "real", dir / "inner");
    std::filesystem::create_directory_symlink(outside.path(), dir / "out");
    std::filesystem::create_symlink(dir / "nowhere", dir / "dangling");
    EXPECT_TRUE(staysInside(dir.path(), dir / "save.dat"));
    // Folders that do not exist yet are accepted, as a first save may have to create them.
    EXPECT_TRUE(staysInside(dir.path(), dir / "new/folder/save.dat"));
    EXPECT_TRUE(staysInside(dir.path(), dir / "inner/save.dat"));
    const Status out = staysInside(dir.path(), dir / "out/save.dat");
    EXPECT_NE(out.message().find("leads out of the data directory"), std::string::npos) << out.message();
    const Status dangling = staysInside(dir.path(), dir / "dangling");
    EXPECT_NE(dangling.message().find("leads nowhere"), std::string::npos) << dangling.message();
}
