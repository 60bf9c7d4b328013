// A scratch asset directory for animator tests: controllers are written as real files and loaded
// through the engine's AnimationService, like the game's own.
#pragma once

#include <memory>
#include <string>

#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "support/scene_rig.h"
#include "support/temp_dir.h"

namespace anim_test {

class AssetDir {
public:
    const std::string& path() const { return dir_.path(); }
    void write(const std::string& name, const std::string& text) const {
        dir_.write("animators/" + name + ".json", text);
    }

private:
    test_support::TempDir dir_;
};

// An engine reading assets from `dir`, with one live object carrying an Animator on `controller`.
struct Bed : test_support::Stage {
    explicit Bed(const AssetDir& dir, const std::string& controller)
        : Stage(platform::EngineConfig{.dataDir = "", .assetDir = dir.path()}) {
        object = &pending->createObject("rig");
        animator = &object->addComponent<platform::Animator>();
        animator->controller = controller;
    }
    // Adds components to `object` before calling go(); go() activates the scene.
    void go() { load(); }

    platform::GameObject* object = nullptr;
    platform::Animator* animator = nullptr;
};

}  // namespace anim_test
