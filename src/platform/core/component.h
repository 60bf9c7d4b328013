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
    // every frame while enabled and active; the loop stops visiting a component without its own
    virtual void Update();
    virtual void LateUpdate();  // after animation, as Update
    // Contacts; like Update, only components with their own are called again.
    virtual void OnTriggerEnter(Collider& other);
    virtual void OnTriggerStay(Collider& other);  // once per physics step per overlapping pair
    virtual void OnTriggerExit(Collider& other);
    virtual void OnCollisionEnter(Collider& /*other*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnDestroy() {}         // the scene is unloading; clear class-wide slots here

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Engine;
    friend struct IdleMarks;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool onEnableSent_ = false;  // OnEnable delivered and not yet matched by OnDisable
    unsigned char idle_ = 0;     // callbacks found missing (platform/core/idle_marks.h)
};

// Game behaviours derive from Behaviour; it adds nothing but names the role.
class Behaviour : public Component {};

}  // namespace platform
