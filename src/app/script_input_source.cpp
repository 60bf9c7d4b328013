/*
 * Loads a timed script, passing a read failure on unchanged, and answers each frame's request from
 * the frame number alone, so the engine's state has no influence.
 */
#include "app/script_input_source.h"

namespace app {

platform::Result<std::unique_ptr<ScriptInputSource>> ScriptInputSource::fromFile(const std::string& path, float frameTime) {
    platform::Result<platform::InputScript> script = platform::InputScript::fromFile(path, frameTime);
    if (!script) return script.status();
    return std::make_unique<ScriptInputSource>(std::move(script).value());
}

platform::FrameInput ScriptInputSource::next(platform::Engine& /*engine*/, int64_t frame) {
    return script_.inputFor(frame);
}

}  // namespace app
