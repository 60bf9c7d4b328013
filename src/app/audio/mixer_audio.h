// The SDL_mixer audio back end: every cue is a one-shot on a free mixer channel, so cues overlap.
// Cues are synthesised at start (cue_synth.h) and matched to clips through the scene's AM slots
// (or, failing that, the clip's name). The music and the sea (loop_synth.h) loop on two channels
// of their own, from when they are made (a worker thread makes them while the first frames draw). Each plays at its channel's volume (volumes.h) times the clip's.
// With no audio device it stays silent and working.
#pragma once

#include <memory>

#include "app/audio/cue_synth.h"
#include "app/audio/volumes.h"
#include "platform/audio/audio_service.h"

namespace app {

class MixerAudio : public platform::AudioBackend {
public:
    explicit MixerAudio(const Volumes& volumes = Volumes());
    ~MixerAudio() override;
    void play(const platform::AudioClip& clip, float volume) override;
    // A cue of the client's own (the UI click), at its channel's volume.
    void playCue(Cue cue);
    // Once a frame: starts the music and the sea as soon as they are made (beside the first frames).
    void update();
    // Waits for the loops to be made and tells whether both play (for tests).
    bool loopsPlaying();
    // Takes effect at once for the loops and from the next cue on for the rest.
    void setVolumes(const Volumes& volumes);
    // False when no device could be opened (playing then does nothing).
    bool open() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace app
