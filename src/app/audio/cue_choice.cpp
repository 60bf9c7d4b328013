/*
 * Turns a clip into a cue in two steps: cueFor() picks one without keeping state, then
 * CueChooser::next() moves swings and deaths on through their variants. The two counters live in
 * the chooser, so the turns continue only while the same chooser is used.
 */
#include "app/audio/cue_choice.h"

#include <cctype>
#include <string>

#include "platform/audio/audio.h"
#include "game/state/AM.h"

namespace app {

namespace {

// The cast matters: std::tolower is undefined for negative char values.
std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The cue a clip stands for: by its slot in the scene's AM, else by words in its name.
Cue cueFor(const platform::AudioClip& clip) {
    // Slots are matched by address, so an equal copy of a clip falls through to the name.
    if (AM* am = AM::am) {
        if (&clip == am->CC) return Cue::Coin;
        if (&clip == am->UnlockOrUpgrade) return Cue::Unlock;
        if (&clip == am->BattleVictory || &clip == am->LevelComplete) return Cue::Victory;
        if (&clip == am->WSpwan) return Cue::Spawn;
        // The fourth clip (i = 3) wraps round to Swing1.
        for (size_t i = 0; i < am->WAttack.size(); ++i)
            if (&clip == am->WAttack[i]) return Cue(int(Cue::Swing1) + int(i % 3));
        for (size_t i = 0; i < am->WDeath.size(); ++i)
            if (&clip == am->WDeath[i]) return Cue(int(Cue::Death1) + int(i % 2));
    }
    // The first match decides: "coin_win" is Coin, not Victory.
    const std::string n = lower(clip.name);
    auto has = [&](const char* w) { return n.find(w) != std::string::npos; };
    if (has("coin") || n == "cc") return Cue::Coin;
    if (has("unlock") || has("upgrade")) return Cue::Unlock;
    if (has("victory") || has("complete") || has("win")) return Cue::Victory;
    if (has("spawn") || has("spwan")) return Cue::Spawn;
    if (has("death") || has("die")) return Cue::Death1;
    if (has("attack") || has("swing") || has("hit")) return Cue::Swing1;
    return Cue::Spawn;  // a short neutral blip for a clip we know nothing of
}

}  // namespace

Cue CueChooser::next(const platform::AudioClip& clip) {
    Cue cue = cueFor(clip);
    // Swing2 with swings_ at 4 gives (1 + 4) % 3 = 2, so Swing3.
    if (cue >= Cue::Swing1 && cue <= Cue::Swing3) return Cue(int(Cue::Swing1) + (int(cue) - int(Cue::Swing1) + swings_++) % 3);
    if (cue == Cue::Death1 || cue == Cue::Death2) return Cue(int(Cue::Death1) + (int(cue) - int(Cue::Death1) + deaths_++) % 2);
    return cue;
}

}  // namespace app
