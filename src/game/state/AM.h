// AM: the level's sound cues and the one audio source they all play on as one-shots, so cues
// overlap freely. One per level scene; reached through the class-wide slot AM::am.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace platform {
struct AudioClip;
class AudioSource;
}  // namespace platform

class AM : public platform::Behaviour {
    PLATFORM_COMPONENT(AM)
public:
    static AM* am;  // the scene's cue holder, set at creation; null when none is loaded

    platform::AudioClip* CC = nullptr;               // coin collected
    platform::AudioClip* UnlockOrUpgrade = nullptr;  // waiting area unlocked
    platform::AudioClip* BattleVictory = nullptr;    // level complete; island win panel
    platform::AudioClip* LevelComplete = nullptr;    // not played by the game
    platform::AudioClip* WSpwan = nullptr;           // warrior leaves the pool
    std::vector<platform::AudioClip*> WAttack;       // swing sounds; one picked per swing
    std::vector<platform::AudioClip*> WDeath;        // death sounds; one picked per death
    platform::AudioSource* aS = nullptr;             // the source on this object, taken at first frame

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Plays a cue as a one-shot on AM::am's source. Does nothing when no AM is loaded, it has
    // no source yet, or the clip is absent.
    static void play(platform::AudioClip* clip);
    // One element of an array slot, picked uniformly at random (Engine::random()); absent when
    // the slot is empty, so a scene that forgot its clips stays silent instead of failing.
    static platform::AudioClip* pick(const std::vector<platform::AudioClip*>& clips);
};
