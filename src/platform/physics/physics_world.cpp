// The physics service: Bullet's world, the fixed steps of the physics phase, statistics and the
// entry points the physics components call. Its parts: physics_bodies.cpp (bodies and poses),
// physics_contacts.cpp (contact reports), physics_queries.cpp (sweeps, rays, overlaps),
// physics_sphere_pairs.cpp (closed-form contacts of spheres with capsules and boxes).
#include "platform/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <iterator>

#include "platform/physics/physics_internal.h"
#include "platform/physics/rigidbody.h"

namespace platform {

btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Quat fromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

namespace {

// Bullet considers a pair only if the layers meet, someone listens (a trigger or a dynamic body on
// one side: two solid non-dynamic colliders touching matter to no one), and not both are static.
// Past kMaxPairs it takes no new pair and notes it: Bullet keeps a manifold for every pair, so
// bodies piled at one place would otherwise take memory by the square of their number.
struct PairFilter : btOverlapFilterCallback {
    btOverlappingPairCache* cache = nullptr;
    mutable bool full = false;

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask)) return false;
        if (!(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) return false;
        auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        bool listened = !a->hasContactResponse() || !b->hasContactResponse() || !a->isStaticOrKinematicObject() ||
                        !b->isStaticOrKinematicObject();
        if (!listened || (a->isStaticObject() && b->isStaticObject())) return false;
        if (cache->getNumOverlappingPairs() < kMaxPairs || cache->findPair(p0, p1)) return true;
        full = true;
        return false;
    }
};

// Bullet works out every kinematic body's velocity from its move at each step, and only the
// contact solver reads it: for a crowd of walkers that never touch a ball, the step's dearest
// per-body work for nothing. This world does the same work, with the same functions, only for
// the kinematic bodies in a solid contact when the solver is about to run; the others just take
// their new pose as the one the next step's move is measured from. Their velocity goes stale
// until they meet something, and nothing else reads it.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void saveKinematicState(btScalar timeStep) override {
        settle(nullptr);  // a step never solved: nothing left behind
        step_ = timeStep;
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
            if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject()) pending_.push_back(body);
        }
    }

    void solveConstraints(btContactSolverInfo& info) override {
        settle(getDispatcher());
        btDiscreteDynamicsWorld::solveConstraints(info);
    }

private:
    // Velocities for the pending bodies the solver meets (in a manifold with contact points, both
    // bodies responding to contacts), then the rest take their pose without one.
    void settle(btDispatcher* dispatcher) {
        if (pending_.empty()) return;
        for (btRigidBody* body : pending_) body->setUserIndex3(1);
        auto measure = [&](const btCollisionObject* o) {
            btRigidBody* body = const_cast<btRigidBody*>(btRigidBody::upcast(o));
            if (!body || body->getUserIndex3() != 1) return;
            body->saveKinematicState(step_);
            body->setUserIndex3(0);
        };
        for (int i = 0, n = dispatcher ? dispatcher->getNumManifolds() : 0; i < n; ++i) {
            const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
            if (m->getNumContacts() == 0 || !m->getBody0()->hasContactResponse() || !m->getBody1()->hasContactResponse()) continue;
            measure(m->getBody0());
            measure(m->getBody1());
        }
        for (btRigidBody* body : pending_) {
            if (body->getUserIndex3() != 1) continue;
            body->setUserIndex3(0);
            if (dispatcher) body->setInterpolationWorldTransform(body->getWorldTransform());
            else body->saveKinematicState(step_);
        }
        pending_.clear();
    }

    std::vector<btRigidBody*> pending_;
    btScalar step_ = 0;
};

}  // namespace

PhysicsWorld::Impl::Impl(Engine& e)
    : engine(e),
      collisionConfig(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher(std::make_unique<btCollisionDispatcher>(collisionConfig.get())),
      spherePairs(*dispatcher),
      broadphase(std::make_unique<btDbvtBroadphase>()),
      solver(std::make_unique<btSequentialImpulseConstraintSolver>()),
      filter(std::make_unique<PairFilter>()),
      world(std::make_unique<DynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                      collisionConfig.get())) {
    world->setGravity({0, -9.81f, 0});
    world->getPairCache()->setOverlapFilterCallback(filter.get());
    static_cast<PairFilter*>(filter.get())->cache = world->getPairCache();
    // A moving body's leaf in the broadphase tree is padded half its size ahead along its motion,
    // so a walker's leaf is refitted (and queried for new pairs) every few steps, not at each one.
    // Pairs only get a little looser; the narrow phase decides every contact as before.
    static_cast<btDbvtBroadphase*>(broadphase.get())->m_prediction = 1.0f;
    // Bounds are brought up to date at each step only for awake bodies: static ones sleep (see
    // settleStatics), and whatever moves is awake or gets its bounds from a rebuild.
    world->setForceUpdateAllAabbs(false);
    std::fill(std::begin(masks), std::end(masks), -1);
}

