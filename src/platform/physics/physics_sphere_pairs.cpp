// Spheres against capsules and boxes in closed form. Bullet's default for these pairs is its
// general convex routine (GJK), which finds the same closest points iteratively: walkers in trigger
// spheres, balls against walkers and balls on box ground make them the commonest pairs of a crowd.
// The shapes are the ones GJK sees: a capsule is its axis grown by its radius, a box its inner box
// grown by its margin. The manifold is kept as the general routine keeps it: made at the first
// test, a point added while the gap is under the manifold's breaking threshold, the points
// refreshed after every test.
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btSphereSphereCollisionAlgorithm.h>
#include <btBulletCollisionCommon.h>

#include <new>

#include "platform/physics/physics_internal.h"

namespace platform {

namespace {

// Where the other shape's surface is closest to a sphere's centre.
struct Closest {
    btVector3 normal;     // unit, from the other shape towards the centre
    btVector3 onSurface;  // on the other shape's surface
    btScalar gap;         // from the other shape's surface to the centre; negative inside
};

Closest closestOnCapsule(const btCapsuleShape& capsule, const btTransform& t, const btVector3& centre) {
    const btVector3 axis = t.getBasis().getColumn(capsule.getUpAxis());
    const btScalar half = capsule.getHalfHeight();
    const btVector3 onAxis = t.getOrigin() + axis * btClamped((centre - t.getOrigin()).dot(axis), -half, half);
    const btVector3 d = centre - onAxis;
    const btScalar len = d.length();
    const btVector3 n = len > SIMD_EPSILON ? d / len : btVector3(1, 0, 0);
    const btScalar r = capsule.getRadius();
    return {n, onAxis + n * r, len - r};
}

Closest closestOnBox(const btBoxShape& box, const btTransform& t, const btVector3& centre) {
    const btVector3 local = t.invXform(centre);
    const btVector3& core = box.getHalfExtentsWithoutMargin();
    const btScalar margin = box.getMargin();
    btVector3 clamped = local;
    for (int i = 0; i < 3; ++i) clamped[i] = btClamped(local[i], -core[i], core[i]);
    const btVector3 d = local - clamped;
    const btScalar len = d.length();
    btVector3 n, on;
    btScalar gap;
    if (len > SIMD_EPSILON) {
        n = d / len;
        on = clamped + n * margin;
        gap = len - margin;
    } else {  // the centre is in the inner box: out through the nearest face
        int face = 0;
        for (int i = 1; i < 3; ++i)
            if (core[i] - btFabs(local[i]) < core[face] - btFabs(local[face])) face = i;
        const btScalar side = local[face] < 0 ? -1 : 1;
        n = btVector3(0, 0, 0);
        n[face] = side;
        on = local;
        on[face] = side * (core[face] + margin);
        gap = -(core[face] - btFabs(local[face])) - margin;
    }
    return {t.getBasis() * n, t(on), gap};
}

template <int OtherShape>
class SphereAlgorithm : public btActivatingCollisionAlgorithm {
public:
    SphereAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                    const btCollisionObjectWrapper* b)
        : btActivatingCollisionAlgorithm(ci, a, b) {}

    ~SphereAlgorithm() override {
        if (manifold_) m_dispatcher->releaseManifold(manifold_);
    }

    void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1, const btDispatcherInfo&,
                          btManifoldResult* out) override {
        if (!manifold_) manifold_ = m_dispatcher->getNewManifold(w0->getCollisionObject(), w1->getCollisionObject());
        out->setPersistentManifold(manifold_);

        const bool sphereFirst = w0->getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
        const btCollisionObjectWrapper* sw = sphereFirst ? w0 : w1;
        const btCollisionObjectWrapper* ow = sphereFirst ? w1 : w0;
        const btScalar radius = static_cast<const btSphereShape*>(sw->getCollisionShape())->getRadius();
        const btVector3 centre = sw->getWorldTransform().getOrigin();
        const Closest c = closest(ow, centre);
        const btScalar gap = c.gap - radius;
        if (gap < manifold_->getContactBreakingThreshold() + out->m_closestPointDistanceThreshold) {
            // The normal lies on the second body and points at the first; so does the point.
            if (sphereFirst)
                out->addContactPoint(c.normal, c.onSurface, gap);
            else
                out->addContactPoint(-c.normal, centre - c.normal * radius, gap);
        }
        out->refreshContactPoints();
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&, btManifoldResult*) override {
        return 1;  // no continuous detection for these pairs
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold_) manifolds.push_back(manifold_);
    }

    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                                                       const btCollisionObjectWrapper* b) override {
            void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SphereAlgorithm));
            return new (mem) SphereAlgorithm(ci, a, b);
        }
    };

private:
    static Closest closest(const btCollisionObjectWrapper* w, const btVector3& centre) {
        if constexpr (OtherShape == CAPSULE_SHAPE_PROXYTYPE)
            return closestOnCapsule(*static_cast<const btCapsuleShape*>(w->getCollisionShape()), w->getWorldTransform(), centre);
        else
            return closestOnBox(*static_cast<const btBoxShape*>(w->getCollisionShape()), w->getWorldTransform(), centre);
    }

    btPersistentManifold* manifold_ = nullptr;
};

// The dispatcher's pool hands out blocks the size of its largest built-in algorithm.
static_assert(sizeof(SphereAlgorithm<CAPSULE_SHAPE_PROXYTYPE>) <= sizeof(btSphereSphereCollisionAlgorithm));
static_assert(sizeof(SphereAlgorithm<BOX_SHAPE_PROXYTYPE>) <= sizeof(btSphereSphereCollisionAlgorithm));

}  // namespace

SpherePairs::SpherePairs(btCollisionDispatcher& dispatcher)
    : capsule(std::make_unique<SphereAlgorithm<CAPSULE_SHAPE_PROXYTYPE>::CreateFunc>()),
      box(std::make_unique<SphereAlgorithm<BOX_SHAPE_PROXYTYPE>::CreateFunc>()) {
    for (auto [other, f] : {std::pair{CAPSULE_SHAPE_PROXYTYPE, capsule.get()}, std::pair{BOX_SHAPE_PROXYTYPE, box.get()}}) {
        dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, other, f);
        dispatcher.registerCollisionCreateFunc(other, SPHERE_SHAPE_PROXYTYPE, f);
    }
}

SpherePairs::~SpherePairs() = default;

}  // namespace platform
