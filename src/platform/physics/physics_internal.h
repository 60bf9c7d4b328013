// The physics service's own parts, shared by its .cpp files (physics_world, physics_bodies,
// physics_contacts, physics_queries, physics_sphere_pairs) and by nothing else. Bullet types are
// forward-declared only.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btConstraintSolver;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btQuaternion;
class btRigidBody;
class btTriangleMesh;
class btVector3;
struct btCollisionAlgorithmCreateFunc;
struct btOverlapFilterCallback;

namespace platform {

inline int64_t nowNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

btVector3 toBt(Vec3 v);
Vec3 fromBt(const btVector3& v);
btQuaternion toBt(Quat q);
Quat fromBt(const btQuaternion& q);

inline Vec3 lossyScale(const Transform& t) {
    Vec3 s = t.localScale();
    for (const Transform* p = t.parent(); p; p = p->parent()) s = scale(s, p->localScale());
    return s;
}

// Changes whenever this transform or any ancestor changes its local pose or parent.
inline uint64_t poseKey(const Transform& t) {
    uint64_t k = 1469598103934665603ull;
    for (const Transform* p = &t; p; p = p->parent()) {
        k = (k ^ static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p))) * 1099511628211ull;
        k = (k ^ p->version()) * 1099511628211ull;
    }
    return k;
}

enum class BodyMode { Static, Kinematic, Dynamic };

// What a body was built from; a difference found at a later step rebuilds it.
struct BodyConfig {
    ShapeKind kind = ShapeKind::Box;
    Vec3 size{}, center{}, scale{1, 1, 1};
    size_t meshVertices = 0, meshTriangles = 0;
    const void* meshData = nullptr;  // another mesh of the same size is another shape
    BodyMode mode = BodyMode::Static;
    bool trigger = false;
    int layer = 0;
    float mass = 0, drag = 0, angularDrag = 0;
    bool gravity = false;

    bool sameShape(const BodyConfig& o) const {
        return kind == o.kind && size == o.size && scale == o.scale && meshVertices == o.meshVertices && meshData == o.meshData &&
               meshTriangles == o.meshTriangles;
    }
    bool sameRest(const BodyConfig& o) const {
        return center == o.center && mode == o.mode && trigger == o.trigger && layer == o.layer && mass == o.mass &&
               drag == o.drag && angularDrag == o.angularDrag && gravity == o.gravity;
    }
};

// The world's record of one registered collider.
struct PhysicsBody {
    PhysicsBody();
    ~PhysicsBody();
    PhysicsBody(const PhysicsBody&) = delete;
    PhysicsBody& operator=(const PhysicsBody&) = delete;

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
    // Per contact callback (enter, stay, exit), bit k: the object's component k has no handler of
    // its own. Components are only ever appended and a handler never appears, so bits stay true.
    uint64_t quiet[3] = {0, 0, 0};

    btRigidBody* rigid() const;
    bool dynamic() const { return config.mode == BodyMode::Dynamic && rigid(); }
};

// A touching pair, ordered by registration ids.
struct Contact {
    Contact(uint32_t idA, uint32_t idB, Collider* a, Collider* b)
        : pair(static_cast<uint64_t>(idA) << 32 | idB), a(a), b(b) {}
    uint64_t pair = 0;  // idA << 32 | idB, idA < idB: one compare orders both
    Collider* a = nullptr;
    Collider* b = nullptr;
    uint32_t idA() const { return static_cast<uint32_t>(pair >> 32); }
    uint32_t idB() const { return static_cast<uint32_t>(pair); }
    bool operator<(const Contact& o) const { return pair < o.pair; }
    bool operator==(const Contact& o) const { return pair == o.pair; }
};

// The record behind a Bullet object of the world (its user pointer); null for query objects.
PhysicsBody* bodyOf(const btCollisionObject* o);

// Makes a dispatcher test spheres against capsules and boxes in closed form
// (physics_sphere_pairs.cpp); it must outlive the dispatcher's use of them.
struct SpherePairs {
    explicit SpherePairs(btCollisionDispatcher& dispatcher);
    ~SpherePairs();
    std::unique_ptr<btCollisionAlgorithmCreateFunc> capsule, box;
};

// Most pairs of colliders whose bounds may touch at once; far beyond a crowd's, and about 400 MB
// of Bullet's pair records when reached.
constexpr int kMaxPairs = 250000;

struct PhysicsWorld::Impl {
    explicit Impl(Engine& e);
    ~Impl();

    Engine& engine;
    // Bullet's world and its parts; the world goes first when they are destroyed.
    std::unique_ptr<btDefaultCollisionConfiguration> collisionConfig;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    SpherePairs spherePairs;  // outlives the world's pairs
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btConstraintSolver> solver;
    std::unique_ptr<btOverlapFilterCallback> filter;
    std::unique_ptr<btDiscreteDynamicsWorld> world;

    std::vector<std::unique_ptr<PhysicsBody>> bodies;  // ascending ids
    std::vector<Collider*> pending;                    // enabled, not built yet
    std::vector<btCollisionObject*> staleAabbs;        // moved between steps: broadphase bounds to update
    std::vector<btCollisionObject*> newStatics;        // static bodies built since the last step, awake
    uint32_t nextId = 1;
    int masks[32];                                     // per layer: the layers it meets
    std::vector<std::pair<int, int>> maskSource;       // the matrix the masks were made from
    // Touching pairs of the last step, and this step's work lists.
    std::vector<Contact> triggers, collisions, current, currentCollisions, exited, entered, stayed, struck, sortSpare;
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

    // ---- bodies (physics_bodies.cpp) ----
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
    void updateStaleAabbs();
    void settleStatics();
    void prepareQuery();
    void addToWorld(PhysicsBody& b);
    void removeFromWorld(PhysicsBody& b);
    void dropCarrier(PhysicsBody& b);
    void markObjectDirty(const GameObject& o);
    void writeBack();

    // ---- contacts (physics_contacts.cpp) ----
    void collectContacts();
    void report();
    void deliver(const Contact& c, void (Component::*callback)(Collider&), bool exit);

    // Throws RunLimitError once the pair filter turned a pair away for kMaxPairs.
    void checkPairs() const;
    void fixedStep(float h);
};

}  // namespace platform
