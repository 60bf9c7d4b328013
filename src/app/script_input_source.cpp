#include "app/script_input_source.h"

namespace app {

std::unique_ptr<ScriptInputSource> ScriptInputSource::fromFile(const std::string& path, float frameTime) {
    return std::make_unique<ScriptInputSource>(platform::InputScript::fromFile(path, frameTime));
}

platform::FrameInput ScriptInputSource::next(platform::Engine& /*engine*/, int64_t frame) {
    return script_.inputFor(frame);
}

}  // namespace app
