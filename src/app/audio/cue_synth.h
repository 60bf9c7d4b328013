// Our own sound cues, synthesised at start: no sound files to ship or license.
#pragma once

#include <string>
#include <vector>

namespace app {

enum class Cue { Coin, Unlock, Victory, Spawn, Swing1, Swing2, Swing3, Death1, Death2, Click };
inline constexpr int kCueCount = 10;

// Mono samples in [-1, 1] at `sampleRate` Hz. Deterministic: the same cue gives the same samples.
std::vector<float> synthesiseCue(Cue cue, int sampleRate);
const char* cueName(Cue cue);

}  // namespace app
