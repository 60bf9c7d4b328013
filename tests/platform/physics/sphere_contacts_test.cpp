/*
 * Checks how spheres meet boxes and capsules, first as triggers and then as solid bodies. The
 * trigger test puts a kinematic sphere just inside, just outside or deep within a shape and reads
 * the enter and stay counts of a probe on the sphere. The other lets dynamic balls move against
 * solid shapes and checks where they end up. Both build a new world for each case and repeat it
 * with the two colliders made in either order, so a result that depends on that order fails.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/physics_rig.h"

using namespace physics_test;

namespace {
constexpr float kR = 0.25f;  // the probing sphere

// A trigger box 2 x 2 x 2 turned 30 degrees about y, or a trigger capsule (radius 0.5, 2 tall)
// that may lie along x, at the origin.
Collider& shape(World& w, bool capsule, bool lying) {
    if (!capsule) {
        auto& box = w.box("shape", {0, 0, 0}, {2, 2, 2}, true);
        box.transform().setRotation(Quat::yaw(30));
        return box;
    }
    auto& c = w.object("shape").addComponent<CapsuleCollider>();
    c.radius = 0.5f;
    c.height = 2;
    c.isTrigger = true;
    // A quarter turn about z lays the capsule's own y axis along x, so its ends reach x = -1 and x
    // = 1 while its side is 0.5 above the origin.
    if (lying) c.transform().setRotation(Quat::axisAngle({0, 0, 1}, 90));
    return c;
}
}  // namespace

TEST(SphereContacts, TriggersTouchAtTheSurfaceOfBoxesAndCapsules) {
    // Side directions of the turned box. Offsets along these, not along the world axes, make the
    // distance to a face exact.
    const Vec3 right = Quat::yaw(30) * Vec3::right(), fwd = Quat::yaw(30) * Vec3::forward();
    const Vec3 diag = Vec3{1, 1, 0} * (1 / std::sqrt(2.0f));
    struct Case { const char* what; bool capsule, lying; Vec3 at; bool touches; };
    // The surface is at 1 for the box and 0.5 for the capsule, so a sphere touches up to kR beyond
    // that. Off the edge, the centre is 0.2 past two faces, less than kR for each alone, but
    // sqrt(0.2² + 0.2²) = 0.283 from the edge itself.
    const Case cases[] = {
        {"box side, just in", false, false, right * (1 + kR - 0.01f), true},
        {"box side, just out", false, false, right * (1 + kR + 0.01f), false},
        {"box top, just in", false, false, {0, 1 + kR - 0.01f, 0}, true},
        {"box top, just out", false, false, {0, 1 + kR + 0.01f, 0}, false},
        {"inside the box", false, false, right * 0.3f + Vec3{0, 0.2f, 0}, true},
        {"off the box's edge", false, false, (right + fwd) * (1 + kR * 0.8f), false},
        {"capsule side, just in", true, false, {0, 0.4f, 0.5f + kR - 0.01f}, true},
        {"capsule side, just out", true, false, {0, 0.4f, 0.5f + kR + 0.01f}, false},
        {"capsule cap, just in", true, false, Vec3{0, 0.5f, 0} + diag * (0.5f + kR - 0.01f), true},
        {"capsule cap, just out", true, false, Vec3{0, 0.5f, 0} + diag * (0.5f + kR + 0.01f), false},
        {"on the capsule's axis", true, false, {0, -0.3f, 0}, true},
        {"lying capsule, over its axis", true, true, {-0.45f, 0.5f + kR - 0.01f, 0}, true},
        {"lying capsule, beyond its end", true, true, {-(1 + kR + 0.01f), 0, 0}, false},
    };
    for (const Case& c : cases)
        for (bool sphereFirst : {true, false}) {
            World w;
            auto makeSphere = [&] {
                auto& s = w.sphere("ball", c.at, kR);
                s.gameObject().addComponent<Rigidbody>().isKinematic = true;
                return &s.gameObject().addComponent<ContactProbe>();
            };
            ContactProbe* probe = sphereFirst ? makeSphere() : nullptr;
            shape(w, c.capsule, c.lying);
            if (!sphereFirst) probe = makeSphere();
            w.start();
            // The first step gives the enter and the second the stay, so a touching pair counts
            // one of each.
            w.steps(2);
            EXPECT_EQ(probe->enters, c.touches ? 1 : 0) << c.what << (sphereFirst ? ", sphere made first" : "");
            EXPECT_EQ(probe->stays, c.touches ? 1 : 0) << c.what << (sphereFirst ? ", sphere made first" : "");
        }
}

TEST(SphereContacts, BallsLandOnBoxesAndCapsulesWhicheverWasMadeFirst) {
    for (bool capsule : {false, true})
        for (bool ballFirst : {true, false})
            for (float startY : {2.0f, -0.1f}) {  // dropped, or started sunk deep into the shape
                World w;
                SphereCollider* ball = nullptr;
                auto makeBall = [&] {
                    // The log's top is 0.5 higher than the ground's, so its start is raised by as
                    // much: -0.1 puts the centre 0.1 below the top of either shape.
                    ball = &w.sphere("ball", {0.05f, capsule ? startY + 0.5f : startY, 0}, 0.3f);
                    ball->gameObject().addComponent<Rigidbody>();
                };
                if (ballFirst) makeBall();
                if (capsule) {  // a log lying along x, top at y = 0.5
                    auto& log = w.object("log").addComponent<CapsuleCollider>();
                    log.radius = 0.5f;
                    log.height = 4;
                    log.transform().setRotation(Quat::axisAngle({0, 0, 1}, 90));
                } else {  // ground, top at y = 0
                    w.box("ground", {0, -0.5f, 0}, {20, 1, 20});
                }
                if (!ballFirst) makeBall();
                w.start();
                w.steps(100);
                const Vec3 p = ball->transform().position();
                const std::string what = std::string(capsule ? "log" : "box") + (ballFirst ? ", ball made first" : "") +
                                         (startY < 0 ? ", started sunk" : "");
                // The log's axis is the x axis, so the root of y² + z² is the centre's distance
                // from it.
                if (capsule)  // resting on the log or rolled off it, never sunk into it
                    EXPECT_GE(std::sqrt(p.y * p.y + p.z * p.z), 0.5f + 0.3f - 0.02f) << what;
                else
                    EXPECT_NEAR(p.y, 0.3f, 0.02f) << what;
                // Distance alone would also accept a ball pushed out underneath the log, at y =
                // -0.8 for example.
                EXPECT_GT(p.y, -0.5f) << what;
            }
}
