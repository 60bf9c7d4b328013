// The recorder: what a run received, written as an input script, plays back the same run.
#include <gtest/gtest.h>

#include "app/recording_input_source.h"
#include "app/script_input_source.h"
#include "platform/scene_io/input_script.h"
#include "support/headless_run.h"

using namespace platform;

namespace {
// Hands out a fixed list of frame inputs, then nothing.
class ListSource : public app::InputSource {
public:
    explicit ListSource(std::vector<FrameInput> frames) : frames_(std::move(frames)) {}
    FrameInput next(Engine&, int64_t frame) override {
        // Frames are numbered from 1, so frame 1 reads element 0, and a frame below 1 must not be
        // asked for. Past the end the default input stands for nothing touched.
        return frame <= static_cast<int64_t>(frames_.size()) ? frames_[frame - 1] : FrameInput{};
    }

private:
    std::vector<FrameInput> frames_;
};

FrameInput stick(float h, float v, bool held, uint32_t touch) {
    FrameInput in;
    in.stick = StickInput{h, v, held, touch};
    return in;
}
}  // namespace

// Runs a script while recording it, replays the recording while recording again, then compares the
// dumps and both recordings as text.
TEST(RecordingInputSource, ARecordedRunReplaysToAnIdenticalDump) {
    TempDir dir;
    test_support::RunSetup setup;
    setup.scene = test_support::testScene("walk.json");
    // Times and frame numbers are mixed and out of order on purpose: 0.3 s at 60 frames a second
    // is frame 18, which the recording lists after frame 10. Stick values pass through floats, so
    // -0.7071 is written back as -0.707099974155426.
    setup.script = R"([{"frame": 1, "stick": [1, 0]}, {"t": 0.3, "stick": [0.25, -0.7071]}, {"frame": 10, "press": "Follow"},
                      {"frame": 20, "key": "R"}, {"frame": 40, "stick": [0, 0]}, {"frame": 50, "stick": [-1, -1]}])";
    setup.frames = 80;
    setup.dumpFrames = {45};
    setup.record = dir / "recorded.json";
    test_support::RunOutcome original = test_support::runScene(setup);
    ASSERT_EQ(original.status, 0) << original.err;

    // The inline script has to go, so that the recording is the sole input of the second run.
    setup.script.clear();
    // Must come before the record path is changed, as it takes the first recording from there.
    setup.input = setup.record;
    setup.record = dir / "again.json";
    test_support::RunOutcome replay = test_support::runScene(setup);
    ASSERT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(replay.dump.dump(), original.dump.dump());
    // A dump from the middle of the run catches a replay that drifts and still ends in the same
    // state.
    EXPECT_EQ(replay.dumps.at(45).dump(), original.dumps.at(45).dump());
    // The hero really went somewhere, and the recording of the replay is the same script.
    EXPECT_NE(original.object("hero")["position"], platform::json::array({0, 1.08, 0}));
    EXPECT_EQ(TempDir::read(dir / "again.json"), TempDir::read(dir / "recorded.json"));
    // A stick entry only where the stick changed.
    EXPECT_EQ(TempDir::read(dir / "recorded.json"),
              "[\n"
              "  {\"frame\":1,\"stick\":[1.0,0.0]},\n"
              "  {\"frame\":10,\"press\":\"Follow\"},\n"
              "  {\"frame\":18,\"stick\":[0.25,-0.707099974155426]},\n"
              "  {\"frame\":20,\"key\":\"R\"},\n"
              "  {\"frame\":40,\"stick\":[0.0,0.0]},\n"
              "  {\"frame\":50,\"stick\":[-1.0,-1.0]}\n"
              "]\n");
}

TEST(RecordingInputSource, WindowTouchesTheScriptDefaultsMissReplayExactly) {
    // A finger resting at the centre, lifted and put down again within one frame, and a touch id
    // that does not start at one.
    const std::vector<FrameInput> played = {
        stick(0, 0, false, 0), stick(0, 0, true, 7), stick(0.5f, 0, true, 7), stick(0.3f, 0.1f, true, 8),
        stick(0, 0, true, 8),  stick(0, 0, false, 8), stick(0, 0, false, 8), stick(1, 0, true, 9),
    };
    Engine engine;
    ListSource list(played);
    app::RecordingInputSource recorder(list);
    // The returned inputs are not needed; the calls are what fills the recorder, one frame after
    // another from 1.
    for (int64_t k = 1; k <= static_cast<int64_t>(played.size()); ++k) recorder.next(engine, k);

    InputScript script = InputScript::fromText(recorder.scriptText(), "recorded.json", 1.0f / 60.0f).value();
    for (int64_t k = 1; k <= static_cast<int64_t>(played.size()); ++k) {
        SCOPED_TRACE(k);
        const StickInput got = script.inputFor(k).stick, want = played[k - 1].stick;
        // Exact comparison of floats: the text has to carry enough digits for 0.3f and 0.1f to
        // come back unchanged.
        EXPECT_EQ(got.h, want.h);
        EXPECT_EQ(got.v, want.v);
        // Frames 5 and 6 both have the stick at the centre with touch 8, and differ in this flag
        // alone.
        EXPECT_EQ(got.held, want.held);
        // Frames 3 and 4 are both held; the id going from 7 to 8 is the one sign that the finger
        // was lifted in between.
        EXPECT_EQ(got.touchId, want.touchId);
    }
}

TEST(RecordingInputSource, TheRecordingIsKeptWhenADumpFails) {
    TempDir dir;
    app::RunOptions o;
    o.scene = test_support::testScene("walk.json");
    o.frames = 10;
    o.echoLog = false;
    // The dump at frame 5 goes to a folder that does not exist, which makes the run fail after the
    // stick input of frame 2.
    o.input = dir.write("in.json", R"([{"frame": 2, "stick": [0, 1]}, {"frame": 5, "dump": "no/dir/d.json"}])");
    o.record = dir / "rec.json";
    std::ostringstream err;
    EXPECT_EQ(app::runHeadless(o, err), 2);
    // The file is complete, closing bracket included, and holds the stick entry but not the dump
    // request, which is not player input.
    EXPECT_EQ(TempDir::read(o.record), "[\n  {\"frame\":2,\"stick\":[0.0,1.0]}\n]\n");
}
