/*
 * Checks the save record's exact bytes and what SaveManager does when a file is missing, damaged,
 * misplaced or only half written. Expected files are built by hand in golden() rather than by the
 * encoder, so an encoding mistake can't hide by being made on both sides. The fixture gives each
 * test an engine on its own temporary directory, and SaveManager's calls work against that engine
 * without being handed it. Most failure tests follow one path: plant a file, clear the log, call
 * Load or Save, then check the returned record, the logged reason and the files left on disk.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "platform/core/engine.h"
#include "platform/storage/binary_record.h"
#include "platform/storage/files.h"
#include "support/temp_dir.h"
#include "game/progress/SaveManager.h"

using namespace platform;
using test_support::readBytes;
using test_support::TempDir;
using test_support::writeBytes;
using Bytes = std::vector<uint8_t>;

namespace {
void append(Bytes& b, std::initializer_list<int> bytes) {
    for (int x : bytes) b.push_back(static_cast<uint8_t>(x));
}
void appendString(Bytes& b, const std::string& s) {
    // The prefix is a single byte, so the 67-character library name is written as 67 followed by
    // its characters.
    b.push_back(static_cast<uint8_t>(s.size()));  // every string here is shorter than 128 bytes
    b.insert(b.end(), s.begin(), s.end());
}

// The save file as the record table gives it, written out by hand; only the 32 value bytes vary.
Bytes golden(std::initializer_list<int> values) {
    Bytes b;
    append(b, {0x00, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 1, 0, 0, 0, 0, 0, 0, 0});
    append(b, {0x0c, 2, 0, 0, 0});
    appendString(b, "IsleConquest, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
    append(b, {0x05, 1, 0, 0, 0});
    appendString(b, "GameData");
    // Member count, low byte first; it has to agree with the eleven names and the two eleven-entry
    // lists that follow.
    append(b, {11, 0, 0, 0});
    for (const char* name : {"TH1", "TH1AFKCount", "TH2", "TH2AFKCount", "TH3", "TH3AFKCount", "TH4", "TH4AFKCount",
                             "WaitingArea1", "WaitingArea2", "WaitingArea3"})
        appendString(b, name);
    append(b, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    append(b, {1, 8, 1, 8, 1, 8, 1, 8, 8, 8, 8});
    append(b, {2, 0, 0, 0});
    // Four pairs of a one-byte flag and a four-byte count take 20 bytes, and three four-byte
    // waiting area values take 12. A wrong list would shift the closing byte and make later
    // comparisons hard to read.
    EXPECT_EQ(values.size(), 32u);
    append(b, values);
    append(b, {0x0b});
    return b;
}

// The first 20 bytes are the four flag and count pairs, all zero; then come 15, 30 and 60 for the
// waiting areas. This and kMixedFile are built during static initialization, before any test runs.
const Bytes kDefaultFile = golden({0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                   0, 0, 0, 0, 15, 0, 0, 0, 30, 0, 0, 0, 60, 0, 0, 0});

// Values picked to expose encoding slips: 258 needs two bytes, -1 and -7 need sign extension, and
// WaitingArea2 = 0 differs from its default of 30, so a stored zero must not be taken for an
// absent value.
GameData mixed() {
    GameData d;
    d.TH1 = true, d.TH1AFKCount = 3, d.TH3 = true, d.TH3AFKCount = 258, d.TH4AFKCount = -1;
    d.WaitingArea1 = 14, d.WaitingArea2 = 0, d.WaitingArea3 = -7;
    return d;
}
// 258 is 1 * 256 + 2, hence the bytes 2, 1, 0, 0; -7 is 0xfffffff9, hence 0xf9 followed by three
// 0xff.
const Bytes kMixedFile = golden({1,    3,    0,    0,    0,    0,  0, 0, 0, 0,    1,    2,    1,    0,    0, 0,
                                 0xff, 0xff, 0xff, 0xff, 14, 0, 0, 0, 0, 0, 0, 0, 0xf9, 0xff, 0xff, 0xff});

bool loggedError(const Engine& e, const std::string& part) {
    // The cast is there because log() is called on a non-const engine, while callers pass a const
    // reference; the lines are only read.
    for (auto& line : const_cast<Engine&>(e).log().lines())
        if (line.rfind("Error: ", 0) == 0 && line.find(part) != std::string::npos) return true;
    return false;
}

// Shared with stopAt, which is a plain function and can't capture a stage. Set it before
// installing the hook.
WriteStage g_stopAt = WriteStage::Writing;
// Returning false makes the write stop at that stage; other stages are let through.
bool stopAt(WriteStage stage, const std::string&) { return stage != g_stopAt; }

class SaveFile : public ::testing::Test {
protected:
    // config() reads dir while the members are still being constructed, which works because dir is
    // declared before engine. Swapping the two declarations would read an unconstructed directory.
    SaveFile() : engine(config()) {}
    // The hook is global, so one left behind by a test that ended early would make saves in later
    // tests fail.
    void TearDown() override { setWriteHookForTesting(nullptr); }
    EngineConfig config() {
        EngineConfig c;
        c.dataDir = dir.path();
        return c;
    }
    std::string file() const { return dir / "save.dat"; }

    TempDir dir;
    Engine engine;
};
}  // namespace

TEST_F(SaveFile, DefaultAndMixedRecordsByteForByte) {
    EXPECT_EQ(SaveManager::encode(GameData{}), kDefaultFile);
    // 203 is everything but the library name's characters: 170 bytes of framing, names and type
    // lists, 32 value bytes and the end byte. With the 67-character name the file has 270 bytes.
    EXPECT_EQ(kDefaultFile.size(), 203 + SaveManager::libraryName.size());
    EXPECT_EQ(SaveManager::encode(mixed()), kMixedFile);

    ASSERT_TRUE(SaveManager::Save(mixed(), "/save.dat"));
    EXPECT_EQ(readBytes(file()), kMixedFile);
    ASSERT_TRUE(SaveManager::Save(mixed(), "/save.dat"));
    EXPECT_EQ(readBytes(file()), kMixedFile);  // saving again without changes: the same bytes
    EXPECT_TRUE(engine.log().lines().empty());
}

TEST_F(SaveFile, LoadReadsEachRecordBack) {
    for (const Bytes* bytes : {&kDefaultFile, &kMixedFile}) {
        writeBytes(file(), *bytes);
        GameData loaded = SaveManager::Load("/save.dat");
        EXPECT_EQ(loaded, bytes == &kMixedFile ? mixed() : GameData{});
        EXPECT_EQ(readBytes(file()), *bytes);  // reading leaves the file alone
    }
    EXPECT_TRUE(engine.log().lines().empty());
}

TEST_F(SaveFile, FirstStartWritesTheDefaultRecord) {
    // Neither the file nor its slots directory exists yet, so Load has to create both.
    EXPECT_EQ(SaveManager::Load("/slots/first.dat"), GameData{});
    EXPECT_EQ(readBytes(dir / "slots/first.dat"), kDefaultFile);
}

TEST_F(SaveFile, EveryTruncationIsRecoveredAsAMissingFileAndKeptAside) {
    // Starts at 0, so an empty file counts as damaged rather than missing, and stops one byte
    // short of the full record.
    for (size_t n = 0; n < kMixedFile.size(); ++n) {
        Bytes cut(kMixedFile.begin(), kMixedFile.begin() + static_cast<std::ptrdiff_t>(n));
        writeBytes(file(), cut);
        engine.log().clear();
        EXPECT_EQ(SaveManager::Load("/save.dat"), GameData{}) << n;
        EXPECT_EQ(readBytes(file() + ".damaged"), cut) << n;
        // Cleared so that the next length's check sees the copy made by its own load.
        std::filesystem::remove(file() + ".damaged");
        EXPECT_EQ(readBytes(file()), kDefaultFile) << n;
        EXPECT_TRUE(loggedError(engine, "is not a GameData record")) << n;
    }
}

TEST_F(SaveFile, OtherObjectsAreNotTakenForTheRecord) {
    // Decodes a good record, alters one thing and encodes it again. The result is still well
    // formed, so it must be refused for its content and not for a broken layout.
    auto variant = [](auto change) {
        record::Object o = record::decode(kMixedFile).value();
        change(o);
        return record::encode(o);
    };
    // A complete, correct record plus one extra byte: reading the record alone would succeed, so
    // Load must also check that the input ends there.
    Bytes trailing = kMixedFile;
    trailing.push_back(0);
    struct Case {
        const char* what;
        Bytes bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"another class", variant([](record::Object& o) { o.className = "GameDatb"; }), "'GameDatb', not a GameData"},
        {"a renamed member", variant([](record::Object& o) { o.members[4].name = "TH5"; }), "member 5 is 'TH5'"},
        {"a member of another type", variant([](record::Object& o) { o.members[0].type = record::Primitive::Int32; }), "wrong type"},
        {"a member too few", variant([](record::Object& o) { o.members.pop_back(); }), "has 10 members"},
        {"trailing bytes", trailing, "follow the end"},
    };
    for (const Case& c : cases) {
        writeBytes(file(), c.bytes);
        // Without this, an earlier case's message could satisfy the check for this one.
        engine.log().clear();
        EXPECT_EQ(SaveManager::Load("/save.dat"), GameData{}) << c.what;
        EXPECT_TRUE(loggedError(engine, c.reason)) << c.what << ": " << engine.log().lines().front();
        EXPECT_EQ(readBytes(file() + ".damaged"), c.bytes) << c.what;
        std::filesystem::remove(file() + ".damaged");
        EXPECT_EQ(readBytes(file()), kDefaultFile) << c.what;
    }
    // Any library name is accepted: it only names the code that wrote the file.
    writeBytes(file(), variant([](record::Object& o) { o.library = "Another.Build, Version=2.0"; }));
    // The changed library name has a different length too, so the reader must follow the length
    // prefix instead of fixed offsets.
    EXPECT_EQ(SaveManager::Load("/save.dat"), mixed());
}

TEST_F(SaveFile, AnUnreadableFileIsMovedAsideToo) {
    // A directory standing at the file's path can't be read as a file. Its child shows that the
    // move takes the whole directory along.
    std::filesystem::create_directories(file() + "/inside");
    EXPECT_EQ(SaveManager::Load("/save.dat"), GameData{});
    EXPECT_TRUE(std::filesystem::is_directory(file() + ".damaged/inside"));
    EXPECT_EQ(readBytes(file()), kDefaultFile);
    EXPECT_TRUE(loggedError(engine, "cannot be read"));
}

// Reading a FIFO blocked the game for ever at its first read; it is neither read nor replaced.
TEST_F(SaveFile, AFifoInItsPlaceIsLeftAsItIsAndTheRunGoesOnFromDefaults) {
    ASSERT_EQ(::mkfifo(file().c_str(), 0644), 0);
    EXPECT_EQ(SaveManager::Load("/save.dat"), GameData{});
    EXPECT_TRUE(loggedError(engine, "is not a regular file"));
    EXPECT_FALSE(SaveManager::Save(mixed(), "/save.dat"));
    struct stat st {};
    // lstat looks at the entry without opening it, so the check itself can't block on the FIFO.
    ASSERT_EQ(::lstat(file().c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_FALSE(test_support::exists(file() + ".damaged"));
}

TEST_F(SaveFile, AnInterruptedOrFailedSaveLeavesTheOldFile) {
    ASSERT_TRUE(SaveManager::Save(mixed(), "/save.dat"));
    // One stop while the temporary file is being written and one after it is complete but before
    // it replaces the old file.
    for (WriteStage stage : {WriteStage::Writing, WriteStage::TempWritten}) {
        g_stopAt = stage;
        setWriteHookForTesting(&stopAt);
        engine.log().clear();
        // Saves the default record over the mixed one, so a replacement at either stage would show
        // in the bytes.
        EXPECT_FALSE(SaveManager::Save(GameData{}, "/save.dat"));
        EXPECT_TRUE(loggedError(engine, "save file not written"));
        setWriteHookForTesting(nullptr);
        EXPECT_EQ(readBytes(file()), kMixedFile);
        EXPECT_EQ(SaveManager::Load("/save.dat"), mixed());
    }
}

TEST_F(SaveFile, NamesOutsideTheStorageDirectoryAreRefused) {
    const std::string parent = std::filesystem::path(dir.path()).parent_path().string();
    const std::string last = std::filesystem::path(dir.path()).filename().string();
    // In order: no leading slash, a direct step up, a step up hidden behind a subdirectory, and an
    // empty name.
    for (const char* name : {"save.dat", "/../escaped.dat", "/slots/../../escaped.dat", ""}) {
        engine.log().clear();
        EXPECT_EQ(SaveManager::Load(name), GameData{}) << name;
        EXPECT_FALSE(SaveManager::Save(mixed(), name)) << name;
        EXPECT_TRUE(loggedError(engine, "refused")) << name;
    }
    // Joining the directory and "save.dat" without a slash would give this sibling of the
    // directory.
    EXPECT_FALSE(test_support::exists(parent + "/" + last + "save.dat"));
    EXPECT_FALSE(test_support::exists(parent + "/escaped.dat"));
    // A refused Load must not write a default file either, unlike a Load of a missing file.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// A scene's save component could otherwise overwrite the preferences, and the next start would
// "recover" them by moving the only good copy aside.
TEST_F(SaveFile, NamesTheGameKeepsForItselfAreRefused) {
    const std::string prefs = "{\"ints\": {\"Level\": 7}}\n";
    test_support::writeText(dir / "prefs.json", prefs);
    for (const char* name : {"/prefs.json", "/prefs.json.tmp", "/save.dat.tmp", "/save.dat.tmp.7.1", "/save.dat.damaged", "/save.dat.damaged-2"}) {
        engine.log().clear();
        EXPECT_FALSE(SaveManager::Save(mixed(), name)) << name;
        EXPECT_EQ(SaveManager::Load(name), GameData{}) << name;
        EXPECT_TRUE(loggedError(engine, "refused: it names a file the game keeps for itself")) << name;
        EXPECT_EQ(test_support::readBytes(dir / "prefs.json"), Bytes(prefs.begin(), prefs.end())) << name;
        // prefs.json was put there by the test, so it is checked for unchanged content instead of
        // absence.
        if (std::string(name) != "/prefs.json") {
            EXPECT_FALSE(test_support::exists(dir.path() + name)) << name;
        }
    }
    TempDir outside;
    // The name has no ".." in it and looks harmless as text; only following the link shows that it
    // ends outside.
    std::filesystem::create_directory_symlink(outside.path(), dir / "slots");
    EXPECT_FALSE(SaveManager::Save(mixed(), "/slots/save.dat"));
    EXPECT_TRUE(loggedError(engine, "leads out of the data directory"));
    EXPECT_FALSE(test_support::exists(outside / "save.dat"));
}

TEST_F(SaveFile, ADamagedFileThatCannotBeMovedStaysAndTheRunGoesOnFromDefaults) {
    // 250 characters plus the 8 of ".damaged" make 258, above the usual limit of 255 bytes for a
    // file name.
    const std::string name = "/" + std::string(250, 's');  // too long to take a ".damaged" suffix
    const Bytes damaged(kMixedFile.begin(), kMixedFile.end() - 3);
    writeBytes(dir.path() + name, damaged);
    EXPECT_EQ(SaveManager::Load(name), GameData{});
    EXPECT_TRUE(loggedError(engine, "it is left as it is, and not written over"));
    // The earlier load left the damaged file in place, so a save under that name must fail or it
    // would destroy the only copy.
    EXPECT_FALSE(SaveManager::Save(mixed(), name));
    EXPECT_EQ(readBytes(dir.path() + name), damaged);
}

TEST_F(SaveFile, ATemporaryFileLeftByAKilledSaveIsRemovedAtLoad) {
    ASSERT_TRUE(SaveManager::Save(mixed(), "/save.dat"));
    writeBytes(file() + ".tmp", Bytes(kDefaultFile.begin(), kDefaultFile.begin() + 40));
    // Leftovers come in two forms, the bare suffix and one with two numbers after it; both are
    // cleared, and neither is read in place of the real file.
    writeBytes(file() + ".tmp.4711.0", Bytes(kDefaultFile.begin(), kDefaultFile.begin() + 40));
    EXPECT_EQ(SaveManager::Load("/save.dat"), mixed());
    EXPECT_FALSE(test_support::exists(file() + ".tmp"));
    EXPECT_FALSE(test_support::exists(file() + ".tmp.4711.0"));
}
