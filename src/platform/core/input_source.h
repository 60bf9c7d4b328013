// Input source: whatever feeds the frame loop, one FrameInput per frame. The input script, the
// recorder, the autopilot and the window client each implement it; nothing else feeds the loop.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace platform {

class InputSource {
public:
    virtual ~InputSource() = default;
    // The input of frame `frame` (counted from 1), asked once per frame, in order, just before the
    // frame runs. A source may read the engine's scene to decide (the autopilot), never write it.
    virtual FrameInput next(Engine& engine, int64_t frame) = 0;
    // True once the source wants the run to end (the window was closed, the bot is done).
    virtual bool finished() const { return false; }
    // State dump files the source wants written after frame `frame` (an input script asks for
    // them); none by default.
    virtual std::vector<std::string> dumpsAfter(int64_t /*frame*/) const { return {}; }
};

}  // namespace platform
