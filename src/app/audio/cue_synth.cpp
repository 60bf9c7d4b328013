/*
 * Builds each cue as a handful of tones and noise bursts laid over one another in a SynthVoice,
 * each placed by its start time in seconds. The finished buffer is clamped and returned by value,
 * so no state is kept between calls.
 */
#include "app/audio/cue_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/audio/synth_voice.h"

namespace app {

// The names follow the order of Cue, which indexes them; a cue added or moved there must be
// matched here and in kCueCount.
const char* cueName(Cue cue) {
    static const char* names[kCueCount] = {"coin", "unlock", "victory", "spawn", "swing1", "swing2", "swing3", "death1", "death2", "click"};
    return names[int(cue)];
}

std::vector<float> synthesiseCue(Cue cue, int sampleRate) {
    // Rates below 8000 are raised to 8000, and the samples are then made for that rate.
    SynthVoice s{std::max(sampleRate, 8000), {}};
    switch (cue) {
    case Cue::Coin:
        s.tone(0.00f, 0.09f, 988, 988, 0.45f, 18);
        s.tone(0.07f, 0.25f, 1319, 1319, 0.45f, 12);
        break;
    case Cue::Unlock: {
        const float notes[] = {523.3f, 659.3f, 784.0f, 1046.5f};
        // Notes start at 0, 0.08, 0.16 and 0.24 s and last 0.3 s, so all four overlap.
        for (int i = 0; i < 4; ++i) s.tone(0.08f * float(i), 0.3f, notes[i], notes[i], 0.3f, 8, 1);
        break;
    }
    case Cue::Victory: {
        const float notes[] = {392.0f, 523.3f, 659.3f, 784.0f};
        for (int i = 0; i < 4; ++i) s.tone(0.12f * float(i), 0.25f, notes[i], notes[i], 0.25f, 6, 2);
        // The closing chord enters at 0.5 s, under the last single note, which runs from 0.36 to
        // 0.61 s.
        for (float f : {523.3f, 659.3f, 784.0f, 1046.5f}) s.tone(0.5f, 0.9f, f, f, 0.16f, 2.5f, 1);
        break;
    }
    case Cue::Spawn:
        // The pitch rises here, while the death cues fall.
        s.tone(0.0f, 0.18f, 280, 720, 0.4f, 10);
        s.noise(0.0f, 0.12f, 0.05f, 0.3f, 0.2f, 20, 7);
        break;
    // A swing: the blade's whoosh, then the blow landing (a low thud and a short clang).
    case Cue::Swing1:
        s.noise(0.0f, 0.16f, 0.06f, 0.45f, 0.6f, 12, 11, 0.03f);
        // The parts of the blow share the start 0.12 s; move them together or the hit comes apart.
        s.tone(0.12f, 0.14f, 150, 60, 0.5f, 22);
        s.noise(0.12f, 0.06f, 0.7f, 0.3f, 0.35f, 40, 13, 0.001f);
        s.tone(0.12f, 0.25f, 1240, 1230, 0.09f, 18);
        s.tone(0.12f, 0.2f, 1960, 1950, 0.05f, 24);
        break;
    case Cue::Swing2:
        s.noise(0.0f, 0.2f, 0.04f, 0.32f, 0.6f, 10, 23, 0.04f);
        s.tone(0.15f, 0.16f, 120, 50, 0.55f, 18);
        s.noise(0.15f, 0.08f, 0.5f, 0.2f, 0.4f, 30, 29, 0.001f);
        break;
    case Cue::Swing3:
        s.noise(0.0f, 0.14f, 0.1f, 0.6f, 0.55f, 14, 37, 0.02f);
        s.tone(0.1f, 0.12f, 170, 70, 0.45f, 25);
        s.tone(0.1f, 0.3f, 1800, 1790, 0.12f, 14);  // a blade's ring
        s.tone(0.1f, 0.25f, 2710, 2700, 0.06f, 20);
        break;
    case Cue::Death1:
        s.tone(0.0f, 0.12f, 110, 45, 0.5f, 20);  // the blow, then the fall
        s.tone(0.0f, 0.45f, 420, 120, 0.4f, 5, 1);
        s.noise(0.0f, 0.3f, 0.05f, 0.02f, 0.3f, 8, 41);
        break;
    case Cue::Death2:
        s.tone(0.0f, 0.55f, 320, 90, 0.45f, 4, 2);
        s.noise(0.05f, 0.35f, 0.04f, 0.02f, 0.3f, 7, 53);
        break;
    case Cue::Click:  // a short, soft pop: heard, never in the way
        s.tone(0.0f, 0.05f, 1500, 800, 0.5f, 60, 0, 0.001f);
        s.noise(0.0f, 0.012f, 0.9f, 0.5f, 0.15f, 200, 61, 0.0005f);
        break;
    }
    // Overlapping parts may add up past full scale. The mixer multiplies by 30000 into 16 bits,
    // where 1.2 would give 36000, over the limit of 32767.
    for (float& v : s.out) v = std::clamp(v, -1.0f, 1.0f);
    return s.out;
}

}  // namespace app
