// The physics service over Bullet. Index:
//   helpers, BodyConfig, PhysicsBody .... conversions, pose keys, the per-collider record
//   Impl ................................ the Bullet world, pair filter, bodies, contact lists
//   bodies .............................. registration, shapes, (re)building, pose sync, write-back
//   contacts ............................ touching pairs, diffing, delivery to components
//   PhysicsWorld ........................ the service: steps, queries, statistics
#include "platform/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>

#include "platform/core/log.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace platform {

namespace {

int64_t nowNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Quat fromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
Vec3 absVec(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

Vec3 lossyScale(const Transform& t) {
    Vec3 s = t.localScale();
    for (const Transform* p = t.parent(); p; p = p->parent()) s = scale(s, p->localScale());
    return s;
}

// Changes whenever this transform or any ancestor changes its local pose or parent.
uint64_t poseKey(const Transform& t) {
    uint64_t k = 1469598103934665603ull;
    for (const Transform* p = &t; p; p = p->parent()) {
        k = (k ^ static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p))) * 1099511628211ull;
        k = (k ^ p->version()) * 1099511628211ull;
    }
    return k;
}

// Speed falls by 1 / (1 + drag * dt) per step; Bullet applies (1 - damping)^dt.
float bulletDamping(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0;
    float perStep = 1.0f / (1.0f + drag * dt);
    return std::clamp(1.0f - std::pow(perStep, 1.0f / dt), 0.0f, 1.0f);
}

std::string objectLabel(const GameObject& o) { return o.id.empty() ? o.name : o.id; }

}  // namespace

enum class BodyMode { Static, Kinematic, Dynamic };

// What a body was built from; a difference found at a later step rebuilds it.
struct BodyConfig {
    ShapeKind kind = ShapeKind::Box;
    Vec3 size{}, center{}, scale{1, 1, 1};
    size_t meshVertices = 0, meshTriangles = 0;
    BodyMode mode = BodyMode::Static;
    bool trigger = false;
    int layer = 0;
    float mass = 0, drag = 0, angularDrag = 0;
    bool gravity = false;

    bool sameShape(const BodyConfig& o) const {
        return kind == o.kind && size == o.size && scale == o.scale && meshVertices == o.meshVertices &&
               meshTriangles == o.meshTriangles;
    }
    bool sameRest(const BodyConfig& o) const {
        return center == o.center && mode == o.mode && trigger == o.trigger && layer == o.layer && mass == o.mass &&
               drag == o.drag && angularDrag == o.angularDrag && gravity == o.gravity;
    }
};

struct PhysicsBody {
    Collider* collider = nullptr;
    uint32_t id = 0;                 // registration id: orders reports and query results
    bool controller = false;         // a CharacterController: upright, always kinematic
    bool movesBySelf = false;        // controller or navigation agent: never static
    bool movedByCode = false;        // its transform was moved since registration
    bool dirty = false;              // rebuild at the next refresh
    Rigidbody* rigidbody = nullptr;  // the Rigidbody this body carries or follows
    bool carrier = false;
    BodyConfig config;
    uint64_t key = 0;                // poseKey at the last sync
    Vec3 pos{};                      // body centre in the world at the last sync
    Quat rot{};
    // Destroyed in reverse order: the object before its shape, the shape before its mesh.
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // a btRigidBody for a carrier
    bool inWorld = false;

    btRigidBody* rigid() const { return btRigidBody::upcast(object.get()); }
    bool dynamic() const { return config.mode == BodyMode::Dynamic && rigid(); }
};

namespace {

// Bullet considers a pair only if the layers meet, someone listens (a trigger or a dynamic body on
// one side: two solid non-dynamic colliders touching matter to no one), and not both are static.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask)) return false;
        if (!(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) return false;
        auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        bool listened = !a->hasContactResponse() || !b->hasContactResponse() || !a->isStaticOrKinematicObject() ||
                        !b->isStaticOrKinematicObject();
        return listened && !(a->isStaticObject() && b->isStaticObject());
    }
};

