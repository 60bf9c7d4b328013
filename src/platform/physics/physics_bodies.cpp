// The physics world's bodies: registration, Bullet shapes and objects built from the colliders'
// settings, rebuilds when those change, and poses copied between transforms and bodies.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "platform/core/log.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/rigidbody.h"

namespace platform {

namespace {

Vec3 absVec(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Speed falls by 1 / (1 + drag * dt) per step; Bullet applies (1 - damping)^dt.
float bulletDamping(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0;
    // Solves (1 - damping)^dt = perStep for damping. With drag 1 and dt 0.02, perStep is 1 / 1.02
    // = 0.980, and raised to the power 50 that is 0.372, so the damping is about 0.628.
    float perStep = 1.0f / (1.0f + drag * dt);
    return std::clamp(1.0f - std::pow(perStep, 1.0f / dt), 0.0f, 1.0f);
}

std::string objectLabel(const GameObject& o) { return o.id.empty() ? o.name : o.id; }

}  // namespace

PhysicsBody::PhysicsBody() = default;
PhysicsBody::~PhysicsBody() = default;
// Null for a plain collision object, which is what a body that is not the carrier gets. The object
// must exist, because upcast reads its type.
btRigidBody* PhysicsBody::rigid() const { return btRigidBody::upcast(object.get()); }
// Relies on build() having stored the PhysicsBody as the user pointer.
PhysicsBody* bodyOf(const btCollisionObject* o) { return static_cast<PhysicsBody*>(o->getUserPointer()); }

void PhysicsWorld::Impl::refreshMasks() {
    const auto& pairs = engine.scene().ignoredLayerPairs;
    if (pairs == maskSource) return;
    maskSource = pairs;
    // Starts from "collides with everything"; each ignored pair is then cleared in both
    // directions. A pair (3, 5) takes group 5 out of masks[3] and group 3 out of masks[5].
    std::fill(std::begin(masks), std::end(masks), -1);
    for (auto [a, b] : pairs) {
        if (a < 0 || a >= 32 || b < 0 || b >= 32) continue;
        masks[a] &= ~groupOf(b);
        masks[b] &= ~groupOf(a);
    }
    // Bullet is given group and mask only in addToWorld(), so each body must be rebuilt to take
    // the new ones.
    for (auto& b : bodies) b->dirty = true;
}

void PhysicsWorld::Impl::flush() {
    if (pending.empty()) return;
    refreshMasks();
    std::vector<Collider*> list;
    // The queue is emptied before the loop, so a collider queued while bodies are being built
    // waits for the next flush instead of disturbing the iteration.
    list.swap(pending);
    for (Collider* c : list) {
        // A collider may have been queued twice, or disabled since it was queued.
        if (c->body_ || !c->isActiveAndEnabled()) continue;
        auto owned = std::make_unique<PhysicsBody>();
        PhysicsBody& b = *owned;
        b.collider = c;
        b.id = nextId++;
        b.controller = dynamic_cast<CharacterController*>(c) != nullptr;
        b.movesBySelf = b.controller || c->gameObject().getComponent("NavMeshAgent") != nullptr;
        c->body_ = &b;
        // Moving the unique_ptr leaves the PhysicsBody where it is, so `b` and c->body_ stay
        // valid. The entry is kept even if build() makes no object.
        bodies.push_back(std::move(owned));
        build(b, true);
    }
}

void PhysicsWorld::Impl::remove(Collider& c) {
    std::erase(pending, &c);
    PhysicsBody* b = c.body_;
    if (!b) return;
    // Must come first: it reads the velocity from the Bullet object, which the erase at the end
    // destroys. Leaving the world also has to precede that erase, as Bullet holds a plain pointer.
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
        // Cleared directly, not through dropCarrier(): the whole scene goes, so no other collider
        // has to inherit the velocity.
        if (b->carrier && b->rigidbody) b->rigidbody->carrier_ = nullptr;
        b->collider->body_ = nullptr;
    }
    // The null body_ set above serves as the mark: a body whose collider no longer points back to
    // it is deleted.
    std::erase_if(bodies, [](const std::unique_ptr<PhysicsBody>& b) { return b->collider->body_ != b.get(); });
    auto touches = [&](const Contact& c) { return inScene(c.a) || inScene(c.b); };
    std::erase_if(triggers, touches);
    std::erase_if(collisions, touches);
}

// Decides which collider of an object drives its Rigidbody. The first one to be built claims
// carrier_; with two boxes on one object, the second gets `rigidbody` but not `carrier`, and
// desired() makes it kinematic. A character controller never takes a Rigidbody.
void PhysicsWorld::Impl::resolveRigidbody(PhysicsBody& b) {
    Rigidbody* rb = nullptr;
    if (!b.controller) {
        rb = b.collider->gameObject().getComponent<Rigidbody>();
        if (rb && !rb->isActiveAndEnabled()) rb = nullptr;
    }
    // Done before b.rigidbody is overwritten, since dropCarrier() has to release the old
    // Rigidbody.
    if (b.carrier && b.rigidbody != rb) dropCarrier(b);
    b.rigidbody = rb;
    b.carrier = rb && (!rb->carrier_ || rb->carrier_ == b.collider);
    if (b.carrier) rb->carrier_ = b.collider;
}

// Works out the settings from the live components without changing the body, so refresh() can
// compare them with b.config. Carrier and rigidbody are taken as resolveRigidbody() last left
// them.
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
        cfg.meshData = d.vertices;
    }
    cfg.trigger = !b.controller && c.isTrigger;
    cfg.layer = layerOf(c);
    if (b.carrier) {
        const Rigidbody& rb = *b.rigidbody;
        // Bullet has no dynamic triangle meshes: a mesh with a Rigidbody is kinematic.
        cfg.mode = rb.isKinematic || d.kind == ShapeKind::Mesh ? BodyMode::Kinematic : BodyMode::Dynamic;
        // Bullet treats zero mass as immovable, so a dynamic body keeps a small minimum.
        cfg.mass = std::max(rb.mass, 0.001f);
        cfg.drag = rb.drag;
        cfg.angularDrag = rb.angularDrag;
        cfg.gravity = rb.useGravity;
    } else {
        // Static is left for colliders that nothing is known to move; syncPose() sets movedByCode
        // once a static one has moved.
        cfg.mode = b.rigidbody || b.movesBySelf || b.movedByCode ? BodyMode::Kinematic : BodyMode::Static;
    }
    return cfg;
}

