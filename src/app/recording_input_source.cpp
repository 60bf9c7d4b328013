/*
 * Notes input as it passes from the inner source to the caller. The stick is compared with what a
 * replay would hold by then, and a difference becomes an entry; presses and keys follow it.
 * Entries gather in memory until they are rendered as text for the file.
 */
#include "app/recording_input_source.h"

#include <filesystem>

#include "platform/storage/files.h"

namespace app {

namespace {

bool sameStick(const platform::StickInput& a, const platform::StickInput& b) {
    return a.h == b.h && a.v == b.v && a.held == b.held && a.touchId == b.touchId;
}

}  // namespace

platform::FrameInput RecordingInputSource::next(platform::Engine& engine, int64_t frame) {
    platform::FrameInput in = inner_.next(engine, frame);
    const platform::StickInput& s = in.stick;
    if (!sameStick(s, replayed_)) {
        // Only what the script's defaults would get wrong is written out.
        platform::json e{{"frame", frame}, {"stick", {s.h, s.v}}};
        // A stick held at 0, 0 needs its own flag, since its axes alone would imply it is free.
        const bool heldByAxes = s.h != 0 || s.v != 0;
        if (s.held != heldByAxes) e["held"] = s.held;
        // A fresh hold is taken to have the next touch id: after 3, a hold with 4 adds nothing,
        // while 5 is written out.
        const uint32_t defaultTouch = s.held && !replayed_.held ? replayed_.touchId + 1 : replayed_.touchId;
        if (s.touchId != defaultTouch) e["touch"] = s.touchId;
        entries_.push_back(std::move(e));
        replayed_ = s;
    }
    for (const std::string& p : in.presses) entries_.push_back({{"frame", frame}, {"press", p}});
    for (const std::string& k : in.keysDown) entries_.push_back({{"frame", frame}, {"key", k}});
    return in;
}

std::string RecordingInputSource::scriptText() const {
    if (entries_.empty()) return "[]\n";
    std::string text = "[\n";
    for (size_t i = 0; i < entries_.size(); ++i) text += "  " + entries_[i].dump() + (i + 1 < entries_.size() ? ",\n" : "\n");
    return text + "]\n";
}

platform::Status RecordingInputSource::write(const std::string& path) const {
    return platform::writeOutputFile(path, scriptText());
}

platform::Status recordingFolderExists(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // The error code keeps a failed lookup from throwing; a bare file name has no parent and
    // passes.
    std::error_code ec;
    if (parent.empty() || std::filesystem::is_directory(parent, ec)) return {};
    return platform::Status::failure(platform::Fault::Missing, path,
                                     path + ": cannot write: No such directory '" + parent.string() + "'");
}

}  // namespace app