struct Contact {
    uint32_t idA = 0, idB = 0;  // idA < idB
    Collider* a = nullptr;
    Collider* b = nullptr;
    bool operator<(const Contact& o) const { return idA != o.idA ? idA < o.idA : idB < o.idB; }
    bool operator==(const Contact& o) const { return idA == o.idA && idB == o.idB; }
};

PhysicsBody* bodyOf(const btCollisionObject* o) { return static_cast<PhysicsBody*>(o->getUserPointer()); }

// Closest hit of a controller sweep: skips itself, triggers, ignored layers (group and mask), the
// colliders of its own object and children, and surfaces it is moving away from.
struct ControllerSweep : btCollisionWorld::ClosestConvexResultCallback {
    ControllerSweep(const btCollisionObject* self, const Transform& root, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), self_(self), root_(root), dir_((to - from).normalized()) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == self_ || !o->hasContactResponse()) return false;
        if (!ConvexResultCallback::needsCollision(proxy)) return false;
        PhysicsBody* b = bodyOf(o);
        return !b || !b->collider->transform().isChildOf(root_);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(dir_) > -1e-4f) return 1;  // moving away from it or along it: lets a touching mover leave
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }

private:
    const btCollisionObject* self_;
    const Transform& root_;
    btVector3 dir_;
};

// Closest surface along a ray, with the filter of a controller's sweeps.
struct ControllerRay : btCollisionWorld::ClosestRayResultCallback {
    ControllerRay(const btCollisionObject* self, const Transform& root, const btVector3& from, const btVector3& to)
        : ClosestRayResultCallback(from, to), self_(self), root_(root) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == self_ || !o->hasContactResponse()) return false;
        if (!RayResultCallback::needsCollision(proxy)) return false;
        PhysicsBody* b = bodyOf(o);
        return !b || !b->collider->transform().isChildOf(root_);
    }

private:
    const btCollisionObject* self_;
    const Transform& root_;
};

// Everything touching a query sphere on the layers of the mask.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    explicit OverlapCollector(const btCollisionObject* query) : query_(query) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return (proxy->m_collisionFilterGroup & m_collisionFilterMask) != 0;  // the query has no layer of its own
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        if (cp.getDistance() > 0) return 0;
        const btCollisionObject* other =
            w0->getCollisionObject() == query_ ? w1->getCollisionObject() : w0->getCollisionObject();
        PhysicsBody* b = bodyOf(other);
        if (b && (found.empty() || found.back() != b)) found.push_back(b);
        return 0;
    }
    std::vector<PhysicsBody*> found;

private:
    const btCollisionObject* query_;
};

}  // namespace

struct PhysicsWorld::Impl {
    explicit Impl(Engine& e) : engine(e) {
        world.setGravity({0, -9.81f, 0});
        world.getPairCache()->setOverlapFilterCallback(&filter);
        std::fill(std::begin(masks), std::end(masks), -1);
    }
    ~Impl() {
        // Components may already be gone: touch only the Bullet side.
        for (auto& b : bodies) removeFromWorld(*b);
    }

