#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "support/expect_vec.h"

#include <vector>

using namespace platform;
using test_support::expectNear;

TEST(Transform, ReparentingKeepsWorldPose) {
    Engine engine;
    Scene& s = engine.scene();
    GameObject& parent = s.createObject("parent");
    GameObject& child = s.createObject("child");
    parent.transform().setPosition({10, 2, -3});
    parent.transform().setEulerAngles({0, 90, 0});
    parent.transform().setLocalScale({2, 2, 2});
    child.transform().setPosition({1, 1, 1});
    child.transform().setEulerAngles({0, 30, 0});

    child.transform().setParent(&parent.transform());
    expectNear(child.transform().position(), {1, 1, 1});
    EXPECT_NEAR(child.transform().eulerAngles().y, 30, 1e-3);
    // Moving the parent carries the child along.
    parent.transform().setPosition({11, 2, -3});
    expectNear(child.transform().position(), {2, 1, 1});
    // Detaching keeps the world pose too.
    child.transform().setParent(nullptr);
    expectNear(child.transform().position(), {2, 1, 1});
    EXPECT_NEAR(child.transform().eulerAngles().y, 30, 1e-3);
    // Without worldPositionStays the local pose is kept instead.
    child.transform().setParent(&parent.transform(), false);
    expectNear(child.transform().localPosition(), {2, 1, 1});
    ASSERT_EQ(parent.transform().childCount(), 1);
    EXPECT_EQ(parent.transform().child(0), &child.transform());
}

TEST(Transform, RotateInOwnFrameAndLookAtLevel) {
    Engine engine;
    GameObject& o = engine.scene().createObject("o");
    o.transform().setEulerAngles({90, 0, 0});  // tilted
    Vec3 upBefore = o.transform().up();
    o.transform().rotate({0, 45, 0}, Space::Self);
    expectNear(o.transform().up(), upBefore);  // spinning about its own up axis keeps that axis

    GameObject& p = engine.scene().createObject("p");
    p.transform().setPosition({0, 5, 0});
    p.transform().lookAtLevel({3, 100, 3});
    EXPECT_NEAR(p.transform().eulerAngles().y, 45, 1e-3);
    EXPECT_NEAR(p.transform().eulerAngles().x, 0, 1e-3);
    p.transform().lookAtLevel({0, -4, 0});  // straight below: no turn
    EXPECT_NEAR(p.transform().eulerAngles().y, 45, 1e-3);
}

TEST(Transform, AParentThatWouldCloseALoopIsRefusedAndLogged) {
    Engine engine;
    Scene& s = engine.scene();
    GameObject& a = s.createObject("a", "a");
    GameObject& b = s.createObject("b", "b");
    GameObject& c = s.createObject("c", "c");
    ASSERT_TRUE(b.transform().setParent(&a.transform()));
    ASSERT_TRUE(c.transform().setParent(&b.transform()));
    EXPECT_FALSE(a.transform().setParent(&c.transform()));
    EXPECT_FALSE(a.transform().setParent(&a.transform()));
    EXPECT_EQ(a.transform().parent(), nullptr);
    EXPECT_EQ(a.transform().childCount(), 1);
    EXPECT_EQ(c.transform().childCount(), 0);
    EXPECT_EQ(engine.log().count("Error: 'a' cannot take 'c' as its parent: it would become its own ancestor"), 1);
    EXPECT_TRUE(engine.log().contains("Error: 'a' cannot take 'a' as its parent: it would become its own ancestor"));
    // A move within the tree that closes no loop still goes.
    EXPECT_TRUE(c.transform().setParent(&a.transform()));
    EXPECT_EQ(a.transform().childCount(), 2);
}

// Activity and world poses of a long chain, kept right through moves and switches.
TEST(Transform, DeepChainsKeepActivityAndPoses) {
    Engine engine;
    Scene& s = engine.scene();
    const int n = 20000;
    std::vector<GameObject*> chain;
    for (int i = 0; i < n; ++i) {
        GameObject& o = s.createObject("o");
        o.transform().setLocalPosition({1, 0, 0});
        if (i) o.transform().setParent(&chain.back()->transform(), false);
        chain.push_back(&o);
    }
    GameObject& leaf = *chain.back();
    expectNear(leaf.transform().position(), {float(n), 0, 0});
    chain[0]->transform().setLocalEulerAngles({0, 90, 0});  // the root's children turn from +x to -z
    expectNear(leaf.transform().position(), {1, 0, -float(n - 1)}, 1e-2f);

    chain[n / 2]->setActive(false);
    EXPECT_FALSE(leaf.activeInHierarchy());
    EXPECT_TRUE(chain[n / 2 - 1]->activeInHierarchy());
    chain[n - 2]->setActive(false);
    chain[n / 2]->setActive(true);
    EXPECT_FALSE(leaf.activeInHierarchy());  // still under the second switch
    EXPECT_TRUE(chain[n - 3]->activeInHierarchy());
    // Moved out from under it, the leaf is active again; moved under an inactive root, not.
    leaf.transform().setParent(nullptr);
    EXPECT_TRUE(leaf.activeInHierarchy());
    GameObject& off = s.createObject("off");
    off.setActive(false);
    chain[1]->transform().setParent(&off.transform());
    EXPECT_FALSE(chain[n - 3]->activeInHierarchy());
    EXPECT_TRUE(chain[0]->activeInHierarchy());
}
