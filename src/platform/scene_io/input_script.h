// Input script: timed inputs for headless runs, turned into one FrameInput per frame.
//   [ {"t": 1.0, "stick": [0, 1]},      held until the next stick entry; [0, 0] lets go
//     {"t": 2.5, "press": "Follow"},   a button by its object id or its bound operation's name
//     {"frame": 90, "key": "R"},       a key that goes down in that one frame
//     {"t": 9, "dump": "out.json"} ]   a state dump written after that frame, to a path relative
//                                      to the script's folder (no '..', not absolute)
// A stick entry may also say "held" (bool: a touch is on, default: the axes are not both 0) and
// "touch" (the touch's id, default: the next id when a touch begins, else the current one); the
// recorder writes them where a window's touches need them, e.g. a finger resting at the centre.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/json_text.h"
#include "platform/core/status.h"
#include "platform/core/type_builder.h"

namespace platform {

class InputScript {
public:
    InputScript() = default;  // the empty script: no input at all
    // `frameTime` is the fixed frame time of the run (seconds); it places the `t` entries. A script
    // that cannot be used fails with one line naming the file and the entry index (from 0):
    // "run.json: entry 3: unknown key 'prss'".
    static Result<InputScript> fromJson(const json& doc, const std::string& file, float frameTime);
    static Result<InputScript> fromText(const std::string& text, const std::string& file, float frameTime);
    static Result<InputScript> fromFile(const std::string& path, float frameTime);

    // The input of frame `frame` (counted from 1). Frames are asked for in order, each once.
    FrameInput inputFor(int64_t frame);
    // Dump files due after frame `frame`, in script order.
    std::vector<std::string> dumpsAfter(int64_t frame) const;
    // Every press of the script with its entry index (from 0), in script order.
    struct Press {
        size_t entry = 0;
        std::string name;
    };
    std::vector<Press> presses() const;
    // The file the script came from, for messages.
    const std::string& file() const { return file_; }
    // The frame of the last entry (0 for an empty script).
    int64_t lastFrame() const { return entries_.empty() ? 0 : entries_.back().frame; }

private:
    struct Entry {
        int64_t frame = 1;
        size_t index = 0;
        std::optional<std::pair<float, float>> stick;
        std::optional<bool> held;
        std::optional<uint32_t> touch;
        std::string press, key, dump;
    };
    static InputScript read(const json& doc, const std::string& file, float frameTime);  // throws inside the .cpp
    void applyStick(const Entry& e);

    std::string file_;
    float frameTime_ = 1.0f / 60.0f;
    std::vector<Entry> entries_;  // by frame, script order within a frame
    size_t next_ = 0;
    StickInput stick_;
};

}  // namespace platform

// Timing. Frame k (k = 1, 2, ...) covers the time from (k-1)*frameTime to k*frameTime, and its
// Time.frameCount is k once it ends. An entry {"t": T} belongs to the first frame whose end time
// is at least T (within a microsecond, so t 1.0 is frame 60 at 60 frames per second); t 0 is
// frame 1. {"frame": N} is frame N; frame 0 counts as frame 1. So {"t": 1, "dump": F} and
// {"frame": 60, "dump": F} both write a dump whose "frame" is 60. Entries may come in any order;
// those of one frame apply in script order.
//
// Stick: a non-zero stick when no touch is on (at the start or after [0, 0]) begins a new touch:
// StickInput.touchId grows by one and held is set. A non-zero stick during a touch moves it.
// [0, 0] ends the touch (held false, axes 0). Axes must lie in [-1, 1]. "held" and "touch" override
// those defaults, so any StickInput can be written down.