    Engine& engine;
    btDefaultCollisionConfiguration collisionConfig;
    btCollisionDispatcher dispatcher{&collisionConfig};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &collisionConfig};
    PairFilter filter;

    std::vector<std::unique_ptr<PhysicsBody>> bodies;  // ascending ids
    std::vector<Collider*> pending;                    // enabled, not built yet
    uint32_t nextId = 1;
    int masks[32];                                     // per layer: the layers it meets
    std::vector<std::pair<int, int>> maskSource;       // the matrix the masks were made from
    // Touching pairs of the last step, and this step's work lists.
    std::vector<Contact> triggers, collisions, current, currentCollisions, exited, entered, stayed, struck;
    uint64_t sceneEpoch = 0;                           // bumped by every unload

    double accumulator = 0;
    int64_t lastSyncFrame = -1;
    int64_t libraryNanos = 0, serviceNanos = 0, steps = 0;
    int timerDepth = 0;

    template <class F> void inLibrary(F&& f) {
        int64_t t0 = nowNanos();
        f();
        libraryNanos += nowNanos() - t0;
    }

    static int layerOf(const Collider& c) {
        int l = c.gameObject().layer;
        return l >= 0 && l < 32 ? l : 0;
    }
    static int groupOf(int layer) { return static_cast<int>(1u << layer); }
    void refreshMasks();

    void flush();
    void remove(Collider& c);
    void removeScene(Scene& s);
    void resolveRigidbody(PhysicsBody& b);
    BodyConfig desired(const PhysicsBody& b) const;
    bool makeShape(PhysicsBody& b);
    void build(PhysicsBody& b, bool newShape);
    void refresh(PhysicsBody& b);
    void refreshAll(bool updateAabbs);
    void syncPose(PhysicsBody& b, bool updateAabb);
    void prepareQuery();
    void addToWorld(PhysicsBody& b);
    void removeFromWorld(PhysicsBody& b);
    void dropCarrier(PhysicsBody& b);
    void markObjectDirty(const GameObject& o);
    void writeBack();

    void collectContacts();
    void report();
    void deliver(const Contact& c, void (Component::*callback)(Collider&), bool exit);
    void fixedStep(float h);
};

// ---------------------------------------------------------------------------------------------
// bodies

void PhysicsWorld::Impl::refreshMasks() {
    const auto& pairs = engine.scene().ignoredLayerPairs;
    if (pairs == maskSource) return;
    maskSource = pairs;
    std::fill(std::begin(masks), std::end(masks), -1);
    for (auto [a, b] : pairs) {
        if (a < 0 || a >= 32 || b < 0 || b >= 32) continue;
        masks[a] &= ~groupOf(b);
        masks[b] &= ~groupOf(a);
    }
    for (auto& b : bodies) b->dirty = true;
}

void PhysicsWorld::Impl::flush() {
    if (pending.empty()) return;
    std::vector<Collider*> list;
    list.swap(pending);
    for (Collider* c : list) {
        if (c->body_ || !c->isActiveAndEnabled()) continue;
        auto owned = std::make_unique<PhysicsBody>();
        PhysicsBody& b = *owned;
        b.collider = c;
        b.id = nextId++;
        b.controller = dynamic_cast<CharacterController*>(c) != nullptr;
        b.movesBySelf = b.controller || c->gameObject().getComponent("NavMeshAgent") != nullptr;
        c->body_ = &b;
        bodies.push_back(std::move(owned));
        build(b, true);
    }
}

void PhysicsWorld::Impl::remove(Collider& c) {
    std::erase(pending, &c);
    PhysicsBody* b = c.body_;
    if (!b) return;
    dropCarrier(*b);
    removeFromWorld(*b);
    c.body_ = nullptr;
    std::erase_if(bodies, [b](const std::unique_ptr<PhysicsBody>& p) { return p.get() == b; });
}

void PhysicsWorld::Impl::removeScene(Scene& s) {
    ++sceneEpoch;
    auto inScene = [&s](const Collider* c) { return &c->gameObject().scene() == &s; };
    std::erase_if(pending, inScene);
    for (auto& b : bodies) {
        if (!inScene(b->collider)) continue;
        removeFromWorld(*b);
        if (b->carrier && b->rigidbody) b->rigidbody->carrier_ = nullptr;
        b->collider->body_ = nullptr;
    }
    std::erase_if(bodies, [](const std::unique_ptr<PhysicsBody>& b) { return b->collider->body_ != b.get(); });
    auto touches = [&](const Contact& c) { return inScene(c.a) || inScene(c.b); };
    std::erase_if(triggers, touches);
    std::erase_if(collisions, touches);
}

