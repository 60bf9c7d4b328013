/*
 * Turns a JSON list of timed entries into a sorted script and plays it back one frame at a time.
 * Text and file input both end in fromJson, which runs read and turns the ScriptError it may throw
 * into a status. Reading sorts the entries by frame, and playback relies on that order. inputFor
 * moves a cursor through the entries and carries the stick from frame to frame, so its calls must
 * follow frame order, while dumpsAfter and presses leave that state alone.
 */
#include "platform/scene_io/input_script.h"

#include <algorithm>
#include <cmath>

#include "platform/core/json_text.h"
#include "platform/scene_io/scene_loader.h"

namespace platform {

namespace {

// A script that cannot be used: thrown while the entries are read, turned into the status at fromJson.
struct ScriptError : std::exception {
    explicit ScriptError(Status s) : status(std::move(s)) {}
    const char* what() const noexcept override { return status.message().c_str(); }
    Status status;
};

// Passes `what` on unchanged, so the caller puts the file name in front; the overload with an
// index does that itself, giving "run.json: entry 3: ...".
[[noreturn]] void fail(const std::string& file, const std::string& what) { throw ScriptError(Status::failure(Fault::Invalid, file, what)); }

[[noreturn]] void fail(const std::string& file, size_t index, const std::string& what) {
    fail(file, file + ": entry " + std::to_string(index) + ": " + what);
}

// The caller checks that the key is present first, because the const operator[] must not be used
// on a missing key.
std::string readNonEmpty(const json& e, const char* key, const std::string& file, size_t index) {
    const json& v = e[key];
    if (!v.is_string() || v.get<std::string>().empty())
        fail(file, index, std::string("'") + key + "': expected a non-empty string, found " + jsonKind(v));
    return v.get<std::string>();
}

// A dump entry names a file in the script's folder (or below it), so a script from someone else
// cannot write over a file elsewhere.
std::string dumpPath(const std::string& path, const std::string& file, size_t index) {
    if (path[0] == '/') fail(file, index, "'dump': '" + path + "' is an absolute path; give one relative to the script's folder");
    // Checks the path part by part. The `<=` lets the loop see the empty part after a trailing
    // slash, so "out/" yields "out" and then "", which is refused. For "a/b.json" the parts start
    // at 0 and 2, and start 9 ends the loop.
    for (size_t start = 0; start <= path.size();) {
        size_t end = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, end - start);
        if (part == "..") fail(file, index, "'dump': '" + path + "' leaves the script's folder ('..')");
        if (part.empty() || part == ".") fail(file, index, "'dump': '" + path + "' is not a plain file path (an empty or '.' part)");
        if (part.find('\0') != std::string::npos) fail(file, index, "'dump': the path contains a NUL byte");
        start = end + 1;
    }
    // Keeps the slash of the script's own path: "runs/a.json" with "out.json" gives
    // "runs/out.json". A script path without a slash leaves the dump path as written.
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? path : file.substr(0, slash + 1) + path;
}

}  // namespace

Result<InputScript> InputScript::fromJson(const json& doc, const std::string& file, float frameTime) {
    try {
        return read(doc, file, frameTime);
    } catch (const ScriptError& e) {
        return e.status;
    }
}

