/*
 * Checks that a JSON input script is turned into per-frame input and into dump paths for given
 * frames. A script is parsed once with a fixed frame length, then asked frame by frame, counting
 * from 1, for its stick, presses and keys, and separately for the dumps due after a frame. Presses
 * and keys belong to a single frame, while the stick carries over until another entry changes it.
 * The last test covers scripts that must be refused, with a message that stays on one line.
 */
#include <gtest/gtest.h>

#include "platform/scene_io/input_script.h"

using namespace platform;

namespace {
constexpr float kDt = 1.0f / 60.0f;

// The frame (from 1) at which the key of a one-entry script goes down.
int64_t frameOfKey(const std::string& when) {
    // The argument is pasted in as a JSON member, such as "t": 0.5, so one helper serves both ways
    // of giving a time. value() relies on the script being valid.
    InputScript s = InputScript::fromText("[{" + when + ", \"key\": \"R\"}]", "s.json", kDt).value();
    // The search is bounded so that a key that never goes down ends in -1, which matches no
    // expected frame, instead of looping forever. The latest frame expected by the cases is 61.
    for (int64_t k = 1; k <= 1000; ++k)
        if (!s.inputFor(k).keysDown.empty()) return k;
    return -1;
}
}  // namespace

TEST(InputScript, EntriesApplyToTheFirstFrameEndingAtOrAfterTheirTime) {
    struct Case {
        const char* when;
        int64_t frame;
    };
    // Frame k ends at k/60 s, so a time t lands on t * 60 rounded up, and never before frame 1.
    // For example 0.0167 * 60 = 1.002 gives frame 2, 0.5 * 60 = 30 stays at 30, and 1.001 * 60 =
    // 60.06 gives 61. Time 0 and frame 0 would both land before the first frame, so they move to
    // 1.
    const Case cases[] = {
        {R"("t": 0)", 1},      {R"("t": 0.001)", 1}, {R"("t": 0.0167)", 2}, {R"("t": 0.5)", 30},
        {R"("t": 1.0)", 60},   {R"("t": 1.001)", 61}, {R"("frame": 0)", 1},  {R"("frame": 1)", 1},
        {R"("frame": 90)", 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        EXPECT_EQ(frameOfKey(c.when), c.frame);
    }
}

TEST(InputScript, PressesAndKeysLastOneFrameAndDumpsFollowTheirFrame) {
    InputScript s = InputScript::fromText(R"([
      {"t": 1.0, "dump": "one.json"},
      {"frame": 3, "press": "Follow"},
      {"frame": 3, "press": "Board", "key": "R"},
      {"frame": 60, "dump": "late/sixty.json"}
    ])", "runs/s.json", kDt).value();
    // The entry at 1.0 s also falls on frame 60, so the seconds entry and the frame entry share
    // the last frame.
    EXPECT_EQ(s.lastFrame(), 60);
    for (int64_t k = 1; k <= 70; ++k) {
        FrameInput in = s.inputFor(k);
        EXPECT_FLOAT_EQ(in.deltaTime, kDt);
        if (k == 3) {
            // Two entries share frame 3. Their presses are joined in script order, so "Follow"
            // comes before "Board".
            EXPECT_EQ(in.presses, (std::vector<std::string>{"Follow", "Board"}));
            EXPECT_EQ(in.keysDown, (std::vector<std::string>{"R"}));
        } else {
            EXPECT_TRUE(in.presses.empty() && in.keysDown.empty()) << "frame " << k;
        }
    }
    // Beside the script, wherever it is run from.
    EXPECT_EQ(s.dumpsAfter(60), (std::vector<std::string>{"runs/one.json", "runs/late/sixty.json"}));
    // A dump is reported for its own frame only, so the frame just before has none.
    EXPECT_TRUE(s.dumpsAfter(59).empty());
}

// A long recording: each frame's inputs and dumps are found without a walk over the whole script.
TEST(InputScript, LongScriptsPlayFrameByFrame) {
    const int64_t n = 100000;
    std::string text = "[";
    for (int64_t k = 1; k <= n; ++k) {
        text += (k > 1 ? "," : "") + std::string(R"({"frame": )") + std::to_string(k) + R"(, "stick": [0.5, 0]})";
        // The dump is a separate entry on the same frame as the stick entry before it. Every
        // 25000th of the 100000 frames gets one, which makes four.
        if (k % 25000 == 0) text += R"(,{"frame": )" + std::to_string(k) + R"(, "dump": "d)" + std::to_string(k) + R"(.json"})";
    }
    InputScript s = InputScript::fromText(text + "]", "long.json", kDt).value();
    std::vector<std::string> dumps;
    int held = 0;
    // The loop runs one frame past the last entry to show that the stick is still held there and
    // that no dump is repeated.
    for (int64_t k = 1; k <= n + 1; ++k) {
        // The comparison adds 0 or 1 for each frame. Exact equality works because 0.5 has an exact
        // float form.
        held += s.inputFor(k).stick.h == 0.5f;
        for (const std::string& d : s.dumpsAfter(k)) dumps.push_back(d + "@" + std::to_string(k));
    }
    EXPECT_EQ(held, n + 1);
    EXPECT_EQ(dumps, (std::vector<std::string>{"d25000.json@25000", "d50000.json@50000", "d75000.json@75000", "d100000.json@100000"}));
}

