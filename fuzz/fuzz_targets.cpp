/*
 * Hands one arbitrary byte string to a reader and checks what has to hold of the outcome: several
 * refusals must carry a one-line message, and accepted input must be usable or survive being
 * written and read again. Malformed input is an ordinary early return; a check that fails goes
 * through broken(), which aborts so that the fuzzer records the input. The scene and preferences
 * checks keep their files in one scratch directory, made on first use and shared for the life of
 * the process.
 */
#include "fuzz_targets.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/anim/animator_controller.h"
#include "platform/core/engine.h"
#include "platform/core/json_text.h"
#include "platform/render/mesh_library.h"
#include "platform/render/render_json.h"
#include "platform/scene_io/input_script.h"
#include "platform/scene_io/scene_loader.h"
#include "platform/storage/binary_record.h"
#include "platform/storage/files.h"
#include "platform/storage/preferences.h"
#include "game/progress/SaveManager.h"

namespace fuzz {

namespace {
// Built from pointer and length, so a zero byte in the input stays in the text instead of ending
// it.
std::string text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

[[noreturn]] void broken(const char* promise) {
    std::fprintf(stderr, "fuzz: broken promise: %s\n", promise);
    std::abort();
}

// A scratch directory for the file readers, made once per process and removed at its exit.
std::string g_scratch;
// The error_code overload does not throw on a failed removal; an exception leaving an atexit
// handler would end the process through std::terminate.
void removeScratch() {
    std::error_code ec;
    std::filesystem::remove_all(g_scratch, ec);
}
const std::string& scratch() {
    if (g_scratch.empty()) {
        // mkdtemp overwrites the six X's in place, hence a writable string of our own. g_scratch
        // is set only once the directory exists.
        std::string pattern = (std::filesystem::temp_directory_path() / "isle-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) broken("a scratch directory can be made");
        g_scratch = pattern;
        // Registered after g_scratch was constructed, so it runs before that string is destroyed
        // and can still read the path.
        std::atexit(removeScratch);
    }
    return g_scratch;
}

platform::EngineConfig fuzzConfig() {
    platform::EngineConfig c;
    c.dataDir = scratch() + "/data";
    c.assetDir = ISLE_FUZZ_ASSET_DIR;
    return c;
}
}  // namespace

void sceneFile(const uint8_t* data, size_t size) {
    platform::Engine engine(fuzzConfig());
    auto scene = platform::readSceneText(engine, text(data, size), "fuzz.json");
    if (!scene) {
        if (scene.status().message().find('\n') != std::string::npos) broken("a scene error is one line");
        return;
    }
    try {
        engine.loadSceneNow(std::move(scene).value());
        // Only RunLimitError counts as an ordinary stop; another exception escapes and is reported
        // as a crash.
        engine.runFrames(2);
    } catch (const platform::RunLimitError& e) {  // bodies piled at one place: the run stops with one line
        if (std::string(e.what()).find('\n') != std::string::npos) broken("a run limit error is one line");
    }
}

void inputScript(const uint8_t* data, size_t size) {
    auto s = platform::InputScript::fromText(text(data, size), "fuzz.json", 1.0f / 60.0f);
    if (!s) {
        if (s.status().message().find('\n') != std::string::npos) broken("a script error is one line");
        return;
    }
    // The results are dropped, since only a crash or hang matters here. With a last frame of 2 the
    // calls ask for 1, 2, 3 and 2 again: past the end, then backwards.
    for (int64_t f = 1; f <= 3; ++f) s->inputFor(f);
    s->inputFor(s->lastFrame());
}

void preferencesFile(const uint8_t* data, size_t size) {
    const std::string dir = scratch() + "/prefs";
    // Emptied for each input, or a .damaged file left by an earlier one could be taken for this
    // one's.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string file = dir + "/prefs.json";
    // The temporary stream is closed at the end of this statement, so the bytes are on file before
    // Preferences opens it.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    platform::Log log;
    platform::Preferences first(file, log);
    // The constructor returns no status, so a line in the log is the sign of a refusal.
    if (!log.lines().empty()) {
        // Refused: the bytes must be kept aside, whole.
        const auto kept = platform::readFile(file + ".damaged");
        if (!kept || *kept != std::vector<uint8_t>(data, data + size))
            broken("a refused preferences file is kept aside byte for byte");
        return;
    }
    // Accepted: what was read saves and reads back the same.
    if (!first.save()) broken("an accepted store can be saved");
    platform::Preferences again(file, log);
    if (!log.lines().empty()) broken("a saved store reads back without complaint");
    // Read before again.save(), which writes over the same file.
    const auto a = platform::readFile(file);
    again.save();
    const auto b = platform::readFile(file);
    if (!a || !b || *a != *b) broken("saving what was read gives the same bytes");
}

void saveFile(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    if (const auto o = platform::record::decode(bytes)) {
        const auto back = platform::record::decode(platform::record::encode(*o));
        // Compares the class name and the member count, not the members' values; the GameData
        // check below compares whole values.
        if (!back || back->className != o->className || back->members.size() != o->members.size())
            broken("a decoded record encodes and decodes again");
    }
    if (const auto d = SaveManager::decode(bytes)) {
        const auto back = SaveManager::decode(SaveManager::encode(*d));
        if (!back || !(*back == *d)) broken("a decoded GameData round-trips");
    }
}

void animatorController(const uint8_t* data, size_t size) {
    try {
        const auto controller = platform::parseAnimatorController(platform::parseJsonLimited(text(data, size), false), "fuzz");
        if (!controller && controller.status().message().find('\n') != std::string::npos) broken("a controller error is one line");
    } catch (const platform::JsonLimitError&) {
    } catch (const nlohmann::ordered_json::parse_error&) {
    }
}

void meshFile(const uint8_t* data, size_t size) {
    try {
        const auto m = platform::parseMesh(platform::parseJsonLimited(text(data, size), true), "fuzz");
        if (!m) return;
        // With 4 positions, index 3 passes and index 4 breaks the promise.
        for (int index : m->triangles)
            if (index < 0 || static_cast<size_t>(index) >= m->positions.size()) broken("a mesh's triangles index its positions");
    } catch (const platform::JsonLimitError&) {
    } catch (const nlohmann::ordered_json::parse_error&) {
    }
}

}  // namespace fuzz
