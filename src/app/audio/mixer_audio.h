// The SDL_mixer audio back end: every cue is a one-shot on a free mixer channel, so cues overlap.
// Cues are synthesised at start (cue_synth.h) and matched to clips through the scene's AM slots
// (or, failing that, the clip's name). With no audio device it stays silent and working.
#pragma once

#include <memory>

#include "platform/audio/audio_service.h"

namespace app {

class MixerAudio : public platform::AudioBackend {
public:
    MixerAudio();
    ~MixerAudio() override;
    void play(const platform::AudioClip& clip, float volume) override;
    // False when no device could be opened (playing then does nothing).
    bool open() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace app
