// Capsule against sphere in closed form. Bullet's default for the pair is its general convex
// routine (GJK), which finds the same closest points iteratively: walkers in trigger spheres and
// balls against walkers make this the commonest pair of a crowd. The manifold is kept exactly as the
// general routine keeps it: made at the first test, a point added while the gap is under the
// manifold's breaking threshold, the points refreshed after every test.
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btSphereSphereCollisionAlgorithm.h>
#include <btBulletCollisionCommon.h>

#include <new>

#include "platform/physics/physics_internal.h"

namespace platform {

namespace {

class CapsuleSphereAlgorithm : public btActivatingCollisionAlgorithm {
public:
    CapsuleSphereAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                           const btCollisionObjectWrapper* b)
        : btActivatingCollisionAlgorithm(ci, a, b) {}

    ~CapsuleSphereAlgorithm() override {
        if (manifold_) m_dispatcher->releaseManifold(manifold_);
    }

    void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1, const btDispatcherInfo&,
                          btManifoldResult* out) override {
        if (!manifold_) manifold_ = m_dispatcher->getNewManifold(w0->getCollisionObject(), w1->getCollisionObject());
        out->setPersistentManifold(manifold_);

        const bool capsuleFirst = w0->getCollisionShape()->getShapeType() == CAPSULE_SHAPE_PROXYTYPE;
        const btCollisionObjectWrapper* cw = capsuleFirst ? w0 : w1;
        const btCollisionObjectWrapper* sw = capsuleFirst ? w1 : w0;
        const auto* capsule = static_cast<const btCapsuleShape*>(cw->getCollisionShape());
        const auto* sphere = static_cast<const btSphereShape*>(sw->getCollisionShape());
        const btTransform& ct = cw->getWorldTransform();
        const btVector3 centre = sw->getWorldTransform().getOrigin();

        // The closest point of the capsule's axis segment to the sphere's centre.
        const btVector3 axis = ct.getBasis().getColumn(capsule->getUpAxis());
        const btScalar half = capsule->getHalfHeight();
        const btScalar along = btClamped((centre - ct.getOrigin()).dot(axis), -half, half);
        const btVector3 onAxis = ct.getOrigin() + axis * along;

        const btScalar rc = capsule->getRadius(), rs = sphere->getRadius();
        const btVector3 d = centre - onAxis;  // from the capsule towards the sphere
        const btScalar len = d.length();
        const btScalar gap = len - rc - rs;
        if (gap < manifold_->getContactBreakingThreshold() + out->m_closestPointDistanceThreshold) {
            const btVector3 n = len > SIMD_EPSILON ? d / len : btVector3(1, 0, 0);
            // Normal on the second body, pointing at the first; the point lies on the second body.
            if (capsuleFirst)
                out->addContactPoint(-n, centre - n * rs, gap);
            else
                out->addContactPoint(n, onAxis + n * rc, gap);
        }
        out->refreshContactPoints();
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&, btManifoldResult*) override {
        return 1;  // no continuous detection for this pair
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold_) manifolds.push_back(manifold_);
    }

    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                                                       const btCollisionObjectWrapper* b) override {
            void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleSphereAlgorithm));
            return new (mem) CapsuleSphereAlgorithm(ci, a, b);
        }
    };

private:
    btPersistentManifold* manifold_ = nullptr;
};

// The dispatcher's pool hands out blocks the size of its largest built-in algorithm.
static_assert(sizeof(CapsuleSphereAlgorithm) <= sizeof(btSphereSphereCollisionAlgorithm));

}  // namespace

std::unique_ptr<btCollisionAlgorithmCreateFunc> registerCapsuleSphere(btCollisionDispatcher& dispatcher) {
    auto f = std::make_unique<CapsuleSphereAlgorithm::CreateFunc>();
    dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, f.get());
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, f.get());
    return f;
}

}  // namespace platform
