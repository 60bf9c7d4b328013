// GameObject: a scene object with a name, tag, layer, activation flags, a Transform and components.
// Created by scene loading (or a test fixture) and never destroyed during play.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/transform.h"

namespace platform {

class Scene;
class Engine;

class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // Scene-file id, unique within its scene; used by references, dumps and button presses.
    std::string id;
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;  // index into the scene's layer names

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }
    Engine& engine() const;

    bool activeSelf() const { return activeSelf_; }
    // Kept up to date by setActive and Transform::setParent, so a read costs nothing however deep
    // the object sits.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activation runs Awake (first time), OnEnable/OnDisable for this object and its subtree.
    void setActive(bool on);
    bool compareTag(const std::string& t) const { return tag == t; }

    // Components, in the order they were added.
    template <class T, class... Args> T& addComponent(Args&&... args);
    Component& addComponent(std::unique_ptr<Component> c);
    template <class T> T* getComponent() const;
    template <class T> std::vector<T*> getComponents() const;
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> T* getComponentInParent() const;
    Component* getComponent(const std::string& typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    // ---- engine internals ----
    friend class Engine;
    friend class Transform;
    friend class Component;
    // Sends the lifecycle calls a change of activeInHierarchy demands (after a setParent).
    void hierarchyActivationChanged(bool wasActive);
    // Recomputes activeInHierarchy for this object and, where it changed, its subtree.
    void refreshActiveInHierarchy();
    // Sends OnEnable/OnDisable for one component whose own flag changed.
    void componentEnabledChanged(Component& c, bool was);
    void activateTree();    // Awake/OnEnable for everything now active, subtree included
    void deactivateTree(bool unloading = false);  // OnDisable where OnEnable was sent and no longer holds
    void moveToScene(Scene& s) { scene_ = &s; }

    void sendActivation(bool nowActive);
    void enableComponent(Component& c);
    void disableComponent(Component& c);

    Scene* scene_;
    Transform transform_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    unsigned char idle_ = 0;  // Component::kIdle* bits held by every component; cleared by addComponent
    // Per update pass (Update, LateUpdate), bit k: component k was found idle for it. Components
    // are only ever appended, so the bits stay true.
    uint64_t idleComponents_[2] = {0, 0};
    static inline uint64_t idleChanges_ = 0;  // grows with every addComponent and every idle_ bit set
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T, class... Args>
T& GameObject::addComponent(Args&&... args) {
    auto p = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *p;
    addComponent(std::unique_ptr<Component>(std::move(p)));
    return ref;
}

namespace detail {

// dynamic_cast<T*>(c), answered from what was found for c's class before. A failed dynamic_cast
// compares type names string by string, and look-ups by type run for every object of a scene;
// the answer (and where T lies inside the object) depends on the component's class alone, so it
// is kept in a small table by class.
template <class T> T* componentCast(Component* c) {
    struct Entry {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;
        bool is = false;
    };
    struct Table {
        std::vector<Entry> slots = std::vector<Entry>(64);
        size_t used = 0;
        Entry* find(const std::type_info* type) {
            const size_t mask = slots.size() - 1;
            for (size_t i = (reinterpret_cast<uintptr_t>(type) >> 4) & mask;; i = (i + 1) & mask)
                if (slots[i].type == type || !slots[i].type) return &slots[i];
        }
    };
    thread_local Table table;
    const std::type_info* type = &typeid(*c);
    Entry* e = table.find(type);
    if (e->type) return e->is ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + e->offset) : nullptr;
    T* t = dynamic_cast<T*>(c);
    if (2 * (table.used + 1) > table.slots.size()) {  // keep it at most half full
        std::vector<Entry> old(table.slots.size() * 2);
        old.swap(table.slots);
        for (const Entry& o : old)
            if (o.type) *table.find(o.type) = o;
        e = table.find(type);
    }
    *e = {type, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : 0, t != nullptr};
    ++table.used;
    return t;
}

}  // namespace detail

template <class T>
T* GameObject::getComponent() const {
    for (auto& c : components_)
        if (auto* t = detail::componentCast<T>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = detail::componentCast<T>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    // Depth first, parents before children, without recursion: hierarchies may be deep.
    std::vector<const GameObject*> stack{this};
    while (!stack.empty()) {
        const GameObject* o = stack.back();
        stack.pop_back();
        if (!includeInactive && !o->activeInHierarchy()) continue;
        if (T* t = o->getComponent<T>()) return t;
        const auto& kids = o->transform_.children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
    return nullptr;
}

template <class T>
T* GameObject::getComponentInParent() const {
    for (const Transform* p = &transform_; p; p = p->parent())
        if (T* t = p->gameObject().getComponent<T>()) return t;
    return nullptr;
}

}  // namespace platform
