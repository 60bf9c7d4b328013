// The physics tests' rig: a Stage with a few builders for colliders and controllers, and two probe
// components. Driven through Engine::frame with the real PhysicsWorld underneath.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/reflect.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "support/scene_rig.h"

namespace physics_test {

using namespace platform;

// Records every contact callback its object receives, as "Enter other", "Stay other", ...
class ContactProbe : public Behaviour {
    PLATFORM_COMPONENT(ContactProbe)
public:
    std::vector<std::string> events;
    int enters = 0, stays = 0, exits = 0, collisions = 0;
    int staysThisFrame = 0;          // reset by Update, which runs after the frame's physics steps
    std::vector<int> staysPerFrame;  // one entry per Update
    float callbackDeltaTime = -1;    // Time::deltaTime seen inside the last callback

    void OnTriggerEnter(Collider& other) override { note("Enter", other, enters); }
    void OnTriggerStay(Collider& other) override {
        note("Stay", other, stays);
        ++staysThisFrame;
    }
    void OnTriggerExit(Collider& other) override { note("Exit", other, exits); }
    void OnCollisionEnter(Collider& other) override { note("Collision", other, collisions); }
    void Update() override {
        staysPerFrame.push_back(staysThisFrame);
        staysThisFrame = 0;
    }
    int count(const std::string& event) const;

private:
    void note(const char* what, Collider& other, int& counter);
};

// Moves its CharacterController by `velocity` (units per second) every frame, then by `fall`.
class ControllerDriver : public Behaviour {
    PLATFORM_COMPONENT(ControllerDriver)
public:
    Vec3 velocity{};
    float fall = 0;  // units per second straight down, as a separate move
    bool lastHit = false;
    void Update() override;
};

struct World : test_support::Stage {
    GameObject& object(const std::string& name, Vec3 position = {}, int layer = 0);
    BoxCollider& box(const std::string& name, Vec3 position, Vec3 size, bool trigger = false, int layer = 0);
    SphereCollider& sphere(const std::string& name, Vec3 position, float radius, bool trigger = false, int layer = 0);
    // A controller on a fresh object whose capsule centre is at `center`.
    CharacterController& hero(const std::string& name, Vec3 center, float radius = 0.4f, float height = 1.8f);
    // A flat square ground mesh of half-size `half` at height y (two triangles).
    MeshCollider& groundMesh(const std::string& name, float y, float half);
    void start() { load(); }  // makes the scene current
    PhysicsWorld& physics() { return *engine.get<PhysicsWorld>(); }
    // Runs frames until `steps` more physics steps have run.
    void steps(int steps);
};

}  // namespace physics_test
