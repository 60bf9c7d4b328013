// The test rig: one vocabulary for building a test scene and driving it frame by frame through the
// real loop (real Bullet and Detour underneath).
//
// A scene is written as a document with the scene builder (platform/scene_io/scene_builder.h):
//
//   using namespace test_support::scene;               // object, component, ref, refs, instance, sceneDoc
//   SceneRig rig(sceneDoc({rigs::ground(), rigs::joystick(), object("hero", {component("movePlayer", ...)})}));
//   rig.stick(1, 0);
//   rig.frames(60);
//   EXPECT_GT(rig.obj("hero").transform().position().x, 5);
//   rig.get<movePlayer>("hero").speed ...
//
// A feature's own rig derives from SceneRig and adds its accessors (`WarriorManager& wm()`).
// Engine-layer tests that build objects in code, without the loader, use Stage (below). Whole
// runs through the app's runner, with state dumps, are in support/headless_run.h; whole-game
// scenarios register in tests/play/scenario.h.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_service.h"
#include "platform/core/engine.h"
#include "platform/scene_io/scene_builder.h"
#include "platform/scene_io/scene_loader.h"
#include "support/temp_dir.h"

namespace test_support {

namespace scene {
using namespace platform::build;
using platform::json;
}  // namespace scene

// A few pieces most scenes need.
namespace rigs {
using platform::json;

// Flat walkable ground: a box `size` wide whose top is at y = 0, under a NavMeshSurface.
inline json ground(float size = 60, const std::string& id = "ground") {
    using namespace platform::build;
    return object(id, {component("BoxCollider", {{"size", {size, 1, size}}}), component("NavMeshSurface")})
        .name("Ground").tag("Ground").layer("Ground").at({0, -0.5f, 0});
}

// A UI canvas with the on-screen joystick ("joystick") and the readout text "report1".
inline std::vector<json> joystick() {
    using namespace platform::build;
    return {object("ui").name("Canvas").layer("UI"),
            object("joystick", {component("Joystick")}).name("Joystick").layer("UI").parent("ui"),
            object("report1", {component("Text")}).name("report1").layer("UI").parent("ui")};
}

// The layers of these pieces, for sceneDoc.
inline std::vector<std::string> layers() { return {"Default", "Player", "Ground", "UI", "Warrior", "Enemy", "Boat"}; }

}  // namespace rigs

// An engine playing one scene document, with the input of the next frame held between frames.
// Without a data directory in `config` it keeps preferences and saves in a fresh one of its own.
class SceneRig {
    std::unique_ptr<TempDir> ownData_;  // before the engine, which may read from it at once

public:
    explicit SceneRig(platform::json doc, platform::EngineConfig config = {})
        : ownData_(config.dataDir.empty() ? std::make_unique<TempDir>() : nullptr),
          engine(withData(std::move(config), ownData_.get())),
          doc_(std::move(doc)) {
        // A scene load by build index (NextLevel, a reset) reloads this document with that index.
        engine.setSceneFactory([this](platform::Engine& e, int index) { return read(e, index); });
        engine.loadSceneNow(read(engine, doc_.value("buildIndex", -1)));
    }
    SceneRig(const SceneRig&) = delete;
    SceneRig& operator=(const SceneRig&) = delete;
    virtual ~SceneRig() = default;

    platform::Engine engine;
    platform::FrameInput input;  // what the next frame receives; presses and keys are cleared after it

    platform::Scene& scene() { return engine.scene(); }
    // Where preferences and saves go.
    const std::string& dataDir() const { return engine.config().dataDir; }
    // How often a cue was played, and how often a line was logged, since the run began.
    int sounds(const std::string& cue) {
        const auto& played = engine.get<platform::AudioService>()->played();
        return static_cast<int>(std::count(played.begin(), played.end(), cue));
    }
    int logged(const std::string& line) { return engine.log().count(line); }
    // The object with this id; a test failure (and a throw, so the test stops) when absent.
    platform::GameObject& obj(const std::string& id) {
        platform::GameObject* o = engine.scene().findById(id);
        if (!o) o = engine.persistentScene().findById(id);
        if (!o) {
            ADD_FAILURE() << "no object '" << id << "' in the scene";
            throw std::runtime_error("no object '" + id + "'");
        }
        return *o;
    }
    template <class T> T& get(const std::string& id) {
        T* c = obj(id).getComponent<T>();
        if (!c) {
            ADD_FAILURE() << "no such component on '" << id << "'";
            throw std::runtime_error("missing component on '" + id + "'");
        }
        return *c;
    }

    // Holds the stick at (h, v) from the next frame on; a new touch when it was let go.
    void stick(float h, float v) {
        const bool held = h != 0 || v != 0;
        if (held && !input.stick.held) ++input.stick.touchId;
        input.stick = {h, v, held, input.stick.touchId};
    }
    void press(const std::string& button) { input.presses.push_back(button); }
    void key(const std::string& k) { input.keysDown.push_back(k); }

    void frame() {
        engine.frame(input);
        input.presses.clear();
        input.keysDown.clear();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void run(float seconds) { frames(static_cast<int>(seconds / input.deltaTime + 0.5f)); }
    // Runs frames until `done` holds after one; false when it still does not after `limit` frames.
    bool runUntil(const std::function<bool()>& done, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            frame();
            if (done()) return true;
        }
        return false;
    }

    static std::vector<std::string> ids(const std::vector<platform::GameObject*>& list) {
        std::vector<std::string> out;
        for (auto* o : list) out.push_back(o ? o->id : "null");
        return out;
    }

private:
    static platform::EngineConfig withData(platform::EngineConfig c, const TempDir* dir) {
        if (dir) c.dataDir = dir->path();
        return c;
    }
    std::unique_ptr<platform::Scene> read(platform::Engine& e, int buildIndex) {
        platform::json d = doc_;
        if (buildIndex >= 0) d["buildIndex"] = buildIndex;
        return platform::readSceneJson(e, d, "test rig").value();
    }
    platform::json doc_;
};

// Engine-layer tests that make objects and components in code: a scene being filled, then loaded.
struct Stage {
    explicit Stage(platform::EngineConfig config = {}) : engine(std::move(config)) {}
    platform::Engine engine;
    std::unique_ptr<platform::Scene> pending = engine.newScene();

    // The scene being filled until load(), then the live one.
    platform::Scene& scene() { return pending ? *pending : engine.scene(); }
    platform::GameObject& object(const std::string& id, platform::Vec3 position = {}) {
        platform::GameObject& o = scene().createObject(id, id);
        o.transform().setPosition(position);
        return o;
    }
    // Makes the scene current: Awake/OnEnable now, Start at the next frame.
    void load() { engine.loadSceneNow(std::move(pending)); }
    void frames(int n, float dt = 1.0f / 60.0f) { engine.runFrames(n, dt); }
};

}  // namespace test_support

using test_support::SceneRig;