InputScript InputScript::read(const json& doc, const std::string& file, float frameTime) {
    if (!doc.is_array()) fail(file, file + ": expected a list of entries, found " + jsonKind(doc));
    InputScript s;
    s.file_ = file;
    s.frameTime_ = frameTime;
    for (size_t i = 0; i < doc.size(); ++i) {
        const json& e = doc[i];
        if (!e.is_object()) fail(file, i, "expected an object, found " + jsonKind(e));
        // A misspelt key stops the whole script, so an input cannot be dropped without notice.
        for (auto it = e.begin(); it != e.end(); ++it)
            if (it.key() != "t" && it.key() != "frame" && it.key() != "stick" && it.key() != "press" && it.key() != "key" &&
                it.key() != "dump" && it.key() != "held" && it.key() != "touch")
                fail(file, i, "unknown key '" + it.key() + "'");
        Entry entry;
        entry.index = i;
        // The two are equal when both keys are present or both are absent, and either case is
        // refused.
        if (e.contains("t") == e.contains("frame")) fail(file, i, "needs exactly one of 't' (seconds) or 'frame'");
        if (e.contains("t")) {
            const json& t = e["t"];
            if (!t.is_number() || !std::isfinite(t.get<double>()) || t.get<double>() < 0)
                fail(file, i, "'t': expected seconds (a number >= 0), found " + jsonKind(t));
            // At 60 frames per second t 2.5 gives about 149.9999, rounded up to frame 150. Taking
            // off the microsecond keeps a rounding error just above a whole number from pushing
            // the entry one frame later.
            double frames = std::ceil((t.get<double>() - 1e-6) / static_cast<double>(frameTime));
            // Must come before the cast: converting a double that does not fit in int64_t is
            // undefined.
            if (frames > 1e15) fail(file, i, "'t': too late to reach");
            entry.frame = std::max<int64_t>(1, static_cast<int64_t>(frames));
        } else {
            const json& f = e["frame"];
            // Tested on the unsigned value, since such a number would turn negative as int64_t and
            // get the wrong message below.
            if (f.is_number_unsigned() && f.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) fail(file, i, "'frame': too late to reach");
            if (!f.is_number_integer() || f.get<int64_t>() < 0)
                fail(file, i, "'frame': expected a frame number (a whole number >= 0), found " + jsonKind(f));
            entry.frame = std::max<int64_t>(1, f.get<int64_t>());
        }
        if (e.contains("stick")) {
            const json& st = e["stick"];
            // The order matters: size and number type are checked before get<double>(), whose own
            // exception is not a ScriptError and would pass through fromJson.
            bool ok = st.is_array() && st.size() == 2 && st[0].is_number() && st[1].is_number() &&
                      std::fabs(st[0].get<double>()) <= 1 && std::fabs(st[1].get<double>()) <= 1;
            if (!ok) fail(file, i, "'stick': expected [h, v] with each in [-1, 1], found " + jsonPreview(st));
            entry.stick = std::make_pair(st[0].get<float>(), st[1].get<float>());
        }
        if (e.contains("held")) {
            // Relies on the 'stick' block above having run, as does 'touch' below.
            if (!entry.stick) fail(file, i, "'held' belongs to a 'stick' entry");
            if (!e["held"].is_boolean()) fail(file, i, "'held': expected true or false, found " + jsonKind(e["held"]));
            entry.held = e["held"].get<bool>();
        }
        if (e.contains("touch")) {
            const json& t = e["touch"];
            if (!entry.stick) fail(file, i, "'touch' belongs to a 'stick' entry");
            if (!t.is_number_unsigned() || t.get<uint64_t>() > UINT32_MAX)
                fail(file, i, "'touch': expected a touch id (a whole number from 0 to 4294967295), found " + jsonPreview(t));
            entry.touch = t.get<uint32_t>();
        }
        if (e.contains("press")) entry.press = readNonEmpty(e, "press", file, i);
        if (e.contains("key")) entry.key = readNonEmpty(e, "key", file, i);
        if (e.contains("dump")) entry.dump = dumpPath(readNonEmpty(e, "dump", file, i), file, i);
        if (!entry.stick && entry.press.empty() && entry.key.empty() && entry.dump.empty())
            fail(file, i, "does nothing: give 'stick', 'press', 'key' or 'dump'");
        s.entries_.push_back(std::move(entry));
    }
    // Has to be stable: entries of one frame keep their script order, so of two sticks in frame 60
    // the later one in the script wins.
    std::stable_sort(s.entries_.begin(), s.entries_.end(), [](const Entry& a, const Entry& b) { return a.frame < b.frame; });
    return s;
}

Result<InputScript> InputScript::fromText(const std::string& text, const std::string& file, float frameTime) {
    const Result<json> doc = parseJsonText(text, file);
    if (!doc) return doc.status();
    return fromJson(*doc, file, frameTime);
}

Result<InputScript> InputScript::fromFile(const std::string& path, float frameTime) {
    const Result<std::string> text = readTextFile(path);
    if (!text) return text.status();
    return fromText(*text, path, frameTime);
}

// Works out the new touch from the previous stick_, so the id is chosen before stick_ is replaced.
// From id 4 with no touch on, [0, 1] begins touch 5, [1, 0] keeps 5, and [0, 0] ends it with the
// id still 5. An explicit 'touch' replaces the id, and later touches count on from it.
void InputScript::applyStick(const Entry& e) {
    const auto [h, v] = *e.stick;
    const bool held = e.held.value_or(h != 0 || v != 0);
    const uint32_t beginning = held && !stick_.held ? stick_.touchId + 1 : stick_.touchId;
    stick_ = StickInput{h, v, held, e.touch.value_or(beginning)};
}

std::vector<InputScript::Press> InputScript::presses() const {
    std::vector<Press> out;
    for (const Entry& e : entries_)
        if (!e.press.empty()) out.push_back({e.index, e.press});
    // entries_ is in frame order, so the presses are put back into script order. Each entry has at
    // most one press, so there are no ties to keep stable.
    std::sort(out.begin(), out.end(), [](const Press& a, const Press& b) { return a.entry < b.entry; });
    return out;
}

// Presses and keys go into this one result, while the stick stays in stick_ until another entry
// changes it. The `<=` also takes in entries of frames that were passed over. Asking for the same
// frame twice gives its presses only the first time, because next_ has moved past them.
FrameInput InputScript::inputFor(int64_t frame) {
    FrameInput in;
    in.deltaTime = frameTime_;
    for (; next_ < entries_.size() && entries_[next_].frame <= frame; ++next_) {
        const Entry& e = entries_[next_];
        if (e.stick) applyStick(e);
        if (!e.press.empty()) in.presses.push_back(e.press);
        if (!e.key.empty()) in.keysDown.push_back(e.key);
    }
    in.stick = stick_;
    return in;
}

// Matches the exact frame and does not touch next_, so it may be called before or after inputFor;
// dumps of a frame never asked for are not returned later.
std::vector<std::string> InputScript::dumpsAfter(int64_t frame) const {
    // Entries are sorted by frame: a frame's look-up must not cost the whole script.
    std::vector<std::string> out;
    auto at = std::lower_bound(entries_.begin(), entries_.end(), frame, [](const Entry& e, int64_t f) { return e.frame < f; });
    for (; at != entries_.end() && at->frame == frame; ++at)
        if (!at->dump.empty()) out.push_back(at->dump);
    return out;
}

}  // namespace platform