// Builds the Bullet shape for b.config.scale and swaps it in. On false the body's old shape and
// mesh are untouched, and build() discards them.
bool PhysicsWorld::Impl::makeShape(PhysicsBody& b) {
    const ShapeDesc d = b.collider->shape();
    const Vec3 s = absVec(b.config.scale);
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> mesh;
    switch (d.kind) {
        case ShapeKind::Box: {
            Vec3 half = scale(absVec(d.size), s) * 0.5f;
            half = {std::max(half.x, 1e-3f), std::max(half.y, 1e-3f), std::max(half.z, 1e-3f)};
            // A plate 0.02 thick has a half extent of 0.01, so its margin becomes 0.005 instead of
            // 0.04.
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
            // Bullet's capsule height excludes the caps: radius 0.5 and height 2 give 1. A height
            // below the diameter gives 0, which is a sphere.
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
            // Duplicates are kept so that vertex numbers in the Bullet mesh match the indices in
            // `t`. The scale keeps its sign here, unlike for the other shapes, so a negative axis
            // mirrors the mesh.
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
    // An existing object must point at the new shape before the assignment below frees the old
    // one. On a first build there is no object yet, and build() passes the shape in.
    if (b.object) b.object->setCollisionShape(shape.get());
    b.shape = std::move(shape);  // the old shape goes before the old mesh it may use
    b.mesh = std::move(mesh);
    return true;
}

// Brings the Bullet object in line with the collider's present settings and pose. The body leaves
// the world first and returns last, because Bullet takes group, mask and gravity when a body is
// added. Velocities are read before anything can replace the object.
void PhysicsWorld::Impl::build(PhysicsBody& b, bool newShape) {
    btVector3 linear(0, 0, 0), angular(0, 0, 0);
    if (b.dynamic()) {  // a rebuild keeps the motion
        linear = b.rigid()->getLinearVelocity();
        angular = b.rigid()->getAngularVelocity();
    }
    removeFromWorld(b);
    resolveRigidbody(b);
    const BodyConfig cfg = desired(b);
    // A body whose mesh was refused earlier has no shape, so it tries again on any rebuild.
    newShape = newShape || !b.shape || !cfg.sameShape(b.config);
    b.config = cfg;
    b.dirty = false;

    Transform& t = b.collider->transform();
    b.key = poseKey(t);
    b.rot = b.controller ? Quat::identity() : t.rotation();
    // A controller's capsule stays upright, but its centre offset still turns with the object.
    // With center (0, 1, 0), scale 2 and an unturned object at (5, 0, 0), the body sits at (5, 2,
    // 0).
    b.pos = t.position() + t.rotation() * scale(cfg.center, cfg.scale);
    if (newShape && !makeShape(b)) {
        // The object goes before the shape it refers to, and the shape before its mesh. b.config
        // is already stored and dirty cleared, so the error is not logged again until a setting
        // changes or the body is marked dirty.
        b.object.reset();
        b.shape.reset();
        b.mesh.reset();
        return;
    }

    // Carriers need a btRigidBody, the rest a plain collision object; when the role changes, the
    // object is replaced.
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
            // Without the flag, adding the body to the world would give it the world's gravity
            // again. The line below clears what an earlier build may have left.
            r->setFlags(cfg.gravity ? r->getFlags() & ~BT_DISABLE_WORLD_GRAVITY : r->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            if (!cfg.gravity) r->setGravity({0, 0, 0});
            // Velocity parked on the Rigidbody, for instance by dropCarrier(), is added once and
            // then cleared below.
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
    // Has to follow setMassProps(), which itself marks a body of zero mass as static.
    int flags = obj.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                            btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (cfg.mode == BodyMode::Static) flags |= btCollisionObject::CF_STATIC_OBJECT;
    if (cfg.mode == BodyMode::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (cfg.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    obj.setCollisionFlags(flags);
    // Kinematic bodies must not fall asleep, since they are moved from outside; the others start
    // awake.
    obj.forceActivationState(cfg.mode == BodyMode::Kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    obj.setDeactivationTime(0);
    addToWorld(b);
    if (cfg.mode == BodyMode::Static && b.inWorld) newStatics.push_back(&obj);
}

void PhysicsWorld::Impl::settleStatics() {
    // A static body stays awake for the step after it is built, so that it meets bodies already
    // asleep where it appears; from then on the pairs it has keep their contacts, and a pair of
    // two sleepers is not tested again until one of them wakes or moves.
    for (btCollisionObject* o : newStatics) o->forceActivationState(ISLAND_SLEEPING);
    newStatics.clear();
}

void PhysicsWorld::Impl::refresh(PhysicsBody& b) {
    const BodyConfig cfg = desired(b);
    // A change to mass, drag or layer alone reuses the existing shape, which spares a mesh from
    // having its tree rebuilt.
    if (b.dirty || !cfg.sameShape(b.config) || !cfg.sameRest(b.config)) build(b, !cfg.sameShape(b.config));
}

void PhysicsWorld::Impl::refreshAll(bool updateAabbs) {
    // Comes before the loop because a changed layer matrix marks the bodies dirty, and the loop
    // then rebuilds them.
    refreshMasks();
    for (auto& b : bodies) {  // one pass: each body's memory is fetched once
        refresh(*b);
        syncPose(*b, updateAabbs);
    }
    updateStaleAabbs();
    lastSyncFrame = engine.time().frameCount;
}

void PhysicsWorld::Impl::syncPose(PhysicsBody& b, bool updateAabb) {
    if (!b.object) return;
    const Transform& t = b.collider->transform();
    const uint64_t key = poseKey(t);
    // The key is a cheap first test; the full pose is compared below, as a new key need not mean a
    // new pose.
    if (key == b.key) return;
    b.key = key;
    const Quat tr = t.rotation();
    const Quat r = b.controller ? Quat::identity() : tr;
    const Vec3 p = t.position() + tr * scale(b.config.center, b.config.scale);
    if (p == b.pos && r == b.rot) return;
    if (b.config.mode == BodyMode::Static) {  // it moves after all: from now on it counts as moving
        // Makes desired() choose Kinematic from here on. build() reads the pose itself, so nothing
        // is left to copy.
        b.movedByCode = true;
        build(b, false);
        return;
    }
    if (b.dynamic()) {
        b.rigid()->setCenterOfMassTransform(btTransform(toBt(r), toBt(p)));
        // A sleeping body would otherwise stay where it was put, even in mid-air.
        b.rigid()->activate(true);
    } else if (r == b.rot) {
        b.object->getWorldTransform().setOrigin(toBt(p));  // most moves: no turn to convert
    } else {
        b.object->setWorldTransform(btTransform(toBt(r), toBt(p)));  // a kinematic body gets its velocity from the change
    }
    b.pos = p;
    b.rot = r;
    if (updateAabb && b.inWorld) staleAabbs.push_back(b.object.get());
}

void PhysicsWorld::Impl::updateStaleAabbs() {
    if (staleAabbs.empty()) return;
    inLibrary([&] {
        // These are plain pointers queued by syncPose(); removeFromWorld() takes out a body that
        // leaves before they are used.
        for (btCollisionObject* o : staleAabbs) world->updateSingleAabb(o);
    });
    staleAabbs.clear();
}

void PhysicsWorld::Impl::prepareQuery() {
    flush();
    // Transforms are synced once per frame: after the first query of a frame, a moved transform
    // goes unseen by later ones until refreshAll() runs again.
    if (engine.time().frameCount != lastSyncFrame) refreshAll(true);
    checkPairs();
}

void PhysicsWorld::Impl::addToWorld(PhysicsBody& b) {
    if (!b.object || b.inWorld) return;
    // The layer indexes the mask table directly, so it must lie between 0 and 31.
    const int group = groupOf(b.config.layer), mask = masks[b.config.layer];
    if (btRigidBody* r = b.rigid())
        world->addRigidBody(r, group, mask);
    else
        world->addCollisionObject(b.object.get(), group, mask);
    b.inWorld = true;
    checkPairs();  // before the next body adds its pairs: a pile of thousands stops at the first few hundred
}

void PhysicsWorld::Impl::removeFromWorld(PhysicsBody& b) {
    if (!b.inWorld) return;
    // Both lists hold plain pointers, which would dangle if the caller goes on to destroy the
    // object.
    if (!staleAabbs.empty()) std::erase(staleAabbs, b.object.get());
    if (!newStatics.empty()) std::erase(newStatics, b.object.get());
    if (btRigidBody* r = b.rigid())
        world->removeRigidBody(r);
    else
        world->removeCollisionObject(b.object.get());
    b.inWorld = false;
}

void PhysicsWorld::Impl::dropCarrier(PhysicsBody& b) {
    if (!b.carrier) return;
    b.carrier = false;
    Rigidbody* rb = b.rigidbody;
    // Another collider may already have claimed the Rigidbody; its claim must stand.
    if (!rb || rb->carrier_ != b.collider) return;
    // Parks the motion for the next carrier: a body falling at (0, -3, 0) hands that on, and
    // build() adds it to the new one.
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
        // Sleeping bodies have not moved, and kinematic ones follow their transform, so only awake
        // dynamic carriers are written.
        if (!b.carrier || !b.inWorld || !b.dynamic() || !b.object->isActive()) continue;
        const btTransform& x = b.object->getWorldTransform();
        const Vec3 p = fromBt(x.getOrigin());
        const Quat r = fromBt(x.getRotation());
        if (p == b.pos && r == b.rot) continue;
        b.pos = p;
        b.rot = r;
        Transform& t = b.collider->transform();
        t.setRotation(r);
        // Undoes the offset applied in build(): a body at (5, 2, 0) with center (0, 1, 0), scale 2
        // and no turn puts the object at (5, 0, 0).
        t.setPosition(p - r * scale(b.config.center, b.config.scale));
        // Records the pose just written, so syncPose() does not take it for a move by game code
        // and wake the body.
        b.key = poseKey(t);
    }
}

}  // namespace platform
