// The session as both of its drivers use it: the headless loop, and a driver shaped like the window
// client (its own WindowInput, frames in bursts between drawings, no drawing) that needs no display.
#include "app/session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "app/headless_runner.h"
#include "app/hud/hud_layout.h"
#include "app/window/window_input.h"
#include "platform/storage/files.h"
#include "support/headless_run.h"
#include "support/temp_dir.h"

namespace {

using platform::json;
using test_support::TempDir;

// What a run leaves for comparison, whichever driver made it: the exit status and all the text
// written to the error stream.
struct Ended {
    int status;
    std::string err;
};

// Drives a session as the window client does, with `play(frame)` standing for the person at the
// window before each burst of up to four frames (the pacing's catch-up).
Ended driveLikeTheWindow(const app::RunOptions& options, app::WindowInput& input,
                         const std::function<void(app::Session&, int64_t)>& play = {}) {
    // Both early returns below give status 2 without calling finish, so a session that never
    // reached its frames ends with just the error text it wrote.
    std::ostringstream err;
    app::Session session(options, /*headless=*/false, &input);
    if (!session.open(err)) return {2, err.str()};
    session.startEngine();
    // The 1280 x 720 layout fixes the screen that the pointer positions passed in by `play` refer
    // to, and it is set before the start scene loads.
    input.setLayout(app::HudLayout::forScreen(1280, 720));
    if (!session.loadStartScene(err)) return {2, err.str()};
    int status = 0;
    bool quit = false;
    while (!quit && session.frame() < options.frames) {
        // Called once per burst, so the frames it sees are 0, 4, 8 and so on. With 90 frames the
        // last call comes at 88, and that burst runs two frames.
        if (play) play(session, session.frame());
        for (int burst = 0; burst < 4 && session.frame() < options.frames; ++burst) {
            // A fixed time step instead of a measured one, so that the result doesn't depend on
            // how fast the test machine is.
            input.setFrameTime(app::kHeadlessFrameTime);
            const app::Session::Step step = session.step(err);
            // Only Failed changes the status. Another step that isn't Ran also stops the run, but
            // leaves it at 0.
            if (step == app::Session::Step::Failed) status = 2;
            if (step != app::Session::Step::Ran) {
                // The break leaves only the burst, so the flag is needed to end the outer loop
                // too.
                quit = true;
                break;
            }
        }
    }
    // Braced initialisers are evaluated left to right, so whatever finish writes to err is already
    // there when the text is taken.
    return {session.finish(status, err), err.str()};
}

Ended headless(const app::RunOptions& options) {
    std::ostringstream err;
    const int status = app::runHeadless(options, err);
    return {status, err.str()};
}

app::RunOptions walkRun(const TempDir& dir, const std::string& script) {
    app::RunOptions o;
    o.scene = test_support::testScene("walk.json");
    // An empty script means no input file, which leaves a window-shaped run to the input of its
    // WindowInput.
    o.input = script.empty() ? "" : dir.write("in.json", script);
    o.frames = 90;
    o.dump = dir / "end.json";
    o.record = dir / "played.json";
    o.dataDir = dir / "data";
    o.echoLog = false;
    return o;
}

TEST(Session, AScriptPlaysTheSameFramesDumpsAndRecordingInTheWindowAsHeadless) {
    const std::string script = R"([{"frame": 1, "stick": [1, 0]}, {"frame": 10, "key": "R"}, {"frame": 37, "dump": "mid.json"},
                                   {"frame": 50, "stick": [-0.5, 0.5]}, {"frame": 89, "dump": "late.json"}])";
    TempDir a, b;
    const Ended byHeadless = headless(walkRun(a, script));
    ASSERT_EQ(byHeadless.status, 0) << byHeadless.err;
    app::WindowInput unused;
    const Ended byWindow = driveLikeTheWindow(walkRun(b, script), unused);
    ASSERT_EQ(byWindow.status, 0) << byWindow.err;
    for (const char* file : {"mid.json", "late.json", "end.json", "played.json"}) {
        SCOPED_TRACE(file);
        // Two empty results would compare equal below, so the file must be shown to have content
        // first.
        EXPECT_FALSE(TempDir::read(a / file).empty());
        EXPECT_EQ(TempDir::read(a / file), TempDir::read(b / file));
    }
    EXPECT_EQ(json::parse(TempDir::read(b / "mid.json"))["frame"], 37);
    EXPECT_EQ(json::parse(TempDir::read(b / "end.json"))["frame"], 90);
}

