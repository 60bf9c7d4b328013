// AudioService: every one-shot goes through here. It records the clip names in the order they
// were played (state dumps list them as "sounds") and hands each to the back end, if one is set.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace platform {

struct AudioClip;

// Makes sounds heard. The window client installs an SDL_mixer one; headless runs have none.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Starts the clip once; overlapping calls overlap. volume in [0, 1].
    virtual void play(const AudioClip& clip, float volume) = 0;
};

class AudioService : public Service {
public:
    void play(const AudioClip& clip, float volume);
    // Names of every clip played since the run started, in order.
    const std::vector<std::string>& played() const { return played_; }
    void setBackend(std::unique_ptr<AudioBackend> backend) { backend_ = std::move(backend); }
    AudioBackend* backend() const { return backend_.get(); }

    void dump(ServiceDump& out) const override;  // root["sounds"]

private:
    std::vector<std::string> played_;
    std::unique_ptr<AudioBackend> backend_;
};

}  // namespace platform