void PhysicsWorld::Impl::resolveRigidbody(PhysicsBody& b) {
    Rigidbody* rb = nullptr;
    if (!b.controller) {
        rb = b.collider->gameObject().getComponent<Rigidbody>();
        if (rb && !rb->isActiveAndEnabled()) rb = nullptr;
    }
    if (b.carrier && b.rigidbody != rb) dropCarrier(b);
    b.rigidbody = rb;
    b.carrier = rb && (!rb->carrier_ || rb->carrier_ == b.collider);
    if (b.carrier) rb->carrier_ = b.collider;
}

BodyConfig PhysicsWorld::Impl::desired(const PhysicsBody& b) const {
    const Collider& c = *b.collider;
    ShapeDesc d = c.shape();
    BodyConfig cfg;
    cfg.kind = d.kind;
    cfg.size = d.size;
    cfg.center = c.center;
    cfg.scale = lossyScale(c.transform());
    if (d.kind == ShapeKind::Mesh) {
        cfg.meshVertices = d.vertices ? d.vertices->size() : 0;
        cfg.meshTriangles = d.triangles ? d.triangles->size() : 0;
    }
    cfg.trigger = !b.controller && c.isTrigger;
    cfg.layer = layerOf(c);
    if (b.carrier) {
        const Rigidbody& rb = *b.rigidbody;
        // Bullet has no dynamic triangle meshes: a mesh with a Rigidbody is kinematic.
        cfg.mode = rb.isKinematic || d.kind == ShapeKind::Mesh ? BodyMode::Kinematic : BodyMode::Dynamic;
        cfg.mass = std::max(rb.mass, 0.001f);
        cfg.drag = rb.drag;
        cfg.angularDrag = rb.angularDrag;
        cfg.gravity = rb.useGravity;
    } else {
        cfg.mode = b.rigidbody || b.movesBySelf || b.movedByCode ? BodyMode::Kinematic : BodyMode::Static;
    }
    return cfg;
}

bool PhysicsWorld::Impl::makeShape(PhysicsBody& b) {
    const ShapeDesc d = b.collider->shape();
    const Vec3 s = absVec(b.config.scale);
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> mesh;
    switch (d.kind) {
        case ShapeKind::Box: {
            Vec3 half = scale(absVec(d.size), s) * 0.5f;
            half = {std::max(half.x, 1e-3f), std::max(half.y, 1e-3f), std::max(half.z, 1e-3f)};
            auto box = std::make_unique<btBoxShape>(toBt(half));
            // Bullet's margin sits inside the box; a thin box needs a thinner one.
            box->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
            shape = std::move(box);
            break;
        }
        case ShapeKind::Sphere: {
            float r = std::fabs(d.size.x) * std::max({s.x, s.y, s.z});
            shape = std::make_unique<btSphereShape>(std::max(r, 1e-4f));
            break;
        }
        case ShapeKind::Capsule: {
            float r = std::max(std::fabs(d.size.x) * std::max(s.x, s.z), 1e-4f);
            float h = std::fabs(d.size.y) * s.y;
            shape = std::make_unique<btCapsuleShape>(r, std::max(0.0f, h - 2 * r));
            break;
        }
        case ShapeKind::Mesh: {
            static const std::vector<Vec3> noVertices;
            static const std::vector<int> noTriangles;
            const auto& v = d.vertices ? *d.vertices : noVertices;
            const auto& t = d.triangles ? *d.triangles : noTriangles;
            const int n = static_cast<int>(v.size());
            if (t.size() % 3 != 0 || std::any_of(t.begin(), t.end(), [n](int i) { return i < 0 || i >= n; })) {
                engine.log().error("physics: MeshCollider on '" + objectLabel(b.collider->gameObject()) +
                                   "' has triangle indices that do not fit its vertices; it is left out of the world");
                return false;
            }
            mesh = std::make_unique<btTriangleMesh>(true, false);
            for (const Vec3& p : v) mesh->findOrAddVertex(toBt(scale(p, b.config.scale)), false);
            for (size_t i = 0; i + 2 < t.size(); i += 3) {
                Vec3 a = v[t[i]], e1 = v[t[i + 1]] - a, e2 = v[t[i + 2]] - a;
                if (cross(e1, e2).lengthSquared() <= 1e-12f) continue;  // degenerate: nothing to touch
                mesh->addTriangleIndices(t[i], t[i + 1], t[i + 2]);
            }
            if (mesh->getNumTriangles() == 0) {
                engine.log().warning("physics: MeshCollider on '" + objectLabel(b.collider->gameObject()) +
                                     "' has no triangles; it is left out of the world");
                return false;
            }
            shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
            break;
        }
    }
    if (b.object) b.object->setCollisionShape(shape.get());
    b.shape = std::move(shape);  // the old shape goes before the old mesh it may use
    b.mesh = std::move(mesh);
    return true;
}

