/*
 * Plays the synthesised cues and the two background loops through SDL_mixer. Construction opens a
 * device, converts the cues to its format and starts a thread that makes the loops; update() has
 * to be called afterwards, as it hands the finished loops to the mixer. A clip becomes a cue
 * through the chooser, and its volume is scaled by the setting for that cue's channel. If not even
 * the dummy device opens, mixerOpen stays false and playing does nothing.
 */
#include "app/audio/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <future>
#include <string>
#include <vector>

#include "app/audio/cue_choice.h"
#include "app/audio/cue_synth.h"
#include "app/audio/loop_synth.h"
#include "platform/audio/audio.h"

namespace app {

namespace {

constexpr int kMusicChannel = 0, kSeaChannel = 1;  // reserved: one-shots never take them

// Adding 0.5 rounds to the nearest step: 0.7 of 128 is 89.6 and gives 90.
int mixVolume(float v) { return int(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

}  // namespace

struct MixerAudio::Impl {
    // Kept apart so that the destructor undoes just what was started.
    bool audioStarted = false, mixerOpen = false;
    // Owned here: Mix_QuickLoad_RAW does not copy. The cues, then the music and the sea.
    std::array<std::vector<Uint8>, kCueCount + 2> pcm;
    // A null entry is a sound that failed to load; play() skips it.
    std::array<Mix_Chunk*, kCueCount + 2> chunks{};
    CueChooser chooser;
    Volumes volumes;
    int rate = 44100, channels = 2;
    Uint16 format = AUDIO_S16SYS;
    // The loops take a few tenths of a second to make: they are made beside the first frames
    // and start playing once ready (update()).
    std::future<std::pair<std::vector<float>, std::vector<float>>> loops;

    // Copies each mono sample to every channel, converts the result to the device's format and
    // keeps it in pcm[slot]. A sample of 1 becomes 30000, within 16 bits. The slot must not be
    // loaded again while its chunk plays, because the chunk points into that buffer.
    Mix_Chunk* load(size_t slot, const std::vector<float>& mono) {
        std::vector<Sint16> s16;
        s16.reserve(mono.size() * size_t(channels));
        for (float v : mono)
            for (int ch = 0; ch < channels; ++ch) s16.push_back(Sint16(v * 30000));
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, Uint8(channels), rate, format, Uint8(channels), rate) < 0) return nullptr;
        std::vector<Uint8>& buf = pcm[slot];
        cvt.len = int(s16.size() * sizeof(Sint16));
        // SDL converts in place and may need len_mult times the room on the way; len_cvt gives the
        // final size.
        buf.resize(size_t(cvt.len) * size_t(std::max(cvt.len_mult, 1)));
        std::copy_n(reinterpret_cast<const Uint8*>(s16.data()), size_t(cvt.len), buf.begin());
        if (cvt.needed) {
            cvt.buf = buf.data();
            if (SDL_ConvertAudio(&cvt) != 0) return nullptr;
            buf.resize(size_t(cvt.len_cvt));
        }
        return chunks[slot] = Mix_QuickLoad_RAW(buf.data(), Uint32(buf.size()));
    }

    void play(Cue cue, float volume) {
        if (!mixerOpen) return;
        Mix_Chunk* chunk = chunks[size_t(cue)];
        if (!chunk) return;
        const float level = std::clamp(volume, 0.0f, 1.0f) * volumes[channelOf(cue)];
        if (level <= 0) return;
        // -1 asks for a free unreserved channel; when none is free the call fails and the cue is
        // dropped.
        int channel = Mix_PlayChannel(-1, chunk, 0);
        // Set for every cue, since a channel keeps the volume of whatever it played before.
        if (channel >= 0) Mix_Volume(channel, mixVolume(level));
    }

    bool openDevice() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        audioStarted = true;
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0) return true;
        // Shut down again so that the next attempt can start with another driver.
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
        Mix_AllocateChannels(26);
        // Holds back channels 0 and 1 for the loops, leaving 24 for one-shots.
        Mix_ReserveChannels(2);
        // Must come before the first load(), which converts to the values the device really uses.
        Mix_QuerySpec(&rate, &format, &channels);
        for (int c = 0; c < kCueCount; ++c) load(size_t(c), synthesiseCue(Cue(c), rate));
        Mix_Volume(kMusicChannel, mixVolume(volumes[Channel::Music]));
        Mix_Volume(kSeaChannel, mixVolume(volumes[Channel::Sea]));
        // The rate is captured by value, so the thread touches no member of Impl.
        loops = std::async(std::launch::async, [r = rate] { return std::pair{synthesiseMusic(r), synthesiseSea(r)}; });
    }

    // Without wait this only polls, so a frame is not held up. get() leaves the future invalid, so
    // later calls return at once and the loops start a single time.
    void startLoops(bool wait) {
        if (!loops.valid()) return;
        if (!wait && loops.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
        auto [music, sea] = loops.get();
        if (Mix_Chunk* m = load(kCueCount, music)) Mix_PlayChannel(kMusicChannel, m, -1);
        if (Mix_Chunk* s = load(kCueCount + 1, sea)) Mix_PlayChannel(kSeaChannel, s, -1);
    }

    // Playback halts before the chunks are freed, and pcm, being a member, outlives this body, so
    // the mixer never reads released samples.
    ~Impl() {
        if (loops.valid()) loops.wait();  // the maker's thread ends before we do
        if (mixerOpen) {
            Mix_HaltChannel(-1);
            for (Mix_Chunk* c : chunks)
                if (c) Mix_FreeChunk(c);
            Mix_CloseAudio();
        }
        if (audioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

MixerAudio::MixerAudio(const Volumes& volumes) : impl_(std::make_unique<Impl>()) {
    // Set first: start() applies the music and sea volumes.
    impl_->volumes = volumes;
    impl_->start();
}
MixerAudio::~MixerAudio() = default;

bool MixerAudio::open() const { return impl_->mixerOpen; }

void MixerAudio::play(const platform::AudioClip& clip, float volume) {
    const Cue cue = impl_->chooser.next(clip);  // the turn of the variants runs, heard or not
    impl_->play(cue, volume);
}

void MixerAudio::playCue(Cue cue) { impl_->play(cue, 1); }

void MixerAudio::update() { impl_->startLoops(false); }

// Blocks until the loops are made, unlike update().
bool MixerAudio::loopsPlaying() {
    impl_->startLoops(true);
    return impl_->mixerOpen && Mix_Playing(kMusicChannel) && Mix_Playing(kSeaChannel);
}

// The loops change at once; a one-shot already sounding keeps its level, and later ones read the
// stored volumes.
void MixerAudio::setVolumes(const Volumes& volumes) {
    impl_->volumes = volumes;
    if (!impl_->mixerOpen) return;
    Mix_Volume(kMusicChannel, mixVolume(volumes[Channel::Music]));
    Mix_Volume(kSeaChannel, mixVolume(volumes[Channel::Sea]));
}

}  // namespace app
