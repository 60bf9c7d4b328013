#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/physics_rig.h"
#include "platform/physics/physics.h"

using namespace physics_test;

TEST(PhysicsWorld, RunsFixedStepsFromTheAccumulatedFrameTime) {
    struct Case { float dt; int frames; int64_t steps; };
    for (Case c : {Case{1.0f / 60, 60, 50}, Case{1.0f / 30, 30, 50}, Case{0.1f, 10, 50}, Case{0.01f, 7, 3}}) {
        World w;
        w.start();
        w.frames(c.frames, c.dt);
        EXPECT_EQ(w.physics().stepCount(), c.steps) << c.dt;
    }
    // A stall runs at most maxStepsPerFrame steps and drops the rest of its time.
    World w;
    w.start();
    w.frames(1, 3.0f);
    EXPECT_EQ(w.physics().stepCount(), w.physics().maxStepsPerFrame);
    w.frames(1, 0.019f);
    EXPECT_EQ(w.physics().stepCount(), w.physics().maxStepsPerFrame);
}

TEST(PhysicsWorld, BodiesFollowParentsScaleAndCenter) {
    World w;
    auto& parent = w.object("parent", {0, 0, 0});
    auto& child = w.object("child", {2, 0, 0});
    child.transform().setParent(&parent.transform());
    auto& zone = child.addComponent<SphereCollider>();
    zone.radius = 0.5f;
    zone.isTrigger = true;
    w.start();
    w.frames(2);
    const LayerMask all = LayerMask::of({0});
    auto at = [&](Vec3 p, float r) { return physics::overlapSphere(p, r, all).size() == 1; };
    EXPECT_TRUE(at({2, 0, 0}, 0.1f));
    parent.transform().setPosition({0, 0, 10});
    w.frames(1);
    EXPECT_TRUE(at({2, 0, 10}, 0.1f));
    EXPECT_FALSE(at({2, 0, 0}, 0.1f));
    parent.transform().setLocalScale({3, 3, 3});  // the child now sits at x = 6 with radius 1.5
    w.frames(1);
    EXPECT_TRUE(at({6, 0, 10}, 0.1f));
    EXPECT_TRUE(at({6, 1.55f, 10}, 0.1f));
    EXPECT_FALSE(at({6, 1.7f, 10}, 0.1f));
    zone.center = {0, 1, 0};  // local units: 3 world units up
    w.frames(1);
    EXPECT_TRUE(at({6, 3, 10}, 0.1f));
    EXPECT_FALSE(at({6, 0, 10}, 0.1f));
}

TEST(PhysicsWorld, SceneUnloadDropsItsBodiesAndContacts) {
    World w;
    auto& zone = w.box("zone", {0, 0, 0}, {2, 2, 2}, true);
    auto& probe = zone.gameObject().addComponent<ContactProbe>();
    auto& ball = w.sphere("ball", {0, 0, 0}, 0.3f);
    ball.gameObject().addComponent<Rigidbody>().isKinematic = true;
    w.start();
    w.steps(3);
    EXPECT_EQ(w.physics().bodyCount(), 2);
    EXPECT_EQ(probe.enters, 1);

    auto next = w.engine.newScene();
    auto& solo = next->createObject("solo");
    solo.addComponent<SphereCollider>();
    w.engine.loadSceneNow(std::move(next));
    w.steps(3);
    EXPECT_EQ(w.physics().bodyCount(), 1);
    EXPECT_EQ(physics::overlapSphere({0, 0, 0}, 1, LayerMask::of({0})).size(), 1u);
}

TEST(PhysicsWorld, MeshWithBadIndicesIsLeftOutWithAnError) {
    World w;
    auto& ground = w.groundMesh("ground", 0, 10);
    ground.triangles = {0, 1, 7};
    auto& ball = w.sphere("ball", {0, 1, 0}, 0.3f);
    ball.gameObject().addComponent<Rigidbody>();
    w.start();
    w.steps(50);
    EXPECT_EQ(w.engine.log().count("Error: physics: MeshCollider on 'ground' has triangle indices that do not fit "
                                   "its vertices; it is left out of the world"),
              1);
    EXPECT_EQ(w.physics().bodyCount(), 1);
    EXPECT_LT(ball.transform().position().y, -1.0f) << "nothing to land on";
    // Fixed data is picked up: the mesh is rebuilt when its triangles change.
    ground.triangles = {0, 2, 1, 0, 3, 2};
    ball.transform().setPosition({0, 1, 0});
    ball.attachedRigidbody()->setVelocity({});
    w.steps(100);
    EXPECT_EQ(w.physics().bodyCount(), 2);
    EXPECT_NEAR(ball.transform().position().y, 0.3f, 0.03f);
}

TEST(PhysicsWorld, CountsTimeInsideBullet) {
    World w;
    w.groundMesh("ground", 0, 10);
    w.sphere("ball", {0, 1, 0}, 0.3f).gameObject().addComponent<Rigidbody>();
    w.start();
    w.frames(30);
    PhysicsWorld& p = w.physics();
    EXPECT_GT(p.libraryMicros(), 0.0);
    EXPECT_GE(p.serviceMicros(), p.libraryMicros());
    p.resetStatistics();
    EXPECT_EQ(p.libraryMicros(), 0.0);
    EXPECT_EQ(p.stepCount(), 0);
}

// Bullet keeps a manifold for every touching pair: 800 balls at one place would make 319,600 of
// them (about 450 MB, and 100,000 balls exhaust the machine). Past the pair bound the world takes
// no more pairs and the frame stops the run with one line, whether the pile was there at load or
// code moved the balls together later.
TEST(PhysicsWorld, BodiesPiledAtOnePlaceStopTheRunWithOneLine) {
    for (bool later : {false, true}) {
        SCOPED_TRACE(later ? "moved together" : "placed together");
        World w;
        std::vector<SphereCollider*> balls;
        for (int i = 0; i < 800; ++i) {
            const Vec3 at = later ? Vec3{static_cast<float>(i % 40) * 3, 0, static_cast<float>(i / 40) * 3} : Vec3{};
            balls.push_back(&w.sphere("ball" + std::to_string(i), at, 0.5f));
            balls.back()->gameObject().addComponent<Rigidbody>().useGravity = false;
        }
        w.start();
        if (later) {
            w.steps(2);
            EXPECT_EQ(w.physics().bodyCount(), 800);
            for (SphereCollider* b : balls) b->transform().setPosition({0, 0, 0});
        }
        try {
            w.steps(2);
            ADD_FAILURE() << "the run went on";
        } catch (const RunLimitError& e) {
            const std::string m = e.what();
            EXPECT_EQ(m.rfind("physics: more than 250000 pairs of colliders touch at once (", 0), 0u) << m;
            EXPECT_EQ(m.find('\n'), std::string::npos);
        }
        if (!later) {
            EXPECT_LT(w.physics().bodyCount(), 800);  // the pile stops being built at the bound
        }
    }
}
