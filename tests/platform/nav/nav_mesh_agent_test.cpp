#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/nav_rig.h"
#include "platform/physics/physics.h"

using namespace nav_test;

namespace {
// Runs frames until the agent stops after having walked, or the limit passes; returns frames run.
int runUntilStopped(NavWorld& w, const NavMeshAgent& a, int limit) {
    bool walked = false;
    for (int i = 1; i <= limit; ++i) {
        w.run(1);
        walked = walked || a.velocity().length() > 1.0f;
        if (walked && a.velocity() == Vec3::zero()) return i;
    }
    return limit;
}
}  // namespace

TEST(NavMeshAgent, ReachesDestinationAndStopsWithinStoppingDistance) {
    for (float stopping : {0.0f, 2.5f, 6.0f}) {
        SCOPED_TRACE(stopping);
        NavWorld w;
        NavMeshAgent& a = w.addAgent("walker", {5, 0, 5});
        a.stoppingDistance = stopping;
        w.load();
        const Vec3 target{30, 0, 30};
        EXPECT_TRUE(a.setDestination(target));
        float topSpeed = 0;
        int frames = 0;
        for (; frames < 900 && !(frames > 10 && a.velocity() == Vec3::zero()); ++frames) {
            w.run(1);
            topSpeed = std::max(topSpeed, a.velocity().length());
        }
        EXPECT_NEAR(topSpeed, a.speed, 0.05f);
        const float d = flatDistance(where(a), target);
        EXPECT_LE(d, std::max(stopping, 0.05f) + 1e-4f);
        EXPECT_GE(d, stopping - 0.1f);  // stops at the edge, not at the target
        // Stays put and silent, with the same destination re-issued every frame.
        const Vec3 stopAt = where(a);
        for (int i = 0; i < 60; ++i) {
            a.setDestination(target);
            w.run(1);
            ASSERT_EQ(a.velocity(), Vec3::zero());
        }
        EXPECT_LT(flatDistance(where(a), stopAt), 1e-4f);
    }
}

TEST(NavMeshAgent, SameDestinationEveryFrameWalksTheSameAsOnce) {
    NavWorld once, every;
    NavMeshAgent& a = once.addAgent("a", {3, 0, 20});
    NavMeshAgent& b = every.addAgent("a", {3, 0, 20});
    once.load();
    every.load();
    const Vec3 target{36, 0, 4};
    a.setDestination(target);
    for (int i = 0; i < 720; ++i) {
        b.setDestination(target);
        once.run(1);
        every.run(1);
        ASSERT_EQ(where(a), where(b)) << "frame " << i;
    }
    EXPECT_LT(flatDistance(where(a), target), 0.1f);
}

TEST(NavMeshAgent, FollowsAMovingDestinationAndStopsWhenItStops) {
    NavWorld w;
    NavMeshAgent& a = w.addAgent("follower", {5, 0, 5});
    a.stoppingDistance = 2.0f;
    w.load();
    Vec3 leader{8, 0, 5};
    for (int i = 0; i < 600; ++i) {  // the leader walks 2 units/s along a bend
        leader = i < 300 ? Vec3{8 + i * 2.0f / 60, 0, 5} : Vec3{18, 0, 5 + (i - 300) * 2.0f / 60};
        a.setDestination(leader);
        w.run(1);
        ASSERT_LT(flatDistance(where(a), leader), 4.0f) << "fell behind at frame " << i;
    }
    runUntilStopped(w, a, 300);
    EXPECT_EQ(a.velocity(), Vec3::zero());
    EXPECT_LE(flatDistance(where(a), leader), 2.0f + 1e-4f);
    EXPECT_GT(flatDistance(where(a), leader), 1.8f);
}

TEST(NavMeshAgent, NeverCrossesWaterToAnotherIsland) {
    NavWorld w;
    NavMeshAgent& south = w.addAgent("south", {10, 0, 10});
    NavMeshAgent& north = w.addAgent("north", {20, 0, 30});
    NavMeshAgent& fromB = w.addAgent("fromB", {80, 0, 20});
    w.load();
    // Goals on the other island, far apart, so that each reachable end is a spot of its own.
    south.setDestination({70, 0, 2});
    north.setDestination({70, 0, 28});
    fromB.setDestination({20, 0, 20});
    for (int i = 0; i < 1200; ++i) {
        w.run(1);
        ASSERT_LE(where(south).x, kIslandAEnd);
        ASSERT_LE(where(north).x, kIslandAEnd);
        ASSERT_GE(where(fromB).x, kIslandBStart);
    }
    // They wait on their own beaches, on the side facing the goal, at rest.
    EXPECT_GT(where(south).x, kIslandAEnd - 1.5f);
    EXPECT_GT(where(north).x, kIslandAEnd - 1.5f);
    EXPECT_LT(where(fromB).x, kIslandBStart + 1.5f);
    for (NavMeshAgent* a : {&south, &north, &fromB}) EXPECT_EQ(a->velocity(), Vec3::zero()) << a->gameObject().id;
}

