#include "platform/core/game_object.h"

#include "platform/core/engine.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"

namespace platform {

GameObject::GameObject(Scene& scene, std::string n) : name(std::move(n)), scene_(&scene), transform_(*this) {}
GameObject::~GameObject() = default;

Engine& GameObject::engine() const { return scene_->engine(); }

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::setActive(bool on) {
    if (activeSelf_ == on) return;
    bool was = activeInHierarchy();
    activeSelf_ = on;
    hierarchyActivationChanged(was);
}

void GameObject::hierarchyActivationChanged(bool wasActive) {
    bool now = activeInHierarchy();
    if (now == wasActive || !scene_->live()) return;
    sendActivation(now);
}

void GameObject::sendActivation(bool nowActive) {
    if (nowActive) activateTree(); else deactivateTree();
}

Component& GameObject::addComponent(std::unique_ptr<Component> c) {
    c->owner_ = this;
    idle_ = 0;
    ++idleChanges_;
    Component& ref = *c;
    components_.push_back(std::move(c));
    if (scene_->live() && activeInHierarchy()) {
        ref.awoken_ = true;
        ref.Awake();
        if (ref.isActiveAndEnabled() && !ref.onEnableSent_) enableComponent(ref);
    }
    return ref;
}

Component* GameObject::getComponent(const std::string& typeName) const {
    for (auto& c : components_)
        if (c->type().isA(typeName)) return c.get();
    return nullptr;
}

void GameObject::enableComponent(Component& c) {
    c.onEnableSent_ = true;
    c.OnEnable();
    if (!c.started_) engine().requestStart(c);
}

void GameObject::disableComponent(Component& c) {
    c.onEnableSent_ = false;
    c.OnDisable();
}

void GameObject::activateTree() {
    if (!activeInHierarchy()) return;
    // Index loops: callbacks may add components or re-parent children.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (!activeInHierarchy()) return;
        if (!c.awoken_) {
            c.awoken_ = true;
            c.Awake();
        }
        if (c.isActiveAndEnabled() && !c.onEnableSent_) enableComponent(c);
    }
    std::vector<Transform*> kids = transform_.children();
    for (Transform* ch : kids) ch->gameObject().activateTree();
}

void GameObject::deactivateTree(bool unloading) {
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (c.onEnableSent_ && (unloading || !c.isActiveAndEnabled())) disableComponent(c);
    }
    std::vector<Transform*> kids = transform_.children();
    for (Transform* ch : kids) ch->gameObject().deactivateTree(unloading);
}

void GameObject::componentEnabledChanged(Component& c, bool was) {
    bool now = c.isActiveAndEnabled();
    if (now == was || !scene_->live()) return;
    if (now && !c.onEnableSent_) enableComponent(c);
    if (!now && c.onEnableSent_) disableComponent(c);
}

}  // namespace platform
