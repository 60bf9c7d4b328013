// Test helper: plays a scene through the app's own headless runner, in this process, and hands
// back the exit status, the error lines and the final state dump as JSON.
//
//   test_support::RunSetup setup;
//   setup.scene = test_support::testScene("walk.json");
//   setup.input = test_support::testScene("walk-right.json");
//   setup.frames = 60;
//   test_support::RunOutcome run = test_support::runScene(setup);
//   EXPECT_EQ(run.fields("hero", "Animator")["parameters"]["speed"], 1);
//
// A scene built in code (platform/scene_io/scene_builder.h) goes in `sceneDoc` instead of `scene`;
// a script written inline goes in `script`. Each run gets a fresh data directory unless `dataDir`
// names one.
#pragma once

#include <stdexcept>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless_runner.h"
#include "app/script_input_source.h"
#include "platform/core/type_builder.h"
#include "support/temp_dir.h"

namespace test_support {

using platform::json;

inline std::string testScene(const std::string& name) { return std::string(ISLE_TEST_DIR) + "/scenes/" + name; }
inline std::string assetScene(const std::string& name) { return std::string(ISLE_SOURCE_DIR) + "/assets/scenes/" + name; }

// The dumped object with this id; null (and a test failure) when it is not there.
inline json dumpObject(const json& dump, const std::string& id) {
    if (dump.is_object() && dump.contains("objects"))
        for (const json& o : dump["objects"])
            if (o["id"] == id) return o;
    ADD_FAILURE() << "object '" << id << "' is not in the dump";
    return nullptr;
}

// The fields of the first component of this type on a dumped object.
inline json dumpFields(const json& object, const std::string& type) {
    if (object.is_object())
        for (const json& c : object["components"])
            if (c["type"] == type) return c["fields"];
    ADD_FAILURE() << "no " << type << " on " << (object.is_object() ? object["id"].dump() : "an absent object");
    return json::object();
}

struct RunSetup {
    std::string scene;                  // scene file; empty with no sceneDoc: the build's scene 0
    json sceneDoc;                      // a scene document instead of a file
    std::string input;                  // input script file
    std::string script;                 // input script text instead of a file
    app::InputSourceFactory source;     // any other input source instead of a script
    int64_t frames = 0;
    std::vector<int64_t> dumpFrames;    // extra state dumps after these frames
    std::string dataDir;                // empty: a fresh one for this run
    std::function<void(const std::string& dataDir)> prepare;  // before the run: place a save file, ...
    std::string record;                 // write the received inputs here
    uint32_t seed = 1;
};

struct RunOutcome {
    int status = -1;
    std::string err;                    // what the runner wrote to its error stream
    json dump;                          // after the last frame; null when the run failed
    std::map<int64_t, json> dumps;      // the dumps of RunSetup::dumpFrames
    std::string dataDir;                // the run's data directory (gone with the outcome if fresh)
    std::shared_ptr<TempDir> scratch;   // keeps a fresh data directory for checks after the run

    // The dumped object with this id in `d` (default: the final dump); null and a test failure
    // when it is absent.
    json object(const std::string& id, const json* d = nullptr) const { return dumpObject(d ? *d : dump, id); }
    // The fields of the first component of this type on that object.
    json fields(const std::string& id, const std::string& type, const json* d = nullptr) const {
        return dumpFields(object(id, d), type);
    }
    // The log lines of the final dump.
    json log() const { return dump.is_object() && dump.contains("log") ? dump["log"] : json::array(); }
};

namespace detail {

// Adds dumps after given frames to whatever source the run has.
class DumpingSource : public app::InputSource {
public:
    DumpingSource(std::unique_ptr<app::InputSource> inner, std::map<int64_t, std::string> files)
        : inner_(std::move(inner)), files_(std::move(files)) {}
    platform::FrameInput next(platform::Engine& e, int64_t frame) override { return inner_->next(e, frame); }
    bool finished() const override { return inner_->finished(); }
    std::vector<std::string> dumpsAfter(int64_t frame) const override {
        std::vector<std::string> out = inner_->dumpsAfter(frame);
        if (auto it = files_.find(frame); it != files_.end()) out.push_back(it->second);
        return out;
    }

private:
    std::unique_ptr<app::InputSource> inner_;
    std::map<int64_t, std::string> files_;
};

inline json readJsonFile(const std::string& file) {
    std::ifstream in(file);
    if (!in) return nullptr;
    return json::parse(in, nullptr, false);
}

}  // namespace detail

inline RunOutcome runScene(const RunSetup& setup) {
    RunOutcome out;
    out.scratch = std::make_shared<TempDir>();
    const TempDir& dir = *out.scratch;
    out.dataDir = setup.dataDir.empty() ? dir / "data" : setup.dataDir;
    std::filesystem::create_directories(out.dataDir);
    if (setup.prepare) setup.prepare(out.dataDir);

    app::RunOptions o;
    o.scene = setup.sceneDoc.is_null() ? setup.scene : dir.write("scene.json", setup.sceneDoc.dump(2));
    o.frames = setup.frames;
    o.dataDir = out.dataDir;
    o.seed = setup.seed;
    o.record = setup.record;
    o.dump = dir / "dump.json";
    o.echoLog = false;
    const std::string input = setup.script.empty() ? setup.input : dir.write("input.json", setup.script);

    std::map<int64_t, std::string> extra;
    for (int64_t f : setup.dumpFrames) extra[f] = dir / ("dump-" + std::to_string(f) + ".json");
    if (setup.source || !extra.empty()) {
        app::InputSourceFactory inner = setup.source;
        if (!inner) {
            inner = [input]() -> std::unique_ptr<app::InputSource> {
                if (input.empty()) return nullptr;
                auto script = app::ScriptInputSource::fromFile(input, app::kHeadlessFrameTime);
                // The factory's way to stop the run with the script's own line.
                if (!script) throw std::runtime_error(script.status().message());
                return std::move(script).value();
            };
        }
        o.source = [inner, extra, input]() -> std::unique_ptr<app::InputSource> {
            std::unique_ptr<app::InputSource> s = inner();
            if (!s) s = std::make_unique<app::ScriptInputSource>(platform::InputScript());
            return std::make_unique<detail::DumpingSource>(std::move(s), extra);
        };
    } else {
        o.input = input;
    }

    std::ostringstream err;
    out.status = app::runHeadless(o, err);
    out.err = err.str();
    if (out.status == 0) {
        out.dump = detail::readJsonFile(o.dump);
        for (const auto& [f, file] : extra) out.dumps[f] = detail::readJsonFile(file);
    }
    return out;
}

// The final dump of a scene of tests/scenes played with a script of tests/scenes (`input` may be
// empty). A failed run is a test failure and gives an empty dump.
inline json playTestScene(const std::string& scene, const std::string& input, int64_t frames) {
    RunSetup setup;
    setup.scene = testScene(scene);
    if (!input.empty()) setup.input = testScene(input);
    setup.frames = frames;
    RunOutcome run = runScene(setup);
    if (run.status != 0) {
        ADD_FAILURE() << scene << ": the run ended with status " << run.status << ": " << run.err;
        return json::object();
    }
    return run.dump;
}

}  // namespace test_support