PhysicsWorld::Impl::~Impl() {
    // Components may already be gone: touch only the Bullet side.
    for (auto& b : bodies) removeFromWorld(*b);
}

void PhysicsWorld::Impl::checkPairs() const {
    if (!static_cast<const PairFilter&>(*filter).full) return;
    throw RunLimitError("physics: more than " + std::to_string(kMaxPairs) + " pairs of colliders touch at once (" +
                        std::to_string(bodies.size()) + " colliders; many bodies piled at one place?)");
}

void PhysicsWorld::Impl::fixedStep(float h) {
    flush();
    refreshAll(false);  // the step itself brings every moved body's bounds up to date
    inLibrary([&] { world->stepSimulation(h, 0, h); });
    checkPairs();
    settleStatics();
    writeBack();
    collectContacts();
    report();
    ++steps;
}


PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld::ServiceTimer::ServiceTimer(PhysicsWorld& w)
    : world_(w), start_(nowNanos()), outer_(w.impl_->timerDepth++ == 0) {}

PhysicsWorld::ServiceTimer::~ServiceTimer() {
    if (outer_) world_.impl_->serviceNanos += nowNanos() - start_;
    --world_.impl_->timerDepth;
}

void PhysicsWorld::step(Phase phase, float dt) {
    if (phase != Phase::Physics) return;
    ServiceTimer timer(*this);
    Impl& m = *impl_;
    Engine& e = m.engine;
    const float h = e.time().fixedDeltaTime;
    m.accumulator += dt;
    m.flush();
    if (h <= 0 || m.accumulator < h - 1e-9) return;  // no step: queries sync on demand
    int n = 0;
    e.setInFixedStep(true);
    while (m.accumulator >= h - 1e-9 && n < maxStepsPerFrame) {
        m.accumulator -= h;
        m.fixedStep(h);
        ++n;
    }
    e.setInFixedStep(false);
    if (m.accumulator >= h) m.accumulator = 0;  // a stall: the time beyond the cap is dropped
}

void PhysicsWorld::sceneUnloading(Scene& scene) { impl_->removeScene(scene); }

double PhysicsWorld::libraryMicros() const { return impl_->libraryNanos / 1000.0; }
double PhysicsWorld::serviceMicros() const { return impl_->serviceNanos / 1000.0; }
int64_t PhysicsWorld::stepCount() const { return impl_->steps; }
int PhysicsWorld::bodyCount() const {
    return static_cast<int>(std::count_if(impl_->bodies.begin(), impl_->bodies.end(),
                                          [](const std::unique_ptr<PhysicsBody>& b) { return b->inWorld; }));
}
void PhysicsWorld::resetStatistics() {
    impl_->libraryNanos = impl_->serviceNanos = 0;
    impl_->steps = 0;
}

void PhysicsWorld::addCollider(Collider& c) {
    if (c.body_ || std::find(impl_->pending.begin(), impl_->pending.end(), &c) != impl_->pending.end()) return;
    impl_->pending.push_back(&c);
}

void PhysicsWorld::removeCollider(Collider& c) { impl_->remove(c); }

void PhysicsWorld::rigidbodyChanged(Rigidbody& rb) { impl_->markObjectDirty(rb.gameObject()); }

Vec3 PhysicsWorld::velocityOf(const Rigidbody& rb) const {
    const PhysicsBody* b = rb.carrier_ ? rb.carrier_->body_ : nullptr;
    if (b && b->dynamic()) return fromBt(b->rigid()->getLinearVelocity());
    return rb.pendingVelocity_;
}

void PhysicsWorld::setVelocityOf(Rigidbody& rb, Vec3 v) {
    PhysicsBody* b = rb.carrier_ ? rb.carrier_->body_ : nullptr;
    if (b && b->dynamic()) {
        b->rigid()->setLinearVelocity(toBt(v));
        b->rigid()->activate(true);
    } else if (!rb.isKinematic) {
        rb.pendingVelocity_ = v;
    }
}

void PhysicsWorld::addImpulseTo(Rigidbody& rb, Vec3 impulse) {
    PhysicsBody* b = rb.carrier_ ? rb.carrier_->body_ : nullptr;
    if (b && b->dynamic()) {
        b->rigid()->applyCentralImpulse(toBt(impulse));
        b->rigid()->activate(true);
    } else if (!rb.isKinematic) {
        rb.pendingVelocity_ += impulse / std::max(rb.mass, 0.001f);
    }
}

}  // namespace platform
