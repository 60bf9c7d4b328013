/*
 * Plays clips on the scene's registered source and picks random ones. Awake registers the
 * component and Start fetches the source, so a cue played between the two is dropped silently. A
 * null from pick is accepted by play, so the two can be chained without a check.
 */
#include "game/state/AM.h"

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/type_builder.h"

AM* AM::am = nullptr;

PLATFORM_REFLECT(AM) {
    t.field("CC", &AM::CC)
        .field("UnlockOrUpgrade", &AM::UnlockOrUpgrade)
        .field("BattleVictory", &AM::BattleVictory)
        .field("LevelComplete", &AM::LevelComplete)
        .field("WSpwan", &AM::WSpwan)
        .field("WAttack", &AM::WAttack)
        .field("WDeath", &AM::WDeath)
        .field("aS", &AM::aS);
}

void AM::Awake() { am = this; }

void AM::Start() { aS = gameObject().getComponent<platform::AudioSource>(); }

void AM::OnDestroy() {
    // The test keeps a newer AM registered if it took the slot before this one was destroyed.
    if (am == this) am = nullptr;
}

void AM::play(platform::AudioClip* clip) {
    if (!am || !am->aS || !clip) return;
    am->aS->playOneShot(clip);
}

platform::AudioClip* AM::pick(const std::vector<platform::AudioClip*>& clips) {
    if (clips.empty()) return nullptr;
    // The upper bound is exclusive: three clips give 0, 1 or 2.
    int i = platform::Engine::current().random().rangeInt(0, static_cast<int>(clips.size()));
    return clips[static_cast<size_t>(i)];
}
