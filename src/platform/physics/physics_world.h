// PhysicsWorld: the physics service (Bullet inside). Runs fixed 0.02 s steps in the frame's
// physics phase, keeps colliders in step with their transforms, and reports trigger and
// collision contacts to the components of both objects after every step.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace platform {

class Collider;
class CharacterController;
class Rigidbody;

// The first thing a controller sweep meets.
struct SweepHit {
    bool hit = false;
    float fraction = 1;           // of the way from start to end, [0, 1]
    Vec3 normal{};                // unit, pointing from the surface towards the mover
    Vec3 point{};                 // where they touch, world space
    Collider* collider = nullptr; // what was hit
};

class PhysicsWorld : public Service {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    void step(Phase phase, float dt) override;
    void sceneUnloading(Scene& scene) override;

    // Steps run in one frame at most; the time beyond is dropped, so a long stall (a debugger,
    // a slow load) does not make the next frame simulate seconds at once.
    int maxStepsPerFrame = 20;

    // Colliders (triggers included) whose shape overlaps the sphere, on layers in `mask`,
    // ordered by registration. Transient: the pointers stay valid while their scene is loaded.
    std::vector<Collider*> overlapSphere(Vec3 center, float radius, LayerMask mask);
    // The same into `out` (cleared first), for callers that ask every frame and keep the vector.
    void overlapSphere(Vec3 center, float radius, LayerMask mask, std::vector<Collider*>& out);

    // ---- statistics for benchmarks ----
    double libraryMicros() const;   // wall time inside Bullet: steps, sweeps, contact tests
    double serviceMicros() const;   // wall time of this service in total, Bullet included
    int64_t stepCount() const;      // fixed steps run so far
    int bodyCount() const;          // colliders in the world now
    void resetStatistics();

private:
    // ---- engine internals, called by the physics components ----
    friend class Collider;
    friend class Rigidbody;
    friend class CharacterController;
    friend struct ControllerSlide;  // the controller's collide-and-slide
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void rigidbodyChanged(Rigidbody& rb);  // enabled or disabled: the object's bodies are rebuilt
    Vec3 velocityOf(const Rigidbody& rb) const;
    void setVelocityOf(Rigidbody& rb, Vec3 v);
    void addImpulseTo(Rigidbody& rb, Vec3 impulse);
    // Sweeps the controller's capsule from one centre to another, skipping triggers, ignored
    // layers and colliders on the controller's own object and its children.
    SweepHit sweep(CharacterController& cc, Vec3 fromCenter, Vec3 toCenter);
    // A ray with the same filter as the controller's sweeps; `normal` is the surface's own normal.
    SweepHit ray(CharacterController& cc, Vec3 from, Vec3 to);
    // The controller's capsule centre in world space, from its transform (registers it if due).
    Vec3 controllerCenter(CharacterController& cc);
    // Puts the controller's capsule (and its transform) at a new centre.
    void placeController(CharacterController& cc, Vec3 center);

    // Times a public entry point into serviceMicros (nested timers count once).
    class ServiceTimer {
    public:
        explicit ServiceTimer(PhysicsWorld& w);
        ~ServiceTimer();
        ServiceTimer(const ServiceTimer&) = delete;
        ServiceTimer& operator=(const ServiceTimer&) = delete;

    private:
        PhysicsWorld& world_;
        int64_t start_;
        bool outer_;
    };

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform

// Design notes
// - A step: register colliders enabled since the last one, rebuild those whose flags, layer or
//   shape changed, copy moved transforms into the world, simulate, write dynamic bodies back to
//   their transforms, then diff the touching pairs against the previous step and report
//   (exits first, then enters, then stays; each list by registration ids). Time::deltaTime reads
//   the fixed step inside the callbacks.
// - Layers: a body's Bullet group is its layer's bit and its mask holds every layer the scene's
//   matrix lets it meet, so sweeps, contacts and overlaps honour the matrix inside Bullet.
// - Which pairs Bullet even considers: a pair needs a trigger or a dynamic body on one side, and
//   not two static colliders. A collider without a Rigidbody, CharacterController or NavMeshAgent
//   starts static and turns kinematic ("moves") the first time code moves its transform.
// - Moved transforms are copied into the world before every step, and before the first query
//   (sweep, overlap) of a frame that had no step; a collider moved after that within the same
//   frame is seen where the last copy found it. A controller's own pose is read at every move.
// - A static body sleeps from the step after it was built: Bullet no longer refreshes its bounds
//   nor tests it against bodies that sleep too, whose contacts with it stay as last found.
// - libraryMicros counts the Bullet calls: steps, sweeps, rays, contact tests and broadphase
//   bound updates between steps.
// - A scene that unloads loses its bodies and contacts without exit reports.
