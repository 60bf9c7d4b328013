// Our synthesised cues: each is a short, audible, distinct sound, the same every time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/audio/cue_choice.h"
#include "app/audio/cue_synth.h"
#include "app/audio/loop_synth.h"
#include "app/audio/mixer_audio.h"
#include "platform/audio/audio.h"
#include "support/scene_fixture.h"

namespace {

TEST(CueSynth, EveryCueIsShortAudibleDistinctAndRepeatable) {
    std::vector<std::vector<float>> cues;
    for (int c = 0; c < app::kCueCount; ++c) {
        SCOPED_TRACE(app::cueName(app::Cue(c)));
        std::vector<float> s = app::synthesiseCue(app::Cue(c), 22050);
        ASSERT_FALSE(s.empty());
        // At 22050 samples per second this limit is two seconds.
        EXPECT_LT(s.size(), 22050u * 2) << "a one-shot, not a tune";
        float peak = 0;
        for (float v : s) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.15f);
        EXPECT_LE(peak, 1.0f);
        // Compared sample by sample, so any noise in a cue has to come out the same on each call.
        EXPECT_EQ(s, app::synthesiseCue(app::Cue(c), 22050));
        // Checking against the cues gathered so far compares each pair once.
        for (const auto& other : cues) EXPECT_NE(s, other);
        cues.push_back(std::move(s));
    }
}

// The music and the sea loop for the whole game: long, not too loud, and no click at the seam
// (the jump from the last sample to the first is no bigger than the loop's own steps).
TEST(LoopSynth, MusicAndSeaLoopWithoutASeam) {
    struct Case { const char* what; std::vector<float> (*make)(int); float minSeconds; };
    for (const Case& c : {Case{"music", app::synthesiseMusic, 15}, Case{"sea", app::synthesiseSea, 10}}) {
        SCOPED_TRACE(c.what);
        const int rate = 22050;
        std::vector<float> s = c.make(rate);
        // For the music this is more than 15 * 22050 = 330750 samples, for the sea more than
        // 220500.
        ASSERT_GT(s.size(), size_t(c.minSeconds * rate));
        float peak = 0, steps = 0;
        std::vector<float> jumps;
        for (size_t i = 0; i < s.size(); ++i) {
            peak = std::max(peak, std::fabs(s[i]));
            if (i > 0) jumps.push_back(std::fabs(s[i] - s[i - 1]));
        }
        std::sort(jumps.begin(), jumps.end());
        // The step size that about 99.9% of the jumps do not exceed. With 330749 jumps it is entry
        // 330418 of the sorted list, which leaves 330 larger ones above it. Taking the maximum
        // instead would let one sharp attack in the loop excuse an equally sharp seam.
        steps = jumps[jumps.size() * 999 / 1000];
        EXPECT_GT(peak, 0.3f);
        EXPECT_LE(peak, 0.85f) << "headroom for the cues on top";
        EXPECT_LE(std::fabs(s.front() - s.back()), steps);
        EXPECT_EQ(s, c.make(rate));
    }
}

TEST(CueChooser, SlotsOfTheScenesAmPickTheCueAndSwingsTakeTurns) {
    platform::Engine engine;
    // The clip names are chosen to say nothing about their cue, so a right answer has to come from
    // the AM slot that holds the clip.
    loadJson(engine, R"([{ "id": "am", "components": [ { "type": "AudioSource" },
      { "type": "AM", "fields": { "CC": "pling", "UnlockOrUpgrade": "u", "BattleVictory": "v", "WSpwan": "s",
        "WAttack": ["whoosh"], "WDeath": ["argh"] } } ] }])");
    app::CueChooser chooser;
    auto next = [&](const char* clip) { return chooser.next(*platform::AudioClip::get(clip)); };
    EXPECT_EQ(next("pling"), app::Cue::Coin) << "by the slot, whatever the clip's name";
    EXPECT_EQ(next("u"), app::Cue::Unlock);
    EXPECT_EQ(next("v"), app::Cue::Victory);
    EXPECT_EQ(next("s"), app::Cue::Spawn);
    // A braced list is evaluated from left to right, so the array holds the four answers in
    // calling order.
    const app::Cue swings[] = {next("whoosh"), next("whoosh"), next("whoosh"), next("whoosh")};
    EXPECT_NE(swings[0], swings[1]);
    EXPECT_NE(swings[1], swings[2]);
    EXPECT_NE(swings[0], swings[2]);
    EXPECT_EQ(swings[3], swings[0]) << "three swing variants in turn";
    // The order in which the two arguments are evaluated does not matter here, since only their
    // difference is checked.
    EXPECT_NE(next("argh"), next("argh")) << "two death variants in turn";
    EXPECT_EQ(next("coin_pickup"), app::Cue::Coin) << "a clip in no slot goes by its name";
}

TEST(MixerAudio, AnAudioDriverThatFailsFallsBackToSilence) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // Copied because the setenv below may invalidate the string that getenv returned. Afterwards
    // before serves only to tell whether the variable was set.
    const std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        // The inner block destroys the mixer before the environment variable is put back.
        app::MixerAudio audio;
        EXPECT_TRUE(audio.open()) << "the mixer runs on the silent dummy device";
        // No result is checked: the point is that known and unknown clips can be played on the
        // fallback device.
        for (const char* name : {"CC", "WAttack2", "unknown clip"}) audio.play(*platform::AudioClip::get(name), 1.0f);
        audio.playCue(app::Cue::Click);
        EXPECT_TRUE(audio.loopsPlaying()) << "the music and the sea loop on their own channels";
    }
    // A variable that was not set is removed again instead of being left as an empty string, so
    // later tests see the environment unchanged.
    if (before) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
