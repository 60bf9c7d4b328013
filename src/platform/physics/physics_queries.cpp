// The physics world's queries: controller sweeps and rays, and sphere overlaps.
#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "platform/physics/character_controller.h"
#include "platform/physics/physics_internal.h"

namespace platform {

namespace {

// Closest hit of a controller sweep: skips itself, triggers, ignored layers (group and mask), the
// colliders of its own object and children, and surfaces it is moving away from.
struct ControllerSweep : btCollisionWorld::ClosestConvexResultCallback {
    // dir_ has unit length, so the dot product in addSingleResult is the cosine between the motion
    // and the surface normal. This needs from and to to differ.
    ControllerSweep(const btCollisionObject* self, const Transform& root, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), self_(self), root_(root), dir_((to - from).normalized()) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == self_ || !o->hasContactResponse()) return false;
        // The base test works both ways: the other object's group must be in this callback's mask,
        // and this callback's group in the other's mask. sweep() fills in both before the call.
        if (!ConvexResultCallback::needsCollision(proxy)) return false;
        PhysicsBody* b = bodyOf(o);
        // An object with no record still blocks the controller; only recorded colliders can be
        // recognised as part of its own hierarchy.
        return !b || !b->collider->transform().isChildOf(root_);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        // A local normal is only rotated into the world, since a direction takes no translation.
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Moving straight down onto a floor gives -1 and counts; walking along that floor gives 0
        // and is dropped. Returning here leaves m_closestHitFraction as it was, so a surface
        // further along the path can still become the hit.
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
    // Unlike the sweep, the ray has no direction test of its own: the base class simply keeps the
    // nearest accepted hit.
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
    OverlapCollector(const btCollisionObject* query, std::vector<PhysicsBody*>& found) : found(found), query_(query) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // Replaces Bullet's two-way test, so an object's own mask can't hide it from the query.
        // Triggers are found too, as contact response isn't looked at.
        return (proxy->m_collisionFilterGroup & m_collisionFilterMask) != 0;  // the query has no layer of its own
    }
    // Runs once per contact point, so one body can arrive several times. Comparing with the last
    // entry drops only consecutive repeats; overlapSphere removes the others.
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        if (cp.getDistance() > 0) return 0;
        // Bullet may pass the pair in either order, so the query object is recognised by its
        // address.
        const btCollisionObject* other =
            w0->getCollisionObject() == query_ ? w1->getCollisionObject() : w0->getCollisionObject();
        PhysicsBody* b = bodyOf(other);
        if (b && (found.empty() || found.back() != b)) found.push_back(b);
        return 0;
    }
    std::vector<PhysicsBody*>& found;

private:
    const btCollisionObject* query_;
};

}  // namespace

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 center, float radius, LayerMask mask) {
    std::vector<Collider*> out;
    overlapSphere(center, radius, mask, out);
    return out;
}

// Results are in ascending registration id, whatever order the broadphase yields. out is emptied
// first, so a negative radius or an empty mask leaves it empty.
void PhysicsWorld::overlapSphere(Vec3 center, float radius, LayerMask mask, std::vector<Collider*>& out) {
    ServiceTimer timer(*this);
    Impl& m = *impl_;
    m.prepareQuery();
    out.clear();
    if (radius < 0 || mask.bits == 0) return;
    // A zero radius is raised to a tiny sphere and so acts as a point test.
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject query;
    query.setCollisionShape(&sphere);
    query.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    // Kept between calls, so a query every frame allocates nothing once it has grown.
    thread_local std::vector<PhysicsBody*> found;
    found.clear();
    OverlapCollector cb(&query, found);
    cb.m_collisionFilterGroup = -1;
    cb.m_collisionFilterMask = static_cast<int>(mask.bits);
    m.inLibrary([&] { m.world->contactTest(&query, cb); });
    // Sorting brings repeats together for unique: hits on ids 7, 3, 7 become 3, 7, 7 and then 3,
    // 7.
    std::sort(found.begin(), found.end(), [](const PhysicsBody* a, const PhysicsBody* b) { return a->id < b->id; });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    for (PhysicsBody* b : found) out.push_back(b->collider);
}

// Sweeps the controller's own shape and returns the first blocking hit, or a default SweepHit if
// the body is missing or out of the world. It doesn't call prepareQuery itself, so it tests the
// world as last synced. A fraction of 0.25 on a 2-unit move means 0.5 units were free.
SweepHit PhysicsWorld::sweep(CharacterController& cc, Vec3 fromCenter, Vec3 toCenter) {
    Impl& m = *impl_;
    PhysicsBody* b = cc.body_;
    SweepHit hit;
    if (!b || !b->inWorld) return hit;
    ControllerSweep cb(b->object.get(), cc.transform(), toBt(fromCenter), toBt(toCenter));
    cb.m_collisionFilterGroup = Impl::groupOf(b->config.layer);
    cb.m_collisionFilterMask = m.masks[b->config.layer];
    // Identity rotation at both ends keeps the shape upright, however the transform is turned.
    const btTransform from(btQuaternion::getIdentity(), toBt(fromCenter));
    const btTransform to(btQuaternion::getIdentity(), toBt(toCenter));
    auto* shape = static_cast<const btConvexShape*>(b->shape.get());
    m.inLibrary([&] { m.world->convexSweepTest(shape, from, to, cb, 0); });
    if (!cb.hasHit()) return hit;
    hit.hit = true;
    hit.fraction = cb.m_closestHitFraction;
    hit.normal = fromBt(cb.m_hitNormalWorld.normalized());
    hit.point = fromBt(cb.m_hitPointWorld);
    // A hit on an object without a record still reports hit, but leaves collider at its default.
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
    m.inLibrary([&] { m.world->rayTest(toBt(from), toBt(to), cb); });
    if (!cb.hasHit()) return hit;
    hit.hit = true;
    hit.fraction = cb.m_closestHitFraction;
    hit.normal = fromBt(cb.m_hitNormalWorld.normalized());
    hit.point = fromBt(cb.m_hitPointWorld);
    if (PhysicsBody* other = bodyOf(cb.m_collisionObject)) hit.collider = other->collider;
    return hit;
}

// Without a built body the centre comes from the transform: position (5,0,0), unrotated, with
// centre offset (0,1,0) and scale 2 gives (5,2,0).
Vec3 PhysicsWorld::controllerCenter(CharacterController& cc) {
    Impl& m = *impl_;
    m.prepareQuery();
    PhysicsBody* b = cc.body_;
    if (b && b->object) {
        m.syncPose(*b, true);
        m.updateStaleAabbs();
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
    // Inverse of the fallback in controllerCenter: the scaled, rotated offset is taken off again,
    // so centre (5,2,0) puts the transform back at (5,0,0).
    t.setPosition(center - t.rotation() * scale(cc.center, s));
    if (!b || !b->object) return;
    b->pos = center;
    // Must follow setPosition, which changes the pose; a key taken earlier would make the body
    // look moved at the next comparison.
    b->key = poseKey(t);
    b->object->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    // Bounds are updated at once, so queries made before the next step find the controller in its
    // new place.
    if (b->inWorld) m.inLibrary([&] { m.world->updateSingleAabb(b->object.get()); });
}

}  // namespace platform
