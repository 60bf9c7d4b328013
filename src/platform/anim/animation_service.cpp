/*
 * Finds controllers by name through a cache and drives the registered Animators. Animators enter
 * through add and leave through remove, while step walks the list and calls advance. Since advance
 * can run event receivers that add or remove Animators, the list may change in mid-pass, and the
 * stepping_ flag tells remove how to cope.
 */
#include "platform/anim/animation_service.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/core/json_text.h"

namespace platform {


std::string AnimationService::controllerPath(const std::string& name) const {
    return engine_->assetRoot() + "/animators/" + name + ".json";
}

std::shared_ptr<const AnimatorController> AnimationService::controller(const std::string& name) {
    auto it = controllers_.find(name);
    if (it != controllers_.end()) return it->second;
    std::shared_ptr<const AnimatorController> loaded;
    const std::string path = controllerPath(name);
    auto refuse = [&](const std::string& why) { engine_->log().error("animator controller '" + name + "' (" + path + "): " + why); };
    // Names come from scene files: keep them inside the animators folder.
    if (name.empty() || name.front() == '.' || name.find_first_of("/\\") != std::string::npos) {
        refuse("not a controller name (no folders, no leading dot)");
    } else if (std::ifstream in(path); !in) {
        refuse("cannot be opened");
    } else {
        std::stringstream text;
        text << in.rdbuf();
        nlohmann::ordered_json j;
        bool read = false;
        try {
            j = parseJsonLimited(text.str(), false);
            read = true;
        } catch (const std::exception& e) {  // nlohmann's parse errors carry the line and column
            refuse(e.what());
        }
        if (read) {
            Result<AnimatorController> parsed = parseAnimatorController(j, name);
            if (parsed) loaded = std::make_shared<const AnimatorController>(std::move(parsed).value());
            else refuse(parsed.status().message());
        }
    }
    // A failed load is stored as null too, so later requests neither read the file nor log the
    // error again.
    controllers_.emplace(name, loaded);
    return loaded;
}

bool AnimationService::warnOnce(const std::string& key, const std::string& message) {
    if (!warned_.insert(key).second) return false;
    engine_->log().warning(message);
    return true;
}

void AnimationService::add(Animator& a) {
    // The search keeps an Animator from being listed, and so advanced, twice per frame.
    if (std::find(animators_.begin(), animators_.end(), &a) == animators_.end()) animators_.push_back(&a);
}

void AnimationService::remove(Animator& a) {
    auto it = std::find(animators_.begin(), animators_.end(), &a);
    if (it == animators_.end()) return;
    // Erasing here would shift the later entries: with three Animators, removing the second during
    // its own turn would move the third into its slot, and the loop would skip it.
    if (stepping_) *it = nullptr;  // compacted after the pass
    else animators_.erase(it);
}

void AnimationService::step(Phase, float dt) {
    stepping_ = true;
    // Animators that become active during the pass (an event shows an object) start next frame.
    const size_t n = animators_.size();
    for (size_t i = 0; i < n; ++i) {
        // Fetched by index on each turn, because an add during the pass may reallocate the vector.
        Animator* a = animators_[i];
        if (a && a->isActiveAndEnabled()) a->advance(dt);
    }
    stepping_ = false;
    std::erase(animators_, nullptr);
}

}  // namespace platform
