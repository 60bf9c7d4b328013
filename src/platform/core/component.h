// Component: the base of every engine and game component on a scene object, with the lifecycle
// the frame loop drives. A component is owned by its GameObject and lives as long as the scene.
#pragma once

#include <string>

namespace platform {

class GameObject;
class Transform;
class Collider;
struct TypeInfo;

class Component {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;

    // Reflection: type name, fields and named operations (see reflect.h).
    virtual const TypeInfo& type() const = 0;
    const std::string& typeName() const;

    // The own enabled flag; callbacks run only while enabled and the object is active in the hierarchy.
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;

    // Calls a named no-argument operation of this component. Returns false when it has none of that name.
    bool invoke(const std::string& operation);

    // ---- lifecycle, called by the engine ----
    virtual void Awake() {}             // once, when the object first becomes active in the hierarchy
    virtual void OnEnable() {}          // each time it becomes enabled and active
    virtual void OnDisable() {}         // each time it stops being so
    virtual void Start() {}             // once, before the first Update
    // every frame while enabled and active; a component without its own is marked idle by the
    // first call, so the loop stops visiting it
    virtual void Update() { idle_ |= kIdleUpdate; }
    virtual void LateUpdate() { idle_ |= kIdleLateUpdate; }  // after animation, as Update
    // Contacts; the base versions, which do nothing, mark the component idle as Update's does.
    virtual void OnTriggerEnter(Collider& /*other*/) { idle_ |= kIdleTriggerEnter; }
    virtual void OnTriggerStay(Collider& /*other*/) { idle_ |= kIdleTriggerStay; }  // once per physics step per overlapping pair
    virtual void OnTriggerExit(Collider& /*other*/) { idle_ |= kIdleTriggerExit; }
    virtual void OnCollisionEnter(Collider& /*other*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnDestroy() {}         // the scene is unloading; clear class-wide slots here

    // The callbacks this component was found to lack (its base version ran): callers of a
    // callback for many components skip those. One bit per callback.
    static constexpr unsigned char kIdleUpdate = 1, kIdleLateUpdate = 2, kIdleTriggerEnter = 4, kIdleTriggerStay = 8,
                                   kIdleTriggerExit = 16;
    bool isIdle(unsigned char callback) const { return (idle_ & callback) != 0; }

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Engine;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool onEnableSent_ = false;  // OnEnable delivered and not yet matched by OnDisable
    unsigned char idle_ = 0;     // kIdle* bits: the base Update or LateUpdate ran, which does nothing
};

// Game behaviours derive from Behaviour; it adds nothing but names the role.
class Behaviour : public Component {};

}  // namespace platform
