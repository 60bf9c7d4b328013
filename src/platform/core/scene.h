// Scene: the objects of one loaded level (or test fixture), in scene order, with its layer table.
// Owns its objects; they are destroyed only when the scene is unloaded.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/game_object.h"

namespace platform {

class Engine;

class Scene {
public:
    explicit Scene(Engine& engine);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return *engine_; }

    int buildIndex = -1;   // index in the build's scene list; -1 for a scene that is not in it
    std::string path;      // file the scene came from, for messages; empty for fixtures
    std::vector<std::string> layers{"Default"};               // layer names; index = layer number
    std::vector<std::pair<int, int>> ignoredLayerPairs;       // layer pairs that never touch

    // Creates an object at the end of the scene order. An empty id gets a generated unique one.
    GameObject& createObject(const std::string& name, const std::string& id = "");

    // Scene order: creation order (scene files list parents before their children).
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    // Look-ups by name and type see active objects only.
    GameObject* find(const std::string& name) const;
    template <class T> T* findObjectOfType() const;
    template <class T> std::vector<T*> findObjectsOfType(bool includeInactive = false) const;
    // Hands `add` every component that `target` casts (as the target type), in object order;
    // objects inactive in the hierarchy are passed over unless `includeInactive`.
    void collectComponents(const detail::CastTarget& target, bool includeInactive, void* list, void (*add)(void* list, void* found)) const;
    // Any object, active or not, by its scene-file id.
    GameObject* findById(const std::string& id) const;

    int layerIndex(const std::string& name) const;  // -1 when unknown
    const std::string& layerName(int index) const;
    bool layersIgnore(int a, int b) const;

    // True once the engine has activated the scene; before that no lifecycle calls are made.
    bool live() const { return live_; }

private:
    // ---- engine internals ----
    friend class Engine;
    void setLive(bool on) { live_ = on; }
    std::unique_ptr<GameObject> release(GameObject& o);
    void adopt(std::unique_ptr<GameObject> o);

    Engine* engine_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::map<std::string, GameObject*> byId_;
    bool live_ = false;
    int generatedIds_ = 0;
};

template <class T>
T* Scene::findObjectOfType() const {
    for (auto& o : objects_)
        if (T* t = o->getComponent<T>())
            if (o->activeInHierarchy()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Scene::findObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    collectComponents(detail::kCastTarget<T>, includeInactive, &out,
                      [](void* list, void* found) { static_cast<std::vector<T*>*>(list)->push_back(static_cast<T*>(found)); });
    return out;
}

}  // namespace platform
