/*
 * Keeps each object's cached activity flag in step with its ancestors and turns changes of it into
 * Awake, OnEnable and OnDisable calls. A change first refreshes the flags of the whole subtree and
 * only then, in a live scene, walks the tree to send the calls, so callbacks see settled flags.
 * Per component, awoken_ keeps Awake from running twice and onEnableSent_ pairs each OnDisable
 * with an earlier OnEnable. Start is not called here but queued with the engine.
 */
#include "platform/core/game_object.h"

#include "platform/core/engine.h"
#include "platform/core/idle_marks.h"
#include "platform/core/scene.h"
#include "platform/core/type_builder.h"

namespace platform {

GameObject::GameObject(Scene& scene, std::string n) : name(std::move(n)), scene_(&scene), transform_(*this) {}
GameObject::~GameObject() = default;

Engine& GameObject::engine() const { return scene_->engine(); }

// Relies on the parent's flag being right already; each object is settled before its children are
// pushed. With A over B over C, switching A off clears A, B, then C; had B been off itself, the
// walk would stop at B.
void GameObject::refreshActiveInHierarchy() {
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        const Transform* p = o->transform_.parent();
        const bool now = o->activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
        if (now == o->activeInHierarchy_) continue;  // nothing below changes either
        o->activeInHierarchy_ = now;
        for (Transform* ch : o->transform_.children()) stack.push_back(&ch->gameObject());
    }
}

void GameObject::setActive(bool on) {
    if (activeSelf_ == on) return;
    bool was = activeInHierarchy();
    activeSelf_ = on;
    refreshActiveInHierarchy();
    hierarchyActivationChanged(was);
}

void GameObject::hierarchyActivationChanged(bool wasActive) {
    bool now = activeInHierarchy();
    // In a scene that is not live only the flags change; Engine::activateScene sends the calls
    // later.
    if (now == wasActive || !scene_->live()) return;
    sendActivation(now);
}

void GameObject::sendActivation(bool nowActive) {
    if (nowActive) activateTree(); else deactivateTree();
}

Component& GameObject::addComponent(std::unique_ptr<Component> c) {
    c->owner_ = this;
    // The new component may have a callback the others lack, so the object's idle marks are
    // dropped, and the raised counter makes the engine rebuild its update lists. Bits in
    // idleComponents_ stay valid, as existing indices do not move.
    idle_ = 0;
    ++IdleMarks::changes;
    Component& ref = *c;
    components_.push_back(std::move(c));
    if (scene_->live() && activeInHierarchy()) {
        ref.awoken_ = true;
        ref.Awake();
        // Checked after Awake, which may itself have changed the activity or caused the OnEnable.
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
    // Set before the callback, so that an enable change made inside OnEnable does not send it
    // twice.
    c.onEnableSent_ = true;
    c.OnEnable();
    // Queued at each enable until Start has run; Engine::runStarts skips repeats by started_.
    if (!c.started_) engine().requestStart(c);
}

void GameObject::disableComponent(Component& c) {
    c.onEnableSent_ = false;
    c.OnDisable();
}

// Both trees go depth first, parents before children, without recursion (hierarchies may be deep);
// each object's children are taken as they are when its own calls are done.
void GameObject::activateTree() {
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy()) continue;
        // Index loops: callbacks may add components or re-parent children.
        bool still = true;
        for (size_t i = 0; i < o->components_.size() && still; ++i) {
            Component& c = *o->components_[i];
            // An earlier component's callback may have deactivated the object; the rest, and its
            // children, are then left out.
            still = o->activeInHierarchy();
            if (!still) break;
            if (!c.awoken_) {
                c.awoken_ = true;
                c.Awake();
            }
            if (c.isActiveAndEnabled() && !c.onEnableSent_) o->enableComponent(c);
        }
        if (!still) continue;
        const auto& kids = o->transform_.children();
        // Pushed in reverse, so that the first child is popped first.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
}

void GameObject::deactivateTree(bool unloading) {
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            // When unloading, the objects are still flagged active, so the sent mark alone
            // decides.
            if (c.onEnableSent_ && (unloading || !c.isActiveAndEnabled())) o->disableComponent(c);
        }
        const auto& kids = o->transform_.children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
}

void GameObject::componentEnabledChanged(Component& c, bool was) {
    bool now = c.isActiveAndEnabled();
    if (now == was || !scene_->live()) return;
    if (now && !c.onEnableSent_) enableComponent(c);
    if (!now && c.onEnableSent_) disableComponent(c);
}

}  // namespace platform
