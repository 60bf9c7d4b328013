// SceneIndex: the bot's look-ups of the components it reads, answered from lists made once per
// scene. A scene's objects are never created or destroyed while it plays, only switched on and
// off, so each list holds every component of its type, active or not, in scene order, and a
// look-up keeps those whose object is active now: the answers of Scene::findObjectsOfType and
// findObjectOfType, without a walk over every object's components each frame.
#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"

namespace bot {

class SceneIndex {
public:
    // Components of type T on active objects of the current scene, in scene order; the list is
    // good until the next look-up of the same type.
    template <class T> const std::vector<T*>& active(platform::Engine& engine) {
        List<T>& list = listOf<T>(engine);
        list.active.clear();
        for (T* t : list.all)
            if (inScene(engine, *t)) list.active.push_back(t);
        return list.active;
    }
    // The first of them, or null.
    template <class T> T* first(platform::Engine& engine) {
        for (T* t : listOf<T>(engine).all)
            if (inScene(engine, *t)) return t;
        return nullptr;
    }

private:
    struct AnyList {
        virtual ~AnyList() = default;
    };
    template <class T> struct List : AnyList {
        std::vector<T*> all, active;
    };

    // An object moved to the persistent scene (kept across loads) leaves the one looked at.
    template <class T> static bool inScene(platform::Engine& engine, const T& t) {
        const platform::GameObject& o = t.gameObject();
        return &o.scene() == &engine.scene() && o.activeInHierarchy();
    }

    template <class T> List<T>& listOf(platform::Engine& engine) {
        if (engine.sceneLoads() != loads_ || &engine.scene() != scene_) {
            lists_.clear();
            loads_ = engine.sceneLoads();
            scene_ = &engine.scene();
        }
        std::unique_ptr<AnyList>& slot = lists_[std::type_index(typeid(T))];
        if (!slot) {
            auto made = std::make_unique<List<T>>();
            made->all = engine.scene().findObjectsOfType<T>(true);
            slot = std::move(made);
        }
        return static_cast<List<T>&>(*slot);
    }

    int loads_ = -1;
    const platform::Scene* scene_ = nullptr;
    std::unordered_map<std::type_index, std::unique_ptr<AnyList>> lists_;
};

}  // namespace bot
