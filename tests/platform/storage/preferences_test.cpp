/*
 * Checks the preference store against real files in a temporary directory: what survives a
 * restart, what becomes of a file that cannot be used, and when a save has to refuse. A case
 * builds an Engine over the directory, takes its store from Preferences::get(), changes it and
 * saves; ending that engine's scope and building another over the same directory plays the
 * restart. The engine log is checked alongside the values: a good load adds no line, a rejected
 * file or a failed save adds one. Because get() follows the newest living engine, the nesting of
 * the blocks matters.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "platform/core/engine.h"
#include "platform/storage/preferences.h"
#include "support/temp_dir.h"

using namespace platform;
using test_support::TempDir;

namespace {
EngineConfig onDisk(const TempDir& dir) {
    EngineConfig c;
    c.dataDir = dir.path();
    return c;
}
}  // namespace

TEST(Preferences, SavedValuesSurviveARestartUnsavedOnesDoNot) {
    TempDir dir;
    {
        // The inner scope destroys this engine before the second one loads the directory, so the
        // values read later can only have come from the file.
        Engine engine(onDisk(dir));
        Preferences& p = Preferences::get();
        EXPECT_FALSE(p.hasKey("Level"));
        // A missing key gives back the caller's fallback, here 7.
        EXPECT_EQ(p.getInt("Level", 7), 7);
        p.setInt("Level", 4);
        // 1234.625 is 1234 + 5/8 and exact in binary, while 1e-38 lies below the smallest normal
        // float (about 1.18e-38), so the file must carry subnormals too. Both are compared exactly
        // after the restart.
        p.setFloat("coin", 1234.625f);
        p.setFloat("tiny", 1e-38f);
        ASSERT_TRUE(p.save());
        p.setInt("Level", 99);  // never saved
        EXPECT_EQ(&Preferences::get(), &p);
    }
    Engine again(onDisk(dir));
    Preferences& p = Preferences::get();
    EXPECT_EQ(p.file(), dir / "prefs.json");
    // The 99 was set after save(), so reading 4 shows that destroying an engine does not write its
    // store.
    EXPECT_EQ(p.getInt("Level"), 4);
    EXPECT_EQ(p.getFloat("coin"), 1234.625f);
    EXPECT_EQ(p.getFloat("tiny"), 1e-38f);
    EXPECT_TRUE(again.log().lines().empty());
}

TEST(Preferences, AKeyHoldsOneKindOfValue) {
    TempDir dir;
    Engine engine(onDisk(dir));
    Preferences& p = Preferences::get();
    p.setInt("coin", 5);
    EXPECT_EQ(p.getFloat("coin", -1), -1);  // an integer is not read as a float
    // The float takes the key over: the integer 5 is gone, and getInt falls back to -1 instead of
    // converting 2.5.
    p.setFloat("coin", 2.5f);
    EXPECT_EQ(p.getInt("coin", -1), -1);
    EXPECT_EQ(p.getFloat("coin"), 2.5f);
    p.deleteKey("coin");
    EXPECT_FALSE(p.hasKey("coin"));
    p.setInt("a", 1);
    p.deleteAll();
    EXPECT_FALSE(p.hasKey("a"));
}

TEST(Preferences, ExtremeValuesRoundTrip) {
    TempDir dir;
    {
        Engine engine(onDisk(dir));
        Preferences& p = Preferences::get();
        p.setInt("min", std::numeric_limits<int>::min());
        p.setInt("max", std::numeric_limits<int>::max());
        // JSON has no number for infinity or NaN, so these values need a form of their own in the
        // file, and the load must accept it without calling the file damaged.
        p.setFloat("inf", std::numeric_limits<float>::infinity());
        p.setFloat("-inf", -std::numeric_limits<float>::infinity());
        p.setFloat("nan", std::numeric_limits<float>::quiet_NaN());
        // One third has no finite decimal form. Exact equality after loading needs enough written
        // digits, nine significant ones for a float, to find the same bits again.
        p.setFloat("third", 1.0f / 3.0f);
        ASSERT_TRUE(p.save());
    }
    Engine engine(onDisk(dir));
    Preferences& p = Preferences::get();
    EXPECT_EQ(p.getInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(p.getInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(p.getFloat("inf"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(p.getFloat("-inf"), -std::numeric_limits<float>::infinity());
    // NaN is unequal even to itself, so EXPECT_EQ could not pass here.
    EXPECT_TRUE(std::isnan(p.getFloat("nan")));
    EXPECT_EQ(p.getFloat("third"), 1.0f / 3.0f);
    EXPECT_TRUE(engine.log().lines().empty());
}

TEST(Preferences, SavingTwiceWritesTheSameBytes) {
    TempDir dir;
    Engine engine(onDisk(dir));
    Preferences& p = Preferences::get();
    p.setFloat("coin", 3.5f);
    p.setInt("Level", 2);
    ASSERT_TRUE(p.save());
    auto first = test_support::readBytes(dir / "prefs.json");
    ASSERT_TRUE(p.save());
    EXPECT_EQ(test_support::readBytes(dir / "prefs.json"), first);
}

TEST(Preferences, ADamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
    // None of these texts may hold a zero byte, since the comparison of the kept file below
    // measures them up to the terminator.
    const char* damaged[] = {
        "",                                          // empty
        "{\"ints\": {\"Level\": 4}, \"floats\": {",  // cut off mid-write
        "[1, 2, 3]",                                 // not an object
        "{\"ints\": {\"Level\": \"four\"}}",         // wrong type
        "{\"ints\": {\"Level\": 4.5}}",              // not an integer
        "{\"ints\": {\"Level\": 99999999999}}",      // out of range
        "{\"ints\": {\"Level\": 18446744073709551615}}",  // unsigned 64-bit, not -1
        "{\"floats\": {\"coin\": 1e39}}",            // beyond a float, not infinity
        "{\"floats\": {\"coin\": true}}",
        "{\"ints\": {\"k\": 1}, \"floats\": {\"k\": 1.5}}",  // one key, two kinds
        "{\"colours\": {}}",                         // unknown section
        "\x89PNG\r\n\x1a\n",                         // some other file
    };
    for (const char* text : damaged) {
        TempDir dir;
        test_support::writeText(dir / "prefs.json", text);
        Engine engine(onDisk(dir));
        Preferences& p = Preferences::get();
        // Loading is all or nothing: in the cut-off text Level 4 is complete and readable, yet it
        // must not reach the store.
        EXPECT_FALSE(p.hasKey("Level")) << text;
        ASSERT_EQ(engine.log().lines().size(), 1u) << text;
        // rfind with position 0 can match only at the start of the line, so this is a prefix test.
        EXPECT_EQ(engine.log().lines()[0].rfind("Error: preferences file", 0), 0u) << engine.log().lines()[0];
        EXPECT_NE(engine.log().lines()[0].find("prefs.json.damaged"), std::string::npos);
        EXPECT_FALSE(test_support::exists(dir / "prefs.json")) << text;
        EXPECT_EQ(test_support::readBytes(dir / "prefs.json.damaged"),
                  std::vector<uint8_t>(text, text + std::char_traits<char>::length(text)));
        // The game goes on: a later save writes a good file beside the kept one.
        p.setInt("Level", 1);
        ASSERT_TRUE(p.save());
        // The first engine is still alive here, but the newer one becomes current, so get()
        // returns a store freshly loaded from the file and not the one that was just written.
        Engine restarted(onDisk(dir));
        EXPECT_EQ(Preferences::get().getInt("Level"), 1);
    }
}

TEST(Preferences, AFailedSaveIsReportedAndKeepsTheOldFile) {
    TempDir dir;
    {
        Engine engine(onDisk(dir));
        Preferences::get().setInt("Level", 3);
        ASSERT_TRUE(Preferences::get().save());
    }
    {
        Engine engine(onDisk(dir));
        Preferences::get().setInt("Level", 4);
        // The hook is set for the process, not for one engine, and returning false makes the write
        // fail.
        setWriteHookForTesting([](WriteStage, const std::string&) { return false; });  // as a full disk
        EXPECT_FALSE(Preferences::get().save());
        // Cleared before the next ASSERT, which returns from the test on failure and would
        // otherwise leave later saves failing.
        setWriteHookForTesting(nullptr);
        ASSERT_EQ(engine.log().lines().size(), 1u);
        EXPECT_EQ(engine.log().lines()[0].rfind("Error: preferences not saved", 0), 0u) << engine.log().lines()[0];
    }
    Engine engine(onDisk(dir));
    // Level 3 comes from the first save: the failed one left the previous file whole.
    EXPECT_EQ(Preferences::get().getInt("Level"), 3);
}

TEST(Preferences, EachEngineHasItsOwnStore) {
    TempDir a, b;
    Engine first(onDisk(a));
    Preferences::get().setInt("Level", 1);
    {
        Engine second(onDisk(b));
        EXPECT_FALSE(Preferences::get().hasKey("Level"));
        EXPECT_EQ(Preferences::get().file(), b / "prefs.json");
    }
    // With the second engine gone, get() leads back to the first one's store, whose unsaved value
    // is still in memory.
    EXPECT_EQ(Preferences::get().getInt("Level"), 1);
    EXPECT_FALSE(test_support::exists(a / "prefs.json"));  // nothing is written before save()
}

TEST(Preferences, AFileThatCannotBeMovedAsideIsLeftAndNeverSavedOver) {
    TempDir dir;
    // The suffix adds 8 characters, making 258, and common file systems allow 255 bytes in one
    // name, so the rename fails.
    const std::string file = dir / std::string(250, 'p');  // too long to take a ".damaged" suffix
    test_support::writeText(file, "{\"ints\": {\"Level\": ");
    Engine engine;
    // This store is built directly on a path; the engine only lends its log.
    Preferences p(file, engine.log());
    EXPECT_FALSE(p.hasKey("Level"));
    ASSERT_EQ(engine.log().lines().size(), 1u);
    EXPECT_NE(engine.log().lines()[0].find("it is left as it is, and not written over"), std::string::npos) << engine.log().lines()[0];
    p.setInt("Level", 1);
    // Saving must refuse, because the damaged text could not be kept anywhere else and would be
    // lost.
    EXPECT_FALSE(p.save());
    EXPECT_EQ(TempDir::read(file), "{\"ints\": {\"Level\": ");
}

// A directory in its place is kept aside like a damaged file (it used to stay, and every save
// failed); a FIFO is never opened (the first read blocked for ever) and is left exactly as it is.
TEST(Preferences, ADirectoryIsKeptAsideAndAFifoLeftAsItIs) {
    {
        TempDir dir;
        test_support::writeText(dir / "prefs.json/inside.txt", "kept");
        Engine engine(onDisk(dir));
        Preferences& p = Preferences::get();
        ASSERT_EQ(engine.log().lines().size(), 1u);
        // The slash binds tighter than the plus, so the path is joined first; that is why the
        // closing quote sits inside the file name literal.
        EXPECT_NE(engine.log().lines()[0].find("kept as '" + dir / "prefs.json.damaged'"), std::string::npos) << engine.log().lines()[0];
        EXPECT_EQ(TempDir::read(dir / "prefs.json.damaged/inside.txt"), "kept");
        p.setInt("Level", 2);
        EXPECT_TRUE(p.save());
    }
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "prefs.json").c_str(), 0644), 0);
    Engine engine(onDisk(dir));
    Preferences& p = Preferences::get();
    EXPECT_FALSE(p.hasKey("Level"));
    ASSERT_EQ(engine.log().lines().size(), 1u);
    EXPECT_NE(engine.log().lines()[0].find("is not a regular file"), std::string::npos) << engine.log().lines()[0];
    p.setInt("Level", 2);
    // Unlike the directory above, the FIFO was not moved aside, so a save would have to replace it
    // and is refused.
    EXPECT_FALSE(p.save());
    struct stat st {};
    // lstat looks at the entry itself without opening it, so the check cannot block on the FIFO.
    ASSERT_EQ(::lstat((dir / "prefs.json").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_FALSE(test_support::exists(dir / "prefs.json.damaged"));
}

TEST(Preferences, LeftoverTemporaryIsRemovedAndALinkOutIsNotRead) {
    TempDir dir, outside;
    test_support::writeText(dir / "prefs.json", "{\"ints\": {\"Level\": 2}}");
    test_support::writeText(dir / "prefs.json.tmp", "{\"ints\": {\"Le");
    // A temporary name may carry further parts after ".tmp"; loading has to clear both forms and
    // still read the good file.
    test_support::writeText(dir / "prefs.json.tmp.31337.2", "{\"ints\": {\"Le");
    {
        Engine engine(onDisk(dir));
        EXPECT_EQ(Preferences::get().getInt("Level"), 2);
        EXPECT_FALSE(test_support::exists(dir / "prefs.json.tmp"));
        EXPECT_FALSE(test_support::exists(dir / "prefs.json.tmp.31337.2"));
    }
    const std::string secret = outside.write("secret.json", "{\"ints\": {\"Level\": 9}}");
    // The name must be free first, as create_symlink fails on an existing entry.
    std::filesystem::remove(dir / "prefs.json");
    std::filesystem::create_symlink(secret, dir / "prefs.json");
    Engine engine(onDisk(dir));
    Preferences& p = Preferences::get();
    EXPECT_FALSE(p.hasKey("Level"));
    ASSERT_EQ(engine.log().lines().size(), 1u);
    EXPECT_NE(engine.log().lines()[0].find("leads out of the data directory"), std::string::npos) << engine.log().lines()[0];
    p.setInt("Level", 3);
    ASSERT_TRUE(p.save());  // replaces the link itself, never what it points to
    EXPECT_EQ(TempDir::read(secret), "{\"ints\": {\"Level\": 9}}");
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "prefs.json"));
}
