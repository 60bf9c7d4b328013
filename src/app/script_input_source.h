// The input script as an input source: one FrameInput per frame from a timed script, and the
// script's dump entries.
#pragma once

#include <memory>
#include <string>

#include "platform/core/input_source.h"
#include "platform/scene_io/input_script.h"

namespace app {

using platform::InputSource;

class ScriptInputSource : public InputSource {
public:
    explicit ScriptInputSource(platform::InputScript script) : script_(std::move(script)) {}
    // A failure of one line naming the file (and the entry) when the file cannot be used.
    static platform::Result<std::unique_ptr<ScriptInputSource>> fromFile(const std::string& path, float frameTime);

    platform::FrameInput next(platform::Engine& engine, int64_t frame) override;
    std::vector<std::string> dumpsAfter(int64_t frame) const override { return script_.dumpsAfter(frame); }
    int64_t lastFrame() const { return script_.lastFrame(); }
    const platform::InputScript& script() const { return script_; }

private:
    platform::InputScript script_;
};

}  // namespace app
