/*
 * Owns the objects in a list that sets scene order, with a map from id to object beside it.
 * Creating, releasing and adopting update both together. Name look-ups walk the list, so the first
 * active match wins.
 */
#include "platform/core/scene.h"

#include <algorithm>

namespace platform {

Scene::Scene(Engine& engine) : engine_(&engine) {}
Scene::~Scene() = default;

GameObject& Scene::createObject(const std::string& name, const std::string& id) {
    auto o = std::make_unique<GameObject>(*this, name);
    if (id.empty()) {
        // The counter is shared by all names, and ids already taken are skipped: "Box#1", then
        // "Tree#2".
        do o->id = name + "#" + std::to_string(++generatedIds_);
        while (byId_.count(o->id));
    } else {
        o->id = id;
    }
    // Taken before the move empties o; the object itself stays put when the list grows.
    GameObject& ref = *o;
    byId_[ref.id] = &ref;
    objects_.push_back(std::move(o));
    return ref;
}

GameObject* Scene::find(const std::string& name) const {
    for (auto& o : objects_)
        if (o->name == name && o->activeInHierarchy()) return o.get();
    return nullptr;
}

GameObject* Scene::findById(const std::string& id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

int Scene::layerIndex(const std::string& name) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i] == name) return static_cast<int>(i);
    return -1;
}

const std::string& Scene::layerName(int index) const {
    // Static, so the returned reference outlives the call.
    static const std::string none;
    if (index < 0 || static_cast<size_t>(index) >= layers.size()) return none;
    return layers[static_cast<size_t>(index)];
}

bool Scene::layersIgnore(int a, int b) const {
    for (auto& [x, y] : ignoredLayerPairs)
        if ((x == a && y == b) || (x == b && y == a)) return true;
    return false;
}

// Ownership passes to the caller; an object not in this scene gives null and changes nothing.
std::unique_ptr<GameObject> Scene::release(GameObject& o) {
    auto it = std::find_if(objects_.begin(), objects_.end(), [&](auto& p) { return p.get() == &o; });
    if (it == objects_.end()) return nullptr;
    std::unique_ptr<GameObject> out = std::move(*it);
    objects_.erase(it);
    byId_.erase(o.id);
    return out;
}

// The object joins at the end of the scene order, and pointers to it stay valid.
void Scene::adopt(std::unique_ptr<GameObject> o) {
    byId_[o->id] = o.get();
    objects_.push_back(std::move(o));
}

}  // namespace platform
