#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "support/expect_vec.h"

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
