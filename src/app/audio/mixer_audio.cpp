#include "app/audio/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/audio/cue_synth.h"
#include "platform/audio/audio.h"
#include "state/AM.h"

namespace app {

namespace {

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The cue a clip stands for: by its slot in the scene's AM, else by words in its name.
Cue cueFor(const platform::AudioClip& clip) {
    if (AM* am = AM::am) {
        if (&clip == am->CC) return Cue::Coin;
        if (&clip == am->UnlockOrUpgrade) return Cue::Unlock;
        if (&clip == am->BattleVictory || &clip == am->LevelComplete) return Cue::Victory;
        if (&clip == am->WSpwan) return Cue::Spawn;
        for (size_t i = 0; i < am->WAttack.size(); ++i)
            if (&clip == am->WAttack[i]) return Cue(int(Cue::Swing1) + int(i % 3));
        for (size_t i = 0; i < am->WDeath.size(); ++i)
            if (&clip == am->WDeath[i]) return Cue(int(Cue::Death1) + int(i % 2));
    }
    const std::string n = lower(clip.name);
    auto has = [&](const char* w) { return n.find(w) != std::string::npos; };
    const int variant = n.empty() ? 0 : n.back() - '0';
    if (has("coin") || n == "cc") return Cue::Coin;
    if (has("unlock") || has("upgrade")) return Cue::Unlock;
    if (has("victory") || has("complete") || has("win")) return Cue::Victory;
    if (has("spawn") || has("spwan")) return Cue::Spawn;
    if (has("death") || has("die")) return variant % 2 == 0 ? Cue::Death2 : Cue::Death1;
    if (has("attack") || has("swing") || has("hit")) return Cue(int(Cue::Swing1) + std::abs(variant) % 3);
    return Cue::Spawn;
}

}  // namespace

struct MixerAudio::Impl {
    bool audioStarted = false, mixerOpen = false;
    std::array<std::vector<Uint8>, kCueCount> pcm;  // owned here: Mix_QuickLoad_RAW does not copy
    std::array<Mix_Chunk*, kCueCount> chunks{};

    bool openDevice() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        audioStarted = true;
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0) return true;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioStarted = false;
        return false;
    }

    void start() {
        if (!openDevice()) {
            // No sound card: the dummy driver keeps the mixer (and so the game's timing) working.
            // Override: a driver named in the environment is the one that just failed.
            SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
            const bool opened = openDevice();
            SDL_ResetHint(SDL_HINT_AUDIODRIVER);
            if (!opened) return;
        }
        mixerOpen = true;
        Mix_AllocateChannels(24);
        int rate = 44100, channels = 2;
        Uint16 format = AUDIO_S16SYS;
        Mix_QuerySpec(&rate, &format, &channels);
        for (int c = 0; c < kCueCount; ++c) {
            std::vector<float> mono = synthesiseCue(Cue(c), rate);
            std::vector<Sint16> s16;
            s16.reserve(mono.size() * size_t(channels));
            for (float v : mono)
                for (int ch = 0; ch < channels; ++ch) s16.push_back(Sint16(v * 30000));
            SDL_AudioCVT cvt;
            if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, Uint8(channels), rate, format, Uint8(channels), rate) < 0) continue;
            std::vector<Uint8>& buf = pcm[size_t(c)];
            cvt.len = int(s16.size() * sizeof(Sint16));
            buf.resize(size_t(cvt.len) * size_t(std::max(cvt.len_mult, 1)));
            std::copy_n(reinterpret_cast<const Uint8*>(s16.data()), size_t(cvt.len), buf.begin());
            if (cvt.needed) {
                cvt.buf = buf.data();
                if (SDL_ConvertAudio(&cvt) != 0) continue;
                buf.resize(size_t(cvt.len_cvt));
            }
            chunks[size_t(c)] = Mix_QuickLoad_RAW(buf.data(), Uint32(buf.size()));
        }
    }

    ~Impl() {
        if (mixerOpen) {
            Mix_HaltChannel(-1);
            for (Mix_Chunk* c : chunks)
                if (c) Mix_FreeChunk(c);
            Mix_CloseAudio();
        }
        if (audioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

MixerAudio::MixerAudio() : impl_(std::make_unique<Impl>()) { impl_->start(); }
MixerAudio::~MixerAudio() = default;

bool MixerAudio::open() const { return impl_->mixerOpen; }

void MixerAudio::play(const platform::AudioClip& clip, float volume) {
    if (!impl_->mixerOpen) return;
    Mix_Chunk* chunk = impl_->chunks[size_t(cueFor(clip))];
    if (!chunk) return;
    int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel >= 0) Mix_Volume(channel, int(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace app
