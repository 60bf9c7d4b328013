/*
 * Implements the rig's probes and builders. Contact callbacks all go through one recorder, whose
 * log tests query by exact text, while the builders make an object through the stage and then set
 * fields on the new component. Stepping is counted in physics steps, not frames.
 */
#include "support/physics_rig.h"

#include "platform/core/type_builder.h"

#include <algorithm>

namespace physics_test {

int ContactProbe::count(const std::string& event) const {
    return static_cast<int>(std::count(events.begin(), events.end(), event));
}

// `counter` is the calling callback's own tally, so total and log grow together; touching "wall"
// logs "Enter wall", the text count() must be given.
void ContactProbe::note(const char* what, Collider& other, int& counter) {
    ++counter;
    events.push_back(std::string(what) + " " + other.gameObject().name);
    callbackDeltaTime = deltaTime();
}

void ControllerDriver::Update() {
    auto* cc = gameObject().getComponent<CharacterController>();
    const float dt = deltaTime();
    // Needs a CharacterController on the same object. Only this move sets lastHit; the fall's
    // result is dropped, so landing doesn't register as a hit.
    lastHit = cc->move(velocity * dt);
    if (fall > 0) cc->move(Vec3{0, -fall * dt, 0});
}

PLATFORM_REFLECT(ContactProbe) { t.field("enters", &ContactProbe::enters); }
PLATFORM_REFLECT(ControllerDriver) { t.field("velocity", &ControllerDriver::velocity).field("fall", &ControllerDriver::fall); }

GameObject& World::object(const std::string& name, Vec3 position, int layer) {
    GameObject& o = Stage::object(name, position);
    o.layer = layer;
    return o;
}

BoxCollider& World::box(const std::string& name, Vec3 position, Vec3 size, bool trigger, int layer) {
    auto& c = object(name, position, layer).addComponent<BoxCollider>();
    c.size = size;
    c.isTrigger = trigger;
    return c;
}

SphereCollider& World::sphere(const std::string& name, Vec3 position, float radius, bool trigger, int layer) {
    auto& c = object(name, position, layer).addComponent<SphereCollider>();
    c.radius = radius;
    c.isTrigger = trigger;
    return c;
}

CharacterController& World::hero(const std::string& name, Vec3 center, float radius, float height) {
    auto& cc = object(name, center).addComponent<CharacterController>();
    cc.radius = radius;
    cc.height = height;
    return cc;
}

MeshCollider& World::groundMesh(const std::string& name, float y, float half) {
    auto& m = object(name, {0, y, 0}).addComponent<MeshCollider>();
    m.vertices = {{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}};
    // Both triangles are wound so their normals, by the right-hand rule, point up (+y).
    m.triangles = {0, 2, 1, 0, 3, 2};
    return m;
}

void World::steps(int n) {
    // Fixed before the loop: from step 10, n = 3 gives 13. A frame running several steps may
    // overshoot it; n <= 0 runs no frame.
    const int64_t target = physics().stepCount() + n;
    while (physics().stepCount() < target) engine.runFrames(1);
}

}  // namespace physics_test
