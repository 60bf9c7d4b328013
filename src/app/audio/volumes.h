// Sound volumes a player sets in the pause menu: one for the music, one for the sea and one for
// each kind of cue. Kept in the preferences store as floats in [0, 1] under "volume.<name>" keys,
// beside the game's own "Level" and "coin", which they never touch. A value that is missing, not
// a number, out of range or stored as an integer reads as that volume's default.
#pragma once

#include <array>

#include "app/audio/cue_synth.h"

namespace platform {
class Preferences;
}

namespace app {

enum class Channel { Music, Sea, Click, Coin, Unlock, Victory, Spawn, Swing, Death };
inline constexpr int kChannelCount = 9;

struct Volumes {
    std::array<float, kChannelCount> level{};

    Volumes();  // every channel at its default
    float& operator[](Channel c) { return level[size_t(c)]; }
    float operator[](Channel c) const { return level[size_t(c)]; }

    static float defaultLevel(Channel c);
    static const char* name(Channel c);  // "music", "sea", ...: the menu's label, lower case
    static const char* key(Channel c);   // "volume.music", ...

    // Reads every volume from `prefs` (see above for what falls back).
    static Volumes load(const platform::Preferences& prefs);
    // Writes every volume into `prefs` and saves the store; false when the file could not be written.
    bool save(platform::Preferences& prefs) const;
};

// The volume channel a cue plays on.
Channel channelOf(Cue cue);

}  // namespace app