TEST(InputScript, StickHoldsUntilTheNextStickAndEachTouchGetsANewId) {
    // The entry for frame 5 is listed before the one for frame 2, so the result must depend on the
    // frames and not on the order in the file.
    InputScript s = InputScript::fromText(R"([
      {"frame": 5, "stick": [0, 0]},
      {"frame": 2, "stick": [1, 0]},
      {"frame": 3, "stick": [0.5, -0.5]},
      {"frame": 7, "stick": [0, 1]}
    ])", "s.json", kDt).value();
    struct Want {
        float h, v;
        bool held;
        uint32_t touch;
    };
    // Row i holds frame i + 1. Frame 2 moves the stick off centre and starts touch 1; frame 3
    // moves it within the same touch, and frame 4 has no entry and repeats it. The [0, 0] of frame
    // 5 releases the stick but leaves the id at 1, so frame 7 starts touch 2.
    const Want want[] = {{0, 0, false, 0},    {1, 0, true, 1},    {0.5f, -0.5f, true, 1}, {0.5f, -0.5f, true, 1},
                         {0, 0, false, 1},    {0, 0, false, 1},   {0, 1, true, 2},        {0, 1, true, 2}};
    for (int64_t k = 1; k <= 8; ++k) {
        SCOPED_TRACE(k);
        StickInput st = s.inputFor(k).stick;
        const Want& w = want[k - 1];
        EXPECT_EQ(st.h, w.h);
        EXPECT_EQ(st.v, w.v);
        EXPECT_EQ(st.held, w.held);
        EXPECT_EQ(st.touchId, w.touch);
    }
}

TEST(InputScript, BrokenScriptsNameTheFileAndTheEntry) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Where the type is wrong, the message names the type found; where the type is right but the
    // value is not, as with [2, 0] or touch -1, it shows the value. Entries are counted from 0. In
    // the first case the comma is column 29, so the error is at the closing bracket in column 30.
    const Case cases[] = {
        {R"([{"t": 1, "press": "Follow"},])", "run.json: invalid JSON at line 1, column 30: syntax error while parsing value"},
        {R"({"t": 1})", "run.json: expected a list of entries, found an object"},
        {R"([{"t": 1, "key": "R"}, 5])", "run.json: entry 1: expected an object, found a whole number"},
        {R"([{"t": 1, "prss": "Follow"}])", "run.json: entry 0: unknown key 'prss'"},
        {R"([{"t": 1, "frame": 3, "key": "R"}])", "run.json: entry 0: needs exactly one of 't' (seconds) or 'frame'"},
        {R"([{"key": "R"}])", "run.json: entry 0: needs exactly one of 't' (seconds) or 'frame'"},
        {R"([{"t": -1, "key": "R"}])", "run.json: entry 0: 't': expected seconds (a number >= 0), found a whole number"},
        {R"([{"frame": 1.5, "key": "R"}])", "run.json: entry 0: 'frame': expected a frame number (a whole number >= 0), found a number"},
        {R"([{"t": 0, "stick": [2, 0]}])", "run.json: entry 0: 'stick': expected [h, v] with each in [-1, 1], found [2,0]"},
        {R"([{"t": 0, "stick": [1]}])", "run.json: entry 0: 'stick': expected [h, v] with each in [-1, 1], found [1]"},
        {R"([{"t": 0, "press": ""}])", "run.json: entry 0: 'press': expected a non-empty string, found a string"},
        {R"([{"t": 0, "dump": 3}])", "run.json: entry 0: 'dump': expected a non-empty string, found a whole number"},
        // A shared script writes only into its own folder.
        {R"([{"t": 0, "dump": "/home/you/.bashrc"}])",
         "run.json: entry 0: 'dump': '/home/you/.bashrc' is an absolute path; give one relative to the script's folder"},
        {R"([{"t": 0, "dump": "out/../../x.json"}])", "run.json: entry 0: 'dump': 'out/../../x.json' leaves the script's folder ('..')"},
        {R"([{"t": 0, "dump": "out//x.json"}])", "run.json: entry 0: 'dump': 'out//x.json' is not a plain file path"},
        {R"([{"t": 0}])", "run.json: entry 0: does nothing: give 'stick', 'press', 'key' or 'dump'"},
        {R"([{"t": 0, "key": "R", "held": true}])", "run.json: entry 0: 'held' belongs to a 'stick' entry"},
        {R"([{"t": 0, "stick": [0, 0], "held": 1}])", "run.json: entry 0: 'held': expected true or false, found a whole number"},
        {R"([{"t": 0, "stick": [0, 0], "touch": -1}])",
         "run.json: entry 0: 'touch': expected a touch id (a whole number from 0 to 4294967295), found -1"},
        {R"([{"frame": 18446744073709551615, "key": "R"}])", "run.json: entry 0: 'frame': too late to reach"},
        {R"([{"t": 0, "sti\nck": 1}])", "run.json: entry 0: unknown key 'sti\\nck'"},  // a file's newline stays escaped
        // A long value is cut short: the message stays one short line.
        {R"([{"t": 0, "stick": [[1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20], 0]}])",
         "run.json: entry 0: 'stick': expected [h, v] with each in [-1, 1], found [[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto script = InputScript::fromText(c.text, "run.json", kDt);
        ASSERT_FALSE(script);
        const std::string m = script.status().message();
        // The key with \n in it matters here: the JSON parser turns the escape into a real line
        // break, which the message has to escape again to stay on one line.
        EXPECT_EQ(m.find('\n'), std::string::npos);
        // Only the start is compared, so an expected text may end before the JSON parser's own
        // wording begins.
        EXPECT_EQ(m.substr(0, std::string(c.message).size()), c.message);
    }
    EXPECT_EQ(InputScript::fromFile("/nonexistent/run.json", kDt).status().message(),
              "/nonexistent/run.json: cannot open: No such file or directory");
}