TEST(NavMeshAgent, EnabledAgainIsPlacedOnTheNearestMeshPoint) {
    struct Case { const char* name; bool toggleObject; };
    for (Case c : {Case{"component", false}, Case{"object", true}}) {
        SCOPED_TRACE(c.name);
        NavWorld w;
        NavMeshAgent& a = w.addAgent("w", {20, 0, 20});
        w.load();
        w.run(2);
        if (c.toggleObject) a.gameObject().setActive(false); else a.setEnabled(false);
        EXPECT_FALSE(a.isOnNavMesh());
        a.transform().setPosition({20, 2.5f, 41.5f});  // above the water, past the north shore
        if (c.toggleObject) a.gameObject().setActive(true); else a.setEnabled(true);
        // Placed at once, before any frame: on the ground, just inside the shore.
        EXPECT_TRUE(a.isOnNavMesh());
        EXPECT_NEAR(where(a).y, 0.0f, 0.05f);
        EXPECT_NEAR(where(a).x, 20.0f, 0.3f);
        EXPECT_LT(where(a).z, kIslandAEnd);
        EXPECT_GT(where(a).z, kIslandAEnd - 1.5f);
        a.setDestination({20, 0, 30});
        runUntilStopped(w, a, 600);
        EXPECT_LT(flatDistance(where(a), {20, 0, 30}), 0.1f);
    }
}

TEST(NavMeshAgent, MovedByCodeIsPlacedWhereItWasPut) {
    NavWorld w;
    NavMeshAgent& a = w.addAgent("w", {5, 0, 5});
    w.load();
    a.setDestination({35, 0, 35});
    w.run(60);
    ASSERT_GT(a.velocity().length(), 1.0f);
    // Within the island: the agent carries on from the new spot, not from where it was.
    a.transform().setPosition({30, 0.5f, 10});
    w.run(1);
    EXPECT_LT(flatDistance(where(a), {30, 0, 10}), 0.2f);
    EXPECT_NEAR(where(a).y, 0.0f, 0.05f);
    // Across the water (the boat): added again on island B, where it walks to a new goal.
    a.transform().setPosition({62, 0, 15});
    w.run(1);
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_GE(where(a).x, kIslandBStart);
    a.setDestination({85, 0, 25});
    runUntilStopped(w, a, 900);
    EXPECT_LT(flatDistance(where(a), {85, 0, 25}), 0.1f);
}

TEST(NavMeshAgent, IsStoppedHaltsAtOnceAndResumes) {
    NavWorld w;
    NavMeshAgent& a = w.addAgent("w", {5, 0, 20});
    w.load();
    const Vec3 target{35, 0, 20};
    a.setDestination(target);
    w.run(90);
    ASSERT_NEAR(a.velocity().length(), a.speed, 0.05f);
    a.isStopped = true;
    const Vec3 at = where(a);
    w.run(1);
    EXPECT_EQ(a.velocity(), Vec3::zero());
    EXPECT_LT(flatDistance(where(a), at), 1e-4f);
    w.run(60);
    EXPECT_LT(flatDistance(where(a), at), 1e-4f);
    a.isStopped = false;
    w.run(30);
    EXPECT_GT(a.velocity().length(), 1.0f);
    runUntilStopped(w, a, 900);
    EXPECT_LT(flatDistance(where(a), target), 0.1f);
}

TEST(NavMeshAgent, NoMeshInReachWarnsOnceAndStandsStill) {
    struct Case { const char* name; bool islands; Vec3 start; };
    for (Case c : {Case{"no surface in the scene", false, {5, 0, 5}}, Case{"in the water", true, {50, 0, 20}}}) {
        SCOPED_TRACE(c.name);
        NavWorld w(c.islands);
        NavMeshAgent& a = w.addAgent("lost", c.start);
        w.load();
        EXPECT_EQ(w.nav().hasMesh(), c.islands);
        EXPECT_FALSE(a.isOnNavMesh());
        EXPECT_FALSE(a.setDestination({20, 0, 20}));
        for (int i = 0; i < 120; ++i) {
            a.setDestination({20, 0, 20});
            w.run(1);
            ASSERT_EQ(a.velocity(), Vec3::zero());
        }
        EXPECT_EQ(where(a), c.start);
        EXPECT_EQ(countLinesWith(w.engine.log(), "Warning: NavMeshAgent 'lost'"), 1);
    }
}

