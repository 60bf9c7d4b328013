#include "app/audio/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/audio/cue_choice.h"
#include "app/audio/cue_synth.h"
#include "platform/audio/audio.h"

namespace app {

struct MixerAudio::Impl {
    bool audioStarted = false, mixerOpen = false;
    std::array<std::vector<Uint8>, kCueCount> pcm;  // owned here: Mix_QuickLoad_RAW does not copy
    std::array<Mix_Chunk*, kCueCount> chunks{};
    CueChooser chooser;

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
    Mix_Chunk* chunk = impl_->chunks[size_t(impl_->chooser.next(clip))];
    if (!chunk) return;
    int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel >= 0) Mix_Volume(channel, int(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace app
