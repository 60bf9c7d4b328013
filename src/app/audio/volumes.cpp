/*
 * Turns one table of channel rows into the default, loaded and saved volume levels, and maps each
 * cue to its channel. The table is indexed by the Channel value itself, so its rows must stay in
 * the enum's order, with kChannelCount matching both.
 */
#include "app/audio/volumes.h"

#include <cmath>

#include "platform/storage/preferences.h"

namespace app {

namespace {

struct ChannelInfo {
    const char* name;
    // Renaming a key orphans the value a player has stored, and the channel falls back to its
    // default.
    const char* key;
    float level;
};

// Music and sea sit under the cues, so a blow or a coin is heard over them.
constexpr ChannelInfo kChannels[kChannelCount] = {
    {"music", "volume.music", 0.5f},     {"sea", "volume.sea", 0.6f},       {"click", "volume.click", 0.8f},
    {"coin", "volume.coin", 1.0f},       {"unlock", "volume.unlock", 1.0f}, {"victory", "volume.victory", 1.0f},
    {"spawn", "volume.spawn", 1.0f},     {"swing", "volume.swing", 1.0f},   {"death", "volume.death", 1.0f},
};

}  // namespace

Volumes::Volumes() {
    for (int c = 0; c < kChannelCount; ++c) level[size_t(c)] = kChannels[c].level;
}

float Volumes::defaultLevel(Channel c) { return kChannels[int(c)].level; }
const char* Volumes::name(Channel c) { return kChannels[int(c)].name; }
const char* Volumes::key(Channel c) { return kChannels[int(c)].key; }

Volumes Volumes::load(const platform::Preferences& prefs) {
    Volumes v;
    for (int c = 0; c < kChannelCount; ++c) {
        const float fallback = kChannels[c].level;
        const float stored = prefs.getFloat(kChannels[c].key, fallback);
        // A bad value is replaced, not clamped: a stored 1.5 for the sea gives 0.6, while 0 is
        // kept as mute.
        v.level[size_t(c)] = std::isfinite(stored) && stored >= 0 && stored <= 1 ? stored : fallback;
    }
    return v;
}

bool Volumes::save(platform::Preferences& prefs) const {
    // Levels go out without a range check; one outside [0, 1] is dropped at the next load.
    for (int c = 0; c < kChannelCount; ++c) prefs.setFloat(kChannels[c].key, level[size_t(c)]);
    return prefs.save();
}

Channel channelOf(Cue cue) {
    switch (cue) {
    case Cue::Coin: return Channel::Coin;
    case Cue::Unlock: return Channel::Unlock;
    case Cue::Victory: return Channel::Victory;
    case Cue::Spawn: return Channel::Spawn;
    case Cue::Swing1:
    case Cue::Swing2:
    case Cue::Swing3: return Channel::Swing;
    case Cue::Death1:
    case Cue::Death2: return Channel::Death;
    case Cue::Click: return Channel::Click;
    }
    // Reached only by a Cue value that no case names.
    return Channel::Click;
}

}  // namespace app
