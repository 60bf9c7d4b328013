// The two loops under the game, synthesised at start like the cues: a light tune and the sea.
// Each is mono in [-1, 1], loops without a seam (its end runs on into its start), and is the same
// every time.
#pragma once

#include <vector>

namespace app {

// About 17 s: eight bars at 110 beats a minute over C, G, A minor, F.
std::vector<float> synthesiseMusic(int sampleRate);
// 12 s of surf: low rumbling noise that swells and falls like waves on a beach.
std::vector<float> synthesiseSea(int sampleRate);

}  // namespace app
