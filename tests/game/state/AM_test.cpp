// The sound cue holder: its source is taken at first frame, cues are one-shots on it, and an
// array slot yields a uniformly picked element.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_service.h"
#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "game/state/AM.h"
#include "support/scene_fixture.h"

namespace {
// Plays the coin cue and one swing cue in the same Update, as two callers in one frame would.
class TwoCuesInOneFrame : public platform::Behaviour {
    PLATFORM_COMPONENT(TwoCuesInOneFrame)
public:
    // Update runs again on later frames; this keeps the two cues to the first one.
    bool done = false;
    void Update() override {
        if (done) return;
        done = true;
        AM::play(AM::am->CC);
        // The scene gives WAttack a single clip, so the random pick has one possible result and
        // the test can expect "swing".
        AM::play(AM::pick(AM::am->WAttack));
    }
};
// Empty because no field is set from a scene; the test adds the component from code.
PLATFORM_REFLECT(TwoCuesInOneFrame) {}

// AM and its AudioSource share one object, where AM looks for its source. UnlockOrUpgrade is left
// out on purpose, for the test of an empty slot.
const char* kCueScene = R"([
  {"id": "audio", "components": [
    {"type": "AudioSource"},
    {"type": "AM", "fields": {"CC": "coin", "WSpwan": "spawn", "WAttack": ["swing"], "WDeath": ["die1", "die2"]}}]}])";
}  // namespace

TEST(AM, TakesItsOwnAudioSourceAtFirstFrame) {
    platform::Engine engine;
    loadJson(engine, kCueScene);
    ASSERT_NE(AM::am, nullptr);
    EXPECT_EQ(AM::am->aS, nullptr) << "taken at first frame, not at creation";
    engine.runFrames(1);
    EXPECT_EQ(AM::am->aS, engine.scene().findById("audio")->getComponent<platform::AudioSource>());
}

TEST(AM, TwoCuesInOneFrameBothSound) {
    platform::Engine engine;
    platform::Scene& s = loadJson(engine, kCueScene);
    // Added before the first frame, so its Update falls in the same frame in which AM takes its
    // source; both cues sound only if the source is taken first.
    s.findById("audio")->addComponent<TwoCuesInOneFrame>();
    auto* audio = engine.get<platform::AudioService>();
    ASSERT_NE(audio, nullptr);
    engine.runFrames(1);
    EXPECT_EQ(audio->played(), (std::vector<std::string>{"coin", "swing"}));
}

TEST(AM, PlayIsSilentWithoutAnAMOrSourceOrClip) {
    platform::Engine engine;
    auto* audio = engine.get<platform::AudioService>();
    ASSERT_NE(audio, nullptr);
    AM::play(platform::AudioClip::get("coin"));  // no AM in the scene
    loadJson(engine, kCueScene);
    AM::play(AM::am->CC);                        // before first frame: no source yet
    engine.runFrames(1);
    AM::play(AM::am->UnlockOrUpgrade);           // slot left empty by the scene
    EXPECT_TRUE(audio->played().empty());
    // Shows that the silence above came from the three missing pieces and not from a service that
    // records nothing.
    AM::play(AM::am->WSpwan);
    EXPECT_EQ(audio->played(), (std::vector<std::string>{"spawn"}));
}

TEST(AM, PickIsUniformOverTheWholeArray) {
    platform::Engine engine;
    std::vector<platform::AudioClip*> clips = {platform::AudioClip::get("a"), platform::AudioClip::get("b"),
                                               platform::AudioClip::get("c")};
    std::map<platform::AudioClip*, int> seen;
    const int n = 3000;
    // About 1000 picks per clip are expected, with a standard deviation near 26, so the bounds of
    // 900 and 1100 allow almost four deviations. A range one short would give two clips about 1500
    // each.
    for (int k = 0; k < n; ++k) ++seen[AM::pick(clips)];
    ASSERT_EQ(seen.size(), 3u) << "a pick fell outside the array or missed an element";
    for (auto* c : clips) {
        EXPECT_GT(seen[c], 900) << c->name;
        EXPECT_LT(seen[c], 1100) << c->name;
    }
    EXPECT_EQ(AM::pick({clips[1]}), clips[1]);
    EXPECT_EQ(AM::pick({}), nullptr) << "an empty slot yields no clip rather than reading past the end";
}

TEST(AM, PickFollowsTheRunSeed) {
    std::vector<platform::AudioClip*> clips = {platform::AudioClip::get("a"), platform::AudioClip::get("b"),
                                               platform::AudioClip::get("c"), platform::AudioClip::get("d")};
    // Pick takes no generator argument; building an engine with the seed is what restarts the
    // sequence. The clips are fetched once outside, so pointers from different runs can be
    // compared.
    auto sequence = [&](uint32_t seed) {
        platform::EngineConfig config;
        config.seed = seed;
        platform::Engine engine(config);
        std::vector<platform::AudioClip*> out;
        for (int k = 0; k < 20; ++k) out.push_back(AM::pick(clips));
        return out;
    };
    EXPECT_EQ(sequence(7), sequence(7));
    // Two independent runs of 20 picks from four clips would agree about once in 10^12.
    EXPECT_NE(sequence(7), sequence(8));
}