// The window's own input goes to the loop with no script: a drag on the stick, recorded, replays
// headless to the same state.
TEST(Session, TheWindowsOwnInputIsRecordedAndReplaysHeadlessToTheSameState) {
    TempDir dir;
    app::WindowInput input;
    // Each frame tested here is a multiple of four, because the callback runs only at the start of
    // a burst; a test for frame 41 would never match.
    const Ended played = driveLikeTheWindow(walkRun(dir, ""), input, [&](app::Session& s, int64_t frame) {
        if (frame == 4) input.pointerDown(s.engine(), 1, 200, 600);
        if (frame == 8) input.pointerMove(1, 260, 560);
        if (frame == 40) input.pointerUp(s.engine(), 1, 260, 560);
        if (frame == 60) input.keyDown("R");
    });
    ASSERT_EQ(played.status, 0) << played.err;
    const std::string recording = TempDir::read(dir / "played.json");
    EXPECT_NE(recording.find("\"stick\""), std::string::npos) << recording;
    EXPECT_NE(recording.find("\"key\":\"R\""), std::string::npos) << recording;

    TempDir again;
    app::RunOptions replay = walkRun(again, "");
    replay.input = dir / "played.json";
    replay.record.clear();
    const Ended byHeadless = headless(replay);
    ASSERT_EQ(byHeadless.status, 0) << byHeadless.err;
    const json window = json::parse(TempDir::read(dir / "end.json")), head = json::parse(TempDir::read(again / "end.json"));
    // Without this, two runs in which nothing moved would also pass the comparison below.
    EXPECT_NE(test_support::dumpObject(window, "hero")["position"], json::array({0, 1.08, 0})) << "the drag moved the hero";
    EXPECT_EQ(window.dump(), head.dump());
}

// Each failure ends a window-shaped run with the line and status a headless one gives, and what
// was played is still recorded once frames ran.
TEST(Session, FailuresEndBothDriversWithTheSameLineAndStatus) {
    struct Case {
        const char* what;
        std::string script;
        bool busyDataDir;
        std::string err;  // DIR: the run's folder
        // Whether played.json must exist afterwards: true only for the failed dump at frame 5,
        // which comes after frames have run.
        bool recorded;
    };
    const Case cases[] = {
        {"a data directory in use", "", true, "isle-conquest: the data directory 'DIR/data' is in use by another running game\n", false},
        {"a press on no button", R"([{"frame": 3, "press": "Folow"}])", false,
         "DIR/in.json: entry 0: press 'Folow' names no button of the game's scenes (an object id or a button's operation)\n", false},
        {"a dump into no folder", R"([{"frame": 2, "stick": [0, 1]}, {"frame": 5, "dump": "no/dir/d.json"}])", false,
         "isle-conquest: DIR/no/dir/d.json: cannot write: No such file or directory\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir a, b;
        // Declared after the folders, so the claims are released before the folders they lie in
        // are destroyed. Both last through the two runs below.
        std::unique_ptr<platform::StorageDirectoryClaim> otherGameA, otherGameB;
        if (c.busyDataDir) {
            otherGameA = platform::claimStorageDirectory(a / "data").value();
            otherGameB = platform::claimStorageDirectory(b / "data").value();
            ASSERT_TRUE(otherGameA && otherGameB);
        }
        const Ended byHeadless = headless(walkRun(a, c.script));
        app::WindowInput input;
        const Ended byWindow = driveLikeTheWindow(walkRun(b, c.script), input);
        for (const auto& [ended, dir] : {std::pair{&byHeadless, &a}, std::pair{&byWindow, &b}}) {
            EXPECT_EQ(ended->status, 2);
            std::string said = ended->err;
            // Replaces every occurrence of the run's own folder, since the two runs use different
            // ones and the expected line has to fit both.
            for (size_t at; (at = said.find(dir->path())) != std::string::npos;) said.replace(at, dir->path().size(), "DIR");
            EXPECT_EQ(said, c.err);
            EXPECT_FALSE(std::filesystem::exists(*dir / "end.json")) << "no final dump after a failure";
            EXPECT_EQ(std::filesystem::exists(*dir / "played.json"), c.recorded);
        }
    }
}

}  // namespace
