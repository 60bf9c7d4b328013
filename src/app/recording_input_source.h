// Recorder: passes another source's input through unchanged and keeps what the run received, so
// that it can be written as an input script (the format of platform/scene_io/input_script.h).
// Entries go by frame number: a stick entry only where the stick changed, one entry per press
// and per key. Played back headless, the script feeds the loop the same inputs frame by frame;
// the frame time is the player's own (headless runs use a fixed one).
#pragma once

#include <memory>
#include <string>

#include "platform/core/input_source.h"
#include "platform/core/status.h"
#include "platform/core/type_builder.h"

namespace app {

using platform::InputSource;

class RecordingInputSource : public InputSource {
public:
    // `inner` is not owned: it stays with whoever made it (the session, the window) and outlives this.
    explicit RecordingInputSource(InputSource& inner) : inner_(inner) {}

    platform::FrameInput next(platform::Engine& engine, int64_t frame) override;
    bool finished() const override { return inner_.finished(); }
    std::vector<std::string> dumpsAfter(int64_t frame) const override { return inner_.dumpsAfter(frame); }

    // The script so far: a JSON list, one entry a line.
    std::string scriptText() const;
    // Writes the script to `path` (through a fresh temporary file, never a planted link, so a
    // failed write leaves an older file whole). A missing folder is an error, as for dumps.
    platform::Status write(const std::string& path) const;

private:
    InputSource& inner_;
    platform::StickInput replayed_;  // the stick a replay of the entries so far would hold
    platform::json entries_ = platform::json::array();
};

// A recording is only written at the end of a run, so its folder is checked before the first frame:
// a failure "<path>: cannot write: No such directory '<folder>'" when `path`'s folder is not there
// (an empty path, no recording, is fine).
platform::Status recordingFolderExists(const std::string& path);

}  // namespace app
