/*
 * Checks the command line at two levels. app::parseCommandLine is called in-process for its parsed
 * values and refusal messages, while the built program at ISLE_BINARY is started through the shell
 * for its exit status and output streams. Those starts go through runBinary, which leaves
 * stdout.txt and stderr.txt in the test's temporary directory and hands back their text. Runs
 * inside one test share that directory, so a later run sees the files of an earlier one; separate
 * tests share nothing on disk.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>

#include "app/command_line.h"
#include "platform/core/type_builder.h"
#include "support/temp_dir.h"

namespace {
// A status of -1 means that the shell did not end by a normal exit; it cannot be mistaken for a
// real status, since those lie between 0 and 255.
struct Outcome {
    int status = -1;
    std::string out, err;
};

// Inside single quotes the shell expands nothing, but a single quote cannot be escaped there
// either. Each one therefore closes the string, adds an escaped quote and opens the string again:
// a'b becomes 'a'\''b'.
std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs the real program in `cwd`, capturing both streams; `shellFirst` runs in its shell before.
Outcome runBinary(const std::vector<std::string>& args, const TempDir& cwd, const std::string& shellFirst = "") {
    // The && chain starts the program only if cd and shellFirst succeed, so shellFirst has to
    // bring its own trailing "&& ". Relative paths in args and the two redirections below resolve
    // against cwd.
    std::string cmd = "cd " + quoted(cwd.path()) + " && " + shellFirst + quoted(ISLE_BINARY);
    for (const std::string& a : args) cmd += " " + quoted(a);
    cmd += " >stdout.txt 2>stderr.txt";
    int raw = std::system(cmd.c_str());
    Outcome o;
    // std::system returns a wait status rather than the exit code: on Linux an exit with 2 arrives
    // as 512, and WEXITSTATUS takes the 2 out of it.
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    o.out = TempDir::read(cwd / "stdout.txt");
    o.err = TempDir::read(cwd / "stderr.txt");
    return o;
}

const std::string kScenes = ISLE_TEST_DIR "/scenes/";
const std::string kDeep = ISLE_TEST_DIR "/fuzz/scene/regress-deep-nesting.json";  // 100,000 levels: once a stack overflow
}  // namespace

TEST(CommandLine, ParsesEveryOptionInBothForms) {
    // Both "--name value" and "--name=value" are mixed here. The seed 4294967295 is the largest
    // 32-bit unsigned value; one more is refused in the table below.
    const auto parsed = app::parseCommandLine({"--headless", "--scene", "s.json", "--frames=600", "--input", "in.json", "--record=rec.json",
                                               "--dump=out.json", "--data-dir", "/tmp/d", "--seed", "4294967295"});
    ASSERT_TRUE(parsed) << parsed.status().message();
    const app::CommandLine& cl = *parsed;
    EXPECT_TRUE(cl.headless);
    EXPECT_EQ(cl.run.scene, "s.json");
    EXPECT_EQ(cl.run.frames, 600);
    EXPECT_EQ(cl.run.input, "in.json");
    EXPECT_EQ(cl.run.dump, "out.json");
    EXPECT_EQ(cl.run.record, "rec.json");
    EXPECT_EQ(cl.run.dataDir, "/tmp/d");
    EXPECT_EQ(cl.run.seed, 4294967295u);

    // Many rows carry --headless and --frames 1 beside the mistake, so that the rules about
    // missing frames or a missing window do not answer first and hide the message under test.
    const std::pair<std::vector<std::string>, std::string> bad[] = {
        {{"--headless", "--frames", "1", "--frames", "2"}, "--frames is given twice"},
        {{"--headless", "--frames", "-1"}, "--frames needs a whole number >= 0, not '-1'"},
        {{"--headless", "--frames", "10x"}, "--frames needs a whole number >= 0, not '10x'"},
        {{"--headless", "--frames", "1", "--seed", "4294967296"}, "--seed needs a whole number from 0 to 4294967295, not '4294967296'"},
        {{"--headless", "--frames", "1", "--scene"}, "--scene needs a value"},
        {{"--headless", "--frames", "1", "--dump="}, "--dump needs a value"},
        {{"--headless=yes", "--frames", "1"}, "--headless takes no value"},
        {{"--headless", "--frames", "1", "level1.json"}, "unexpected argument 'level1.json'"},
        {{"--headless", "--frames", "1", "--autoplya"}, "unknown option '--autoplya'"},
        {{"--headless", "--scene", "s.json"}, "--headless needs --frames N"},
        {{"--headless", "--frames", "1", "--screenshot", "a.png"}, "--screenshot needs the window (not --headless)"},
        {{"--headless", "--frames", "1", "--fullscreen"}, "--fullscreen needs the window (not --headless)"},
        {{"--screenshot", "a.png"}, "--screenshot needs --frames N"},
        {{"--size", "640"}, "--size needs WIDTHxHEIGHT in pixels, each from 64 to 16384, not '640'"},
        {{"--size", "32x900"}, "--size needs WIDTHxHEIGHT in pixels, each from 64 to 16384, not '32x900'"},
        {{"--headless", "--frames", "1", "--size", "720x1280"}, "--size needs the window (not --headless)"},
    };
    for (const auto& [args, message] : bad) {
        SCOPED_TRACE(message);
        const auto refused = app::parseCommandLine(args);
        EXPECT_FALSE(refused);
        EXPECT_EQ(refused.status().message(), message);
    }
}

TEST(CommandLine, ExitStatusAndMessagesOfTheProgram) {
    TempDir dir;
    // Rows about the arguments themselves end in this hint. Rows about a recording that cannot be
    // written, a broken scene or script, or the data directory end without it.
    const std::string hint = " (see --help)\n";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;  // exact
    };
    // A scene or script whose content is refused is named by its path alone, with no program name
    // in front. The last row is the good run: status 0 and silence on both streams.
    const Case cases[] = {
        {{"--headless", "--frames", "x"}, 2, "isle-conquest: --frames needs a whole number >= 0, not 'x'" + hint},
        {{"--bogus"}, 2, "isle-conquest: unknown option '--bogus'" + hint},
        {{"--headless", "--frames", "1", "--scene", kScenes + "bad"}, 2,
         "isle-conquest: --scene '" + kScenes + "bad' is a directory, not a file" + hint},
        {{"--headless", "--frames", "1", "--scene", kScenes + "spin.json", "--input", dir.path()}, 2,
         "isle-conquest: --input '" + dir.path() + "' is a directory, not a file" + hint},
        {{"--headless", "--frames", "1", "--scene", kScenes + "spin.json", "--record", dir / "no/such/in.json"}, 2,
         "isle-conquest: " + (dir / "no/such/in.json") + ": cannot write: No such directory '" + (dir / "no/such") + "'\n"},
        {{"--headless", "--scene", kScenes + "bad/typo.json", "--frames", "60"}, 2,
         kScenes + "bad/typo.json: object 'hero': component 'Rotator': unknown field 'sped'\n"},
        {{"--headless", "--scene", kScenes + "bad/not_json.json", "--frames", "1"}, 2,
         kScenes + "bad/not_json.json: invalid JSON at line 3, column 25: syntax error while parsing object - unexpected string literal; expected '}'\n"},
        {{"--headless", "--scene", kScenes + "bad/cycle.json", "--frames", "1"}, 2,
         kScenes + "bad/cycle.json: object 'a': 'parent': cycle a -> b -> a\n"},
        {{"--headless", "--scene", kScenes + "spin.json", "--frames", "1", "--input", kScenes + "bad/script.json"}, 2,
         kScenes + "bad/script.json: entry 1: unknown key 'pres'\n"},
        {{"--headless", "--scene", kDeep, "--frames", "1"}, 2, kDeep + ": invalid JSON: lists and objects nest deeper than 256 levels\n"},
        {{"--headless", "--scene", kScenes + "spin.json", "--frames", "1", "--data-dir", kScenes + "spin.json"}, 2,
         "isle-conquest: the data directory '" + kScenes + "spin.json' is not a directory\n"},
        // The window checks its data directory before it needs a display.
        {{"--scene", kScenes + "spin.json", "--frames", "1", "--data-dir", kScenes + "spin.json"}, 2,
         "isle-conquest: the data directory '" + kScenes + "spin.json' is not a directory\n"},
        {{"--headless", "--scene", kScenes + "spin.json", "--frames", "1"}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        Outcome o = runBinary(c.args, dir);
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.err, c.err);
        EXPECT_EQ(o.out, "");
    }
    Outcome help = runBinary({"--help"}, dir);
    EXPECT_EQ(help.status, 0);
    // The expected text comes from the function linked into this test, so a change to the help
    // needs no second edit here.
    EXPECT_EQ(help.out, app::helpText());
    EXPECT_EQ(help.err, "");
}

// Under a file-size limit the program died of SIGXFSZ at its first large write.
TEST(CommandLine, AWriteBeyondTheFileSizeLimitFailsWithOneLineAndKeepsTheOldFile) {
    TempDir dir;
    // The old content is the witness: a writer that emptied out.json before its write failed would
    // lose this text.
    test_support::writeText(dir / "out.json", "the last dump");
    // 1 KiB: room for the save file, not for the dump of a level.
    Outcome o = runBinary({"--headless", "--frames", "1", "--dump", "out.json", "--data-dir", dir / "data"}, dir, "ulimit -f 2 && ");
    EXPECT_EQ(o.status, 2);
    const std::string line = "isle-conquest: out.json: cannot write: File too large\n";  // after the echoed log
    // Compares only the tail, because log lines precede the error. The line has 54 characters, so
    // 100 characters of output are compared from 46 on; std::min makes the start 0 for shorter
    // output, where a plain subtraction would wrap around and substr would throw.
    EXPECT_EQ(o.err.substr(o.err.size() - std::min(o.err.size(), line.size())), line) << o.err;
    EXPECT_EQ(TempDir::read(dir / "out.json"), "the last dump");
}

TEST(CommandLine, SpinSceneTurnsNinetyDegreesInOneSecondAndRepeatsByteForByte) {
    TempDir dir;
    const std::vector<std::string> args = {"--headless", "--scene", kScenes + "spin.json", "--frames", "60", "--dump", "out.json",
                                           "--data-dir", dir / "data", "--seed", "7"};
    Outcome first = runBinary(args, dir);
    ASSERT_EQ(first.status, 0) << first.err;
    // Has to be read before the second run, which writes the same out.json. That run also starts
    // with the data directory the first one left, so saved data must not change the dump either.
    const std::string a = TempDir::read(dir / "out.json");
    Outcome second = runBinary(args, dir);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(TempDir::read(dir / "out.json"), a);

    platform::json d = platform::json::parse(a);
    EXPECT_EQ(d["frame"], 60);
    EXPECT_EQ(d["time"], 1.0);
    ASSERT_EQ(d["objects"].size(), 1u);
    const platform::json& prop = d["objects"][0];
    EXPECT_EQ(prop["id"], "prop");
    EXPECT_EQ(prop["components"][0]["type"], "Rotator");
    // 60 frames make exactly 1.0 second, so a quarter turn is 1.5 degrees per frame on average.
    // The turning axis is allowed 1e-3 of error, the resting one only 1e-6.
    EXPECT_NEAR(prop["euler"][1].get<double>(), 90.0, 1e-3);
    EXPECT_NEAR(prop["euler"][0].get<double>(), 0.0, 1e-6);
}