TEST(NavMeshAgent, ReachedByCodeLaterItWalksWithoutAnotherWarning) {
    NavWorld w;
    NavMeshAgent& a = w.addAgent("lost", {50, 0, 20});
    w.load();
    a.setDestination({20, 0, 20});
    w.run(10);
    a.transform().setPosition({38, 0, 20});  // carried to the shore of island A
    w.run(1);
    EXPECT_TRUE(a.isOnNavMesh());
    runUntilStopped(w, a, 600);
    EXPECT_LT(flatDistance(where(a), {20, 0, 20}), 0.1f);
    EXPECT_EQ(countLinesWith(w.engine.log(), "'lost'"), 1);
}

TEST(NavMeshAgent, TurnsTowardsItsMotionAtAngularSpeed) {
    NavWorld w;
    NavMeshAgent& a = w.addAgent("w", {5, 0, 20});
    a.angularSpeed = 120;
    w.load();
    const float most = a.angularSpeed / 60.0f + 1e-3f;
    auto yaw = [&] { return a.transform().eulerAngles().y; };
    auto turnTowards = [&](Vec3 target, float expectedYaw, int frames) {
        a.setDestination(target);
        float prev = yaw();
        for (int i = 0; i < frames; ++i) {
            w.run(1);
            ASSERT_LE(std::fabs(deltaAngle(prev, yaw())), most) << "frame " << i;
            prev = yaw();
        }
        EXPECT_NEAR(deltaAngle(yaw(), expectedYaw), 0.0f, 1.0f);
        EXPECT_NEAR(a.transform().eulerAngles().x, 0.0f, 1e-3f);
        EXPECT_NEAR(a.transform().eulerAngles().z, 0.0f, 1e-3f);
    };
    turnTowards({35, 0, 20}, 90, 120);  // east: a quarter turn from the initial facing (north)
    turnTowards({5, 0, 20}, 270, 150);  // back west: a half turn, still limited per frame
    // Standing still keeps the facing (a turn tween at a slot is not undone).
    runUntilStopped(w, a, 600);
    a.transform().setRotation(Quat::yaw(10));
    w.run(30);
    EXPECT_NEAR(yaw(), 10.0f, 1e-3f);
    EXPECT_LT(flatDistance(where(a), {5, 0, 20}), 0.1f);
    // Turned by code while it walks, it turns back towards its motion from where the code left it.
    a.setDestination({35, 0, 20});
    w.run(90);
    a.transform().setRotation(Quat::yaw(200));
    w.run(1);
    EXPECT_LE(std::fabs(deltaAngle(200, yaw())), most);
    w.run(90);
    EXPECT_NEAR(deltaAngle(yaw(), 90), 0.0f, 1.0f);
}

TEST(NavMeshAgent, SettingsApplyAtTheNextStep) {
    NavWorld w;
    NavMeshAgent& a = w.addAgent("w", {3, 0, 20});
    w.load();
    a.setDestination({38, 0, 20});
    w.run(90);
    EXPECT_NEAR(a.velocity().length(), 3.5f, 0.05f);
    a.speed = 1.5f;
    w.run(30);
    EXPECT_NEAR(a.velocity().length(), 1.5f, 0.05f);
    a.speed = 6.0f;
    a.acceleration = 60.0f;
    w.run(6);
    EXPECT_NEAR(a.velocity().length(), 6.0f, 0.05f);
}

TEST(NavMeshAgent, ResetPathStopsAndWarpPlacesAtOnce) {
    NavWorld w;
    NavMeshAgent& a = w.addAgent("w", {5, 0, 5});
    w.load();
    a.setDestination({35, 0, 35});
    w.run(60);
    a.resetPath();
    EXPECT_FALSE(a.hasPath());
    w.run(1);
    EXPECT_EQ(a.velocity(), Vec3::zero());
    a.warp({70, 3, 10});
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_NEAR(where(a).y, 0.0f, 0.05f);
    EXPECT_LT(flatDistance(where(a), {70, 0, 10}), 0.05f);
}

TEST(NavMeshAgent, ItsColliderFollowsIt) {
    NavWorld w;
    NavMeshAgent& a = w.addAgent("w", {5, 0, 20});
    a.gameObject().addComponent<CapsuleCollider>().center = {0, 1, 0};
    w.load();
    a.setDestination({30, 0, 20});
    runUntilStopped(w, a, 900);
    w.run(1);  // the physics step at the start of a frame picks the last move up
    auto hits = [&](Vec3 at) {
        auto found = physics::overlapSphere(at + Vec3{0, 1, 0}, 0.2f, LayerMask::of({0}));
        return std::count(found.begin(), found.end(), a.gameObject().getComponent<Collider>());
    };
    EXPECT_EQ(hits(where(a)), 1);
    EXPECT_EQ(hits({5, 0, 20}), 0);
}
