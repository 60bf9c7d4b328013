/*
 * Runs app::runHeadless in-process on scenes and scripts written to a temporary directory, then
 * checks the exit status, the error text and the files left behind. Many scenes hold an
 * IoInputRecorder, which adds the input of each frame to a journal shared by the whole process.
 * That journal shows which frames were played and with what input, and an empty one shows that a
 * run stopped before its first frame. It outlives a run, so a test that reads it clears it first.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/headless_runner.h"
#include "platform/scene_io/build_list.h"
#include "platform/scene_io/scene_loader.h"
#include "platform/scene_io/state_dump.h"
#include "platform/storage/files.h"
#include "support/io_probe.h"
#include "support/temp_dir.h"

using namespace platform;

namespace {
struct RunResult {
    int status;
    std::string err;
};

RunResult run(const app::RunOptions& o) {
    std::ostringstream err;
    // Works on a copy with the log echo switched off, so that err holds only the runner's own
    // error line and can be compared exactly.
    app::RunOptions quiet = o;
    quiet.echoLog = false;
    int status = app::runHeadless(quiet, err);
    return {status, err.str()};
}
}  // namespace

TEST(HeadlessRunner, ScriptInputReachesUpdateAtItsFrameAndDumpsFollow) {
    TempDir dir;
    app::RunOptions o;
    o.scene = dir.write("s.json", R"({"buildIndex": 4, "objects": [{"id": "rec", "components": [{"type": "IoInputRecorder"}]},
                                                         {"id": "Follow", "components": [{"type": "Button"}]}]})");
    // At 60 frames a second a time t means frame t * 60: the stick goes up at frame 30 and is
    // released at 75, and the dump is taken at 60. Entries may give a frame directly instead, as
    // the press and the key do.
    o.input = dir.write("in.json", R"([
      {"t": 0.5, "stick": [0, 1]},
      {"frame": 3, "press": "Follow"},
      {"frame": 90, "key": "R"},
      {"t": 1.0, "dump": "at1s.json"},
      {"t": 1.25, "stick": [0, 0]}
    ])");
    o.frames = 100;
    o.dump = dir / "end.json";
    IoInputRecorder::journal().clear();
    RunResult r = run(o);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");

    const auto& j = IoInputRecorder::journal();
    // Exactly one record per frame; more would mean that a frame was updated twice, fewer that one
    // was skipped.
    ASSERT_EQ(j.size(), 100u);
    for (const auto& seen : j) {
        SCOPED_TRACE(seen.frame);
        EXPECT_FLOAT_EQ(seen.input.deltaTime, 1.0f / 60.0f);
        // A press and a key each show up in a single frame and are gone in the next, without a
        // release entry in the script.
        EXPECT_EQ(seen.input.presses, seen.frame == 3 ? std::vector<std::string>{"Follow"} : std::vector<std::string>{});
        EXPECT_EQ(seen.input.keysDown, seen.frame == 90 ? std::vector<std::string>{"R"} : std::vector<std::string>{});
        // Held covers frames 30 to 74. The touch id, 0 before the first touch, stays 1 after the
        // release at frame 75.
        EXPECT_EQ(seen.input.stick.held, seen.frame >= 30 && seen.frame < 75);
        EXPECT_EQ(seen.input.stick.touchId, seen.frame >= 30 ? 1u : 0u);
    }
    // The first update is already frame 1, so a script's frame 3 is the third update.
    EXPECT_EQ(j.front().frame, 1);

    json mid = json::parse(TempDir::read(dir / "at1s.json"));
    EXPECT_EQ(mid["frame"], 60);
    EXPECT_EQ(mid["time"], 1.0);
    EXPECT_EQ(mid["scene"], 4);
    // Tests for an empty log first, since back() needs an element. The middle dump at frame 60
    // must not contain the quit line yet.
    auto quitLogged = [](const json& d) { return !d["log"].empty() && d["log"].back() == "recorder quit"; };
    EXPECT_FALSE(quitLogged(mid));
    json end = json::parse(TempDir::read(dir / "end.json"));
    EXPECT_EQ(end["frame"], 100);
    EXPECT_TRUE(quitLogged(end));  // the quit comes before the last dump
    EXPECT_EQ(end["objects"][0]["id"], "rec");
}

TEST(HeadlessRunner, BrokenFilesStopBeforeTheFirstFrameWithOneLine) {
    TempDir dir;
    // Uses the recorder, so that an empty journal proves no frame ran even where the scene itself
    // is fine and only the script is broken.
    const std::string good = dir.write("good.json", R"({"objects": [{"id": "rec", "components": [{"type": "IoInputRecorder"}]}]})");
    const std::string typo = dir.write("typo.json", R"({"objects": [{"id": "hero", "components": [{"type": "IoProbe", "fields": {"sped": 1}}]}]})");
    const std::string script = dir.write("bad.json", R"([{"t": 1, "stick": [0, 3]}])");
    // A press no scene of the game can take: neither an object id nor an operation of a button.
    const std::string unknownPress = dir.write("press.json", R"([{"frame": 1, "stick": [0, 1]}, {"frame": 3, "press": "Folow"}])");
    // A FIFO blocked the run for ever and /dev/zero was read until memory ran out.
    const std::string fifo = dir / "fifo.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    struct Case {
        std::string scene, input, dump;
        std::string err;
    };
    // Each row breaks one input and keeps the others good or empty. The press row reports entry 1,
    // its second, since entries count from 0 and the first is valid. The stick row fails because 3
    // lies outside [-1, 1].
    const Case cases[] = {
        {typo, "", "", typo + ": object 'hero': component 'IoProbe': unknown field 'sped'\n"},
        {dir / "missing.json", "", "", dir / "missing.json" + ": cannot open: No such file or directory\n"},
        {dir.path(), "", "", dir.path() + ": is a directory, not a file\n"},
        {good, dir.path(), "", dir.path() + ": is a directory, not a file\n"},
        {"/dev/zero", "", "", "/dev/zero: is not a regular file (a FIFO, a device or a socket)\n"},
        {fifo, "", "", fifo + ": is not a regular file (a FIFO, a device or a socket)\n"},
        {good, fifo, "", fifo + ": is not a regular file (a FIFO, a device or a socket)\n"},
        {good, script, "", script + ": entry 0: 'stick': expected [h, v] with each in [-1, 1], found [0,3]\n"},
        {good, unknownPress, "",
         unknownPress + ": entry 1: press 'Folow' names no button of the game's scenes (an object id or a button's operation)\n"},
        {good, "", dir / "no/dir/out.json", "isle-conquest: " + (dir / "no/dir/out.json") + ": cannot write: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        app::RunOptions o;
        o.scene = c.scene;
        o.input = c.input;
        o.dump = c.dump;
        o.frames = 5;
        IoInputRecorder::journal().clear();
        RunResult r = run(o);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.err);
        // The row with the unwritable dump makes no statement about frames; the other rows must
        // fail before the recorder sees an update.
        if (c.dump.empty()) {
            EXPECT_TRUE(IoInputRecorder::journal().empty());
        }
    }
}

// A link planted where the temporary file goes (OUT.tmp) had its target truncated.
TEST(HeadlessRunner, DumpsAndRecordingsNeverWriteThroughAPlantedLink) {
    TempDir dir, outside;
    // Lives in a second directory, so only a write that follows a link can reach it.
    const std::string victim = outside.write("victim.txt", "not yours");
    app::RunOptions o;
    o.scene = dir.write("s.json", R"({"objects": [{"id": "rec", "components": [{"type": "IoInputRecorder"}]}]})");
    o.input = dir.write("in.json", R"([{"frame": 2, "dump": "mid.json"}, {"frame": 3, "stick": [0, 1]}])");
    o.dump = dir / "end.json";
    o.record = dir / "rec.json";
    o.frames = 5;
    // Covers three outputs at once: the dump asked for by the script, whose relative name lands in
    // the script's folder, the final dump and the recording.
    for (const std::string& out : {dir / "mid.json", o.dump, o.record}) std::filesystem::create_symlink(victim, out + ".tmp");
    RunResult r = run(o);
    // The planted links must not stop the run either: the outputs checked below have to be
    // complete.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(TempDir::read(victim), "not yours");
    EXPECT_EQ(json::parse(TempDir::read(dir / "mid.json"))["frame"], 2);
    EXPECT_EQ(json::parse(TempDir::read(o.dump))["frame"], 5);
    EXPECT_NE(TempDir::read(o.record).find("\"stick\""), std::string::npos);
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {  // only the planted links are left over
        if (e.path().string().find(".tmp") != std::string::npos) {
            // is_symlink looks at the entry itself and not at its target, so a regular temporary
            // file left behind fails here.
            EXPECT_TRUE(e.is_symlink()) << e.path();
        }
    }
}

TEST(HeadlessRunner, ADataDirectoryThatCannotHoldTheFilesStopsBeforeTheFirstFrame) {
    TempDir dir;
    const std::string scene = dir.write("s.json", R"({"objects": [{"id": "rec", "components": [{"type": "IoInputRecorder"}]}]})");
    const std::string file = dir.write("data", "not a folder");
    // The rows hold only path strings; the dangling link and the claimed folder are made below,
    // before the loop uses them.
    const struct {
        std::string dataDir, err;
    } cases[] = {
        {file, "isle-conquest: the data directory '" + file + "' is not a directory\n"},
        {file + "/inner", "isle-conquest: the data directory '" + file + "/inner' cannot be made: '" + file + "' is not a directory\n"},
        {dir / "dangling", "isle-conquest: the data directory '" + dir / "dangling" + "' cannot be made: '" + dir / "dangling" +
                               "' is a symbolic link that leads nowhere\n"},
        {dir / "busy", "isle-conquest: the data directory '" + dir / "busy" + "' is in use by another running game\n"},
    };
    // The target dir/gone is never created, which is what makes the link lead nowhere.
    std::filesystem::create_symlink(dir / "gone", dir / "dangling");
    // Stays in scope until the test ends, so the folder counts as in use while the loop runs.
    const auto otherGame = claimStorageDirectory(dir / "busy");
    ASSERT_TRUE(otherGame);
    for (const auto& c : cases) {
        app::RunOptions o;
        o.scene = scene;
        o.dataDir = c.dataDir;
        o.frames = 5;
        IoInputRecorder::journal().clear();
        RunResult r = run(o);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.err);
        EXPECT_TRUE(IoInputRecorder::journal().empty());
        EXPECT_EQ(TempDir::read(file), "not a folder");
    }
    // A folder that is not there yet is fine: it is made at the start.
    app::RunOptions o;
    o.scene = scene;
    // Neither new nor new/data exists, so two levels have to be made.
    o.dataDir = dir / "new/data";
    o.frames = 5;
    IoInputRecorder::journal().clear();
    EXPECT_EQ(run(o).status, 0);
    EXPECT_EQ(IoInputRecorder::journal().size(), 5u);
}

TEST(HeadlessRunner, WithoutASceneTheBuildListStartsAtSceneZero) {
    TempDir dir;
    // Only the first of the three listed scenes is written: a run of one frame must not need the
    // others.
    dir.write("scenes/scenes.json", R"(["first.json", "second.json", "third.json"])");
    dir.write("scenes/first.json", R"({"objects": [{"id": "one"}]})");
    app::RunOptions o;
    o.assetDir = dir.path();
    o.frames = 1;
    o.dump = dir / "d.json";
    RunResult r = run(o);
    ASSERT_EQ(r.status, 0) << r.err;
    json d = json::parse(TempDir::read(dir / "d.json"));
    EXPECT_EQ(d["scene"], 0);  // the list's index, although the file gives none
    EXPECT_EQ(d["objects"][0]["id"], "one");
}

// A scene whose bodies would take memory without end stops the run with the physics line, as a
// broken file does, and what was played so far is still written.
TEST(HeadlessRunner, ARunThatCrossesARunLimitStopsWithOneLineAndKeepsTheRecording) {
    TempDir dir;
    json objects = json::array({{{"id", "rec"}, {"components", {{{"type", "IoInputRecorder"}}}}}});
    // n balls at one point form n * (n - 1) / 2 touching pairs. 800 give 319,600, well over the
    // limit of 250,000, while 700 would give 244,650 and stay below it.
    for (int i = 0; i < 800; ++i)  // all at the origin
        objects.push_back({{"id", "ball" + std::to_string(i)},
                           {"components", {{{"type", "SphereCollider"}}, {{"type", "Rigidbody"}}}}});
    app::RunOptions o;
    o.scene = dir.write("pile.json", json{{"objects", objects}}.dump());
    o.frames = 5;
    o.record = dir / "played.json";
    o.dump = dir / "end.json";
    RunResult r = run(o);
    EXPECT_EQ(r.status, 2);
    // rfind with position 0 matches only at the very start, so this is a prefix test; the text
    // after the bracket is left open.
    EXPECT_EQ(r.err.rfind("isle-conquest: physics: more than 250000 pairs of colliders touch at once (", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
    EXPECT_TRUE(std::filesystem::exists(dir / "played.json"));
    // The final dump is not written when the run is cut short, in contrast to the recording.
    EXPECT_FALSE(std::filesystem::exists(dir / "end.json"));
}
