// GameObject: a scene object with a name, tag, layer, activation flags, a Transform and components.
// Created by scene loading (or a test fixture) and never destroyed during play.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/transform.h"

namespace platform {

class Scene;
class Engine;
namespace detail {
struct CastTarget;
}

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
    // The first component that `target` casts, as the target type; null when none does.
    void* findComponent(const detail::CastTarget& target) const;
    // Hands `add` every component that `target` casts, as the target type, in order.
    void collectComponents(const detail::CastTarget& target, void* list, void (*add)(void* list, void* found)) const;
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
    // The frame loop's idle marks (platform/core/idle_marks.h): those every component holds, and
    // per update pass (Update, LateUpdate) bit k for component k.
    unsigned char idle_ = 0;
    uint64_t idleComponents_[2] = {0, 0};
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

// What a look-up by type asks of a component: whether it is a T, and where the T lies inside it.
// The answers are kept by class in component_cast.cpp, as a failed dynamic_cast compares type
// names string by string and look-ups by type run for every object of a scene.
struct CastTarget {
    void* (*cast)(Component*);             // dynamic_cast<T*>, as void*
    mutable std::atomic<int> slot{-1};     // its table in each thread's cache, given on first use
};
template <class T> void* dynamicCastTo(Component* c) { return dynamic_cast<T*>(c); }
template <class T> inline CastTarget kCastTarget{&dynamicCastTo<T>};

}  // namespace detail

template <class T>
T* GameObject::getComponent() const {
    return static_cast<T*>(findComponent(detail::kCastTarget<T>));
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    collectComponents(detail::kCastTarget<T>, &out,
                      [](void* list, void* found) { static_cast<std::vector<T*>*>(list)->push_back(static_cast<T*>(found)); });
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