void PhysicsWorld::Impl::build(PhysicsBody& b, bool newShape) {
    btVector3 linear(0, 0, 0), angular(0, 0, 0);
    if (b.dynamic()) {  // a rebuild keeps the motion
        linear = b.rigid()->getLinearVelocity();
        angular = b.rigid()->getAngularVelocity();
    }
    removeFromWorld(b);
    resolveRigidbody(b);
    const BodyConfig cfg = desired(b);
    newShape = newShape || !b.shape || !cfg.sameShape(b.config);
    b.config = cfg;
    b.dirty = false;

    Transform& t = b.collider->transform();
    b.key = poseKey(t);
    b.rot = b.controller ? Quat::identity() : t.rotation();
    b.pos = t.position() + t.rotation() * scale(cfg.center, cfg.scale);
    if (newShape && !makeShape(b)) {
        b.object.reset();
        b.shape.reset();
        b.mesh.reset();
        return;
    }

    if (!b.object || (b.rigid() != nullptr) != b.carrier) {
        if (b.carrier) {
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, b.shape.get());
            b.object = std::make_unique<btRigidBody>(info);
        } else {
            b.object = std::make_unique<btCollisionObject>();
            b.object->setCollisionShape(b.shape.get());
        }
    }
    btCollisionObject& obj = *b.object;
    obj.setUserPointer(&b);
    const btTransform pose(toBt(b.rot), toBt(b.pos));
    if (btRigidBody* r = b.rigid()) {
        if (cfg.mode == BodyMode::Dynamic) {
            btVector3 inertia(0, 0, 0);
            b.shape->calculateLocalInertia(cfg.mass, inertia);
            r->setMassProps(cfg.mass, inertia);
            const float h = engine.time().fixedDeltaTime;
            r->setDamping(bulletDamping(cfg.drag, h), bulletDamping(cfg.angularDrag, h));
            r->setFlags(cfg.gravity ? r->getFlags() & ~BT_DISABLE_WORLD_GRAVITY : r->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            if (!cfg.gravity) r->setGravity({0, 0, 0});
            linear += toBt(b.rigidbody->pendingVelocity_);
        } else {
            r->setMassProps(0, {0, 0, 0});
            r->setFlags(r->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            r->setGravity({0, 0, 0});
            linear = angular = {0, 0, 0};
        }
        b.rigidbody->pendingVelocity_ = {};
        r->updateInertiaTensor();
        r->setCenterOfMassTransform(pose);
        r->setLinearVelocity(linear);
        r->setAngularVelocity(angular);
        r->clearForces();
    } else {
        obj.setWorldTransform(pose);
    }
    int flags = obj.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                            btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (cfg.mode == BodyMode::Static) flags |= btCollisionObject::CF_STATIC_OBJECT;
    if (cfg.mode == BodyMode::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (cfg.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    obj.setCollisionFlags(flags);
    obj.forceActivationState(cfg.mode == BodyMode::Kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    obj.setDeactivationTime(0);
    addToWorld(b);
}

void PhysicsWorld::Impl::refresh(PhysicsBody& b) {
    const BodyConfig cfg = desired(b);
    if (b.dirty || !cfg.sameShape(b.config) || !cfg.sameRest(b.config)) build(b, !cfg.sameShape(b.config));
}

void PhysicsWorld::Impl::refreshAll(bool updateAabbs) {
    refreshMasks();
    for (auto& b : bodies) refresh(*b);
    for (auto& b : bodies) syncPose(*b, updateAabbs);
    lastSyncFrame = engine.time().frameCount;
}

void PhysicsWorld::Impl::syncPose(PhysicsBody& b, bool updateAabb) {
    if (!b.object) return;
    const Transform& t = b.collider->transform();
    const uint64_t key = poseKey(t);
    if (key == b.key) return;
    b.key = key;
    const Quat tr = t.rotation();
    const Quat r = b.controller ? Quat::identity() : tr;
    const Vec3 p = t.position() + tr * scale(b.config.center, b.config.scale);
    if (p == b.pos && r == b.rot) return;
    b.pos = p;
    b.rot = r;
    if (b.config.mode == BodyMode::Static) {  // it moves after all: from now on it counts as moving
        b.movedByCode = true;
        build(b, false);
        return;
    }
    const btTransform pose(toBt(r), toBt(p));
    if (b.dynamic()) {
        b.rigid()->setCenterOfMassTransform(pose);
        b.rigid()->activate(true);
    } else {
        b.object->setWorldTransform(pose);  // a kinematic body gets its velocity from the change
    }
    if (updateAabb && b.inWorld) world.updateSingleAabb(b.object.get());
}

void PhysicsWorld::Impl::prepareQuery() {
    flush();
    if (engine.time().frameCount != lastSyncFrame) refreshAll(true);
}

void PhysicsWorld::Impl::addToWorld(PhysicsBody& b) {
    if (!b.object || b.inWorld) return;
    const int group = groupOf(b.config.layer), mask = masks[b.config.layer];
    if (btRigidBody* r = b.rigid())
        world.addRigidBody(r, group, mask);
    else
        world.addCollisionObject(b.object.get(), group, mask);
    b.inWorld = true;
}

void PhysicsWorld::Impl::removeFromWorld(PhysicsBody& b) {
    if (!b.inWorld) return;
    if (btRigidBody* r = b.rigid())
        world.removeRigidBody(r);
    else
        world.removeCollisionObject(b.object.get());
    b.inWorld = false;
}

void PhysicsWorld::Impl::dropCarrier(PhysicsBody& b) {
    if (!b.carrier) return;
    b.carrier = false;
    Rigidbody* rb = b.rigidbody;
    if (!rb || rb->carrier_ != b.collider) return;
    if (b.dynamic()) rb->pendingVelocity_ = fromBt(b.rigid()->getLinearVelocity());
    rb->carrier_ = nullptr;
    markObjectDirty(b.collider->gameObject());  // another collider of the object may carry it now
}

void PhysicsWorld::Impl::markObjectDirty(const GameObject& o) {
    for (auto& b : bodies)
        if (&b->collider->gameObject() == &o) b->dirty = true;
}

void PhysicsWorld::Impl::writeBack() {
    for (auto& bp : bodies) {
        PhysicsBody& b = *bp;
        if (!b.carrier || !b.inWorld || !b.dynamic() || !b.object->isActive()) continue;
        const btTransform& x = b.object->getWorldTransform();
        const Vec3 p = fromBt(x.getOrigin());
        const Quat r = fromBt(x.getRotation());
        if (p == b.pos && r == b.rot) continue;
        b.pos = p;
        b.rot = r;
        Transform& t = b.collider->transform();
        t.setRotation(r);
        t.setPosition(p - r * scale(b.config.center, b.config.scale));
        b.key = poseKey(t);
    }
}

// ---------------------------------------------------------------------------------------------
// contacts

void PhysicsWorld::Impl::collectContacts() {
    current.clear();
    currentCollisions.clear();
    for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        bool touching = false;
        for (int j = 0; j < m->getNumContacts() && !touching; ++j) touching = m->getContactPoint(j).getDistance() <= 0;
        if (!touching) continue;
        PhysicsBody* a = bodyOf(m->getBody0());
        PhysicsBody* b = bodyOf(m->getBody1());
        if (!a || !b || &a->collider->gameObject() == &b->collider->gameObject()) continue;
        if (a->id > b->id) std::swap(a, b);
        const Contact c{a->id, b->id, a->collider, b->collider};
        if (a->config.trigger || b->config.trigger) {
            if (a->config.mode != BodyMode::Static || b->config.mode != BodyMode::Static) current.push_back(c);
        } else if (a->config.mode == BodyMode::Dynamic || b->config.mode == BodyMode::Dynamic) {
            currentCollisions.push_back(c);
        }
    }
    for (auto* list : {&current, &currentCollisions}) {
        std::sort(list->begin(), list->end());
        list->erase(std::unique(list->begin(), list->end()), list->end());
    }
}

void PhysicsWorld::Impl::report() {
    exited.clear();
    entered.clear();
    stayed.clear();
    struck.clear();
    std::set_difference(triggers.begin(), triggers.end(), current.begin(), current.end(), std::back_inserter(exited));
    std::set_difference(current.begin(), current.end(), triggers.begin(), triggers.end(), std::back_inserter(entered));
    std::set_intersection(current.begin(), current.end(), triggers.begin(), triggers.end(), std::back_inserter(stayed));
    std::set_difference(currentCollisions.begin(), currentCollisions.end(), collisions.begin(), collisions.end(),
                        std::back_inserter(struck));
    triggers.swap(current);
    collisions.swap(currentCollisions);

    // Callbacks may disable colliders, move objects or switch flags; that is picked up at the
    // next step. An unload from inside a callback ends the report: its colliders are gone.
    const uint64_t epoch = sceneEpoch;
    for (const Contact& c : exited)
        if (epoch == sceneEpoch) deliver(c, &Component::OnTriggerExit, true);
    for (const Contact& c : entered)
        if (epoch == sceneEpoch) deliver(c, &Component::OnTriggerEnter, false);
    for (const Contact& c : stayed)
        if (epoch == sceneEpoch) deliver(c, &Component::OnTriggerStay, false);
    for (const Contact& c : struck)
        if (epoch == sceneEpoch) deliver(c, &Component::OnCollisionEnter, false);
}

void PhysicsWorld::Impl::deliver(const Contact& c, void (Component::*callback)(Collider&), bool exit) {
    auto registered = [](const Collider* col, uint32_t id) { return col->body_ && col->body_->id == id; };
    // Enter and stay need both colliders still in the world; an exit goes to whichever side
    // is still active and enabled.
    if (!exit && (!registered(c.a, c.idA) || !registered(c.b, c.idB))) return;
    const uint64_t epoch = sceneEpoch;
    auto sendTo = [&](Collider& self, Collider& other) {
        if (exit && !self.isActiveAndEnabled()) return;
        GameObject& o = self.gameObject();
        const auto& comps = o.components();
        for (size_t i = 0; i < comps.size() && epoch == sceneEpoch; ++i) {
            Component* comp = comps[i].get();
            if (comp->isActiveAndEnabled()) (comp->*callback)(other);
        }
    };
    sendTo(*c.a, *c.b);
    if (epoch == sceneEpoch) sendTo(*c.b, *c.a);
}

void PhysicsWorld::Impl::fixedStep(float h) {
    flush();
    refreshAll(false);  // the step itself brings every moved body's bounds up to date
    inLibrary([&] { world.stepSimulation(h, 0, h); });
    writeBack();
    collectContacts();
    report();
    ++steps;
}

// ---------------------------------------------------------------------------------------------
// PhysicsWorld

static const ServiceInstaller installPhysics{100, [](Engine& e) { e.addService<PhysicsWorld>({Phase::Physics}, e); }};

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
    if (h <= 0 || m.accumulator < h - 1e-9) {
        m.refreshAll(true);  // no step this frame: queries still see this frame's poses
        return;
    }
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

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 center, float radius, LayerMask mask) {
    ServiceTimer timer(*this);
    Impl& m = *impl_;
    m.prepareQuery();
    std::vector<Collider*> out;
    if (radius < 0 || mask.bits == 0) return out;
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject query;
    query.setCollisionShape(&sphere);
    query.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    OverlapCollector cb(&query);
    cb.m_collisionFilterGroup = -1;
    cb.m_collisionFilterMask = static_cast<int>(mask.bits);
    m.inLibrary([&] { m.world.contactTest(&query, cb); });
    std::sort(cb.found.begin(), cb.found.end(), [](const PhysicsBody* a, const PhysicsBody* b) { return a->id < b->id; });
    cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
    out.reserve(cb.found.size());
    for (PhysicsBody* b : cb.found) out.push_back(b->collider);
    return out;
}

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

SweepHit PhysicsWorld::sweep(CharacterController& cc, Vec3 fromCenter, Vec3 toCenter) {
    Impl& m = *impl_;
    PhysicsBody* b = cc.body_;
    SweepHit hit;
    if (!b || !b->inWorld) return hit;
    ControllerSweep cb(b->object.get(), cc.transform(), toBt(fromCenter), toBt(toCenter));
    cb.m_collisionFilterGroup = Impl::groupOf(b->config.layer);
    cb.m_collisionFilterMask = m.masks[b->config.layer];
    const btTransform from(btQuaternion::getIdentity(), toBt(fromCenter));
    const btTransform to(btQuaternion::getIdentity(), toBt(toCenter));
    auto* shape = static_cast<const btConvexShape*>(b->shape.get());
    m.inLibrary([&] { m.world.convexSweepTest(shape, from, to, cb, 0); });
    if (!cb.hasHit()) return hit;
    hit.hit = true;
    hit.fraction = cb.m_closestHitFraction;
    hit.normal = fromBt(cb.m_hitNormalWorld.normalized());
    hit.point = fromBt(cb.m_hitPointWorld);
    if (PhysicsBody* other = bodyOf(cb.m_hitCollisionObject)) hit.collider = other->collider;
    return hit;
}

SweepHit PhysicsWorld::ray(CharacterController& cc, Vec3 from, Vec3 to) {
    Impl& m = *impl_;
    PhysicsBody* b = cc.body_;
    SweepHit hit;
    if (!b || !b->inWorld) return hit;
    ControllerRay cb(b->object.get(), cc.transform(), toBt(from), toBt(to));
    cb.m_collisionFilterGroup = Impl::groupOf(b->config.layer);
    cb.m_collisionFilterMask = m.masks[b->config.layer];
    m.inLibrary([&] { m.world.rayTest(toBt(from), toBt(to), cb); });
    if (!cb.hasHit()) return hit;
    hit.hit = true;
    hit.fraction = cb.m_closestHitFraction;
    hit.normal = fromBt(cb.m_hitNormalWorld.normalized());
    hit.point = fromBt(cb.m_hitPointWorld);
    if (PhysicsBody* other = bodyOf(cb.m_collisionObject)) hit.collider = other->collider;
    return hit;
}

Vec3 PhysicsWorld::controllerCenter(CharacterController& cc) {
    Impl& m = *impl_;
    m.prepareQuery();
    PhysicsBody* b = cc.body_;
    if (b && b->object) {
        m.syncPose(*b, true);
        return b->pos;
    }
    const Transform& t = cc.transform();
    return t.position() + t.rotation() * scale(cc.center, lossyScale(t));
}

void PhysicsWorld::placeController(CharacterController& cc, Vec3 center) {
    Impl& m = *impl_;
    PhysicsBody* b = cc.body_;
    Transform& t = cc.transform();
    const Vec3 s = b ? b->config.scale : lossyScale(t);
    t.setPosition(center - t.rotation() * scale(cc.center, s));
    if (!b || !b->object) return;
    b->pos = center;
    b->key = poseKey(t);
    b->object->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    if (b->inWorld) m.world.updateSingleAabb(b->object.get());
}

}  // namespace platform
