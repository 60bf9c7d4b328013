// Which of our cues a clip of the scene sounds as: by its slot in the scene's AM (coin, unlock,
// victory, spawn, swings, deaths), or failing that by words in its name. Swings and deaths take
// turns through their variants, however few clips the scene lists for them.
#pragma once

#include "app/audio/cue_synth.h"

namespace platform {
struct AudioClip;
}

namespace app {

class CueChooser {
public:
    Cue next(const platform::AudioClip& clip);

private:
    int swings_ = 0, deaths_ = 0;
};

}  // namespace app
