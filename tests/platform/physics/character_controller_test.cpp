#include <gtest/gtest.h>

#include "support/physics_rig.h"

using namespace physics_test;

namespace {
// Capsule of the tests: radius 0.4, height 1.8, so its centre rests 0.9 + skin above the ground.
constexpr float kR = 0.4f, kHalf = 0.9f, kSkin = 0.08f;

// A hero over flat ground whose top is at y = 0 (ground box 40 x 1 x 40).
struct Walk : World {
    CharacterController* cc = nullptr;
    ControllerDriver* driver = nullptr;
    explicit Walk(Vec3 start = {0, kHalf + kSkin, 0}) {
        box("ground", {0, -0.5f, 0}, {40, 1, 40});
        cc = &hero("hero", start, kR, 2 * kHalf);
        driver = &cc->gameObject().addComponent<ControllerDriver>();
        driver->fall = 5;  // the hero's push to the ground
    }
    Vec3 pos() const { return cc->transform().position(); }
};
}  // namespace

TEST(CharacterController, FallsOntoGroundAndThroughAHole) {
    struct Case { float x; bool overHole; };
    for (Case c : {Case{-3, false}, Case{0, true}, Case{3, false}}) {
        World w;
        // Two ground slabs with a 2-unit gap at x in [-1, 1].
        w.box("left", {-6, -0.5f, 0}, {10, 1, 10});
        w.box("right", {6, -0.5f, 0}, {10, 1, 10});
        auto& cc = w.hero("hero", {c.x, 3, 0}, kR, 2 * kHalf);
        cc.gameObject().addComponent<ControllerDriver>().fall = 5;
        w.start();
        w.frames(120);
        const float y = cc.transform().position().y;
        if (c.overHole) {
            EXPECT_LT(y, -2.0f) << "x=" << c.x;
            EXPECT_FALSE(cc.isGrounded());
        } else {
            EXPECT_NEAR(y, kHalf + kSkin, 0.01f) << "x=" << c.x;
            EXPECT_TRUE(cc.isGrounded());
        }
    }
}

TEST(CharacterController, WallStopsItAndADiagonalPushSlidesAlong) {
    Walk w;
    w.box("wall", {5, 2, 0}, {1, 4, 20});  // face at x = 4.5
    w.start();
    w.driver->velocity = {6, 0, 0};
    w.frames(120);
    EXPECT_NEAR(w.pos().x, 4.5f - kR - kSkin, 0.01f);
    EXPECT_NEAR(w.pos().y, kHalf + kSkin, 0.01f);
    EXPECT_TRUE(w.driver->lastHit);
    EXPECT_TRUE(w.cc->isGrounded());

    // Pushing diagonally into the wall keeps x and slides the full z component.
    const float z0 = w.pos().z;
    w.driver->velocity = {3, 0, 3};
    w.frames(60);
    EXPECT_NEAR(w.pos().x, 4.5f - kR - kSkin, 0.01f);
    EXPECT_NEAR(w.pos().z - z0, 3.0f, 0.06f);
}

TEST(CharacterController, BigDisplacementsDoNotTunnel) {
    Walk w;
    w.box("wall", {5, 2, 0}, {1, 4, 20});
    w.start();
    w.frames(1);
    EXPECT_TRUE(w.cc->move({20, 0, 0}));
    EXPECT_NEAR(w.pos().x, 4.5f - kR - kSkin, 0.01f);
    // A fall of 50 units in one move stops on the ground too.
    w.cc->transform().setPosition({0, 30, 0});
    EXPECT_TRUE(w.cc->move({0, -50, 0}));
    EXPECT_NEAR(w.pos().y, kHalf + kSkin, 0.01f);
    EXPECT_TRUE(w.cc->isGrounded());
}

TEST(CharacterController, ClimbsStepsUpToStepOffsetAndSlopesUpToSlopeLimit) {
    // Low steps are topped by the rounded foot; steps above the foot's reach by lifting and settling.
    struct Case { const char* what; float stepHeight, rampDegrees, radius, stepOffset; bool climbs; };
    const Case cases[] = {
        {"low step", 0.2f, 0, kR, 0.3f, true},
        {"step just above stepOffset", 0.35f, 0, kR, 0.3f, false},
        {"high step", 0.5f, 0, kR, 0.3f, false},
        {"step above the foot, lifted", 0.35f, 0, 0.2f, 0.4f, true},
        {"same step, lower stepOffset", 0.35f, 0, 0.2f, 0.3f, false},
        {"gentle ramp", 0, 30, kR, 0.3f, true},
        {"steep ramp", 0, 60, kR, 0.3f, false},
    };
    for (const Case& c : cases) {
        Walk w({0, kHalf + kSkin, 0});
        w.cc->radius = c.radius;
        w.cc->stepOffset = c.stepOffset;
        if (c.stepHeight > 0) {
            w.box("step", {5, c.stepHeight / 2, 0}, {4, c.stepHeight, 10});  // near face at x = 3
        } else {
            // A long ramp rising along +x from x = 2, as a rotated thin box.
            auto& ramp = w.box("ramp", {0, 0, 0}, {20, 0.2f, 10});
            const float a = c.rampDegrees * kDeg2Rad;
            ramp.transform().setRotation(Quat::euler(0, 0, c.rampDegrees));
            ramp.transform().setPosition({2 + 10 * std::cos(a) + 0.1f * std::sin(a), 10 * std::sin(a) - 0.1f * std::cos(a), 0});
        }
        w.start();
        w.driver->velocity = {4, 0, 0};
        w.frames(90);
        if (!c.climbs) {
            EXPECT_LT(w.pos().x, c.stepHeight > 0 ? 3 - c.radius + 0.01f : 2.5f) << c.what;
            EXPECT_NEAR(w.pos().y, kHalf + kSkin, 0.01f) << c.what;
        } else if (c.stepHeight > 0) {
            EXPECT_GT(w.pos().x, 4.5f) << c.what;
            EXPECT_NEAR(w.pos().y, c.stepHeight + kHalf + kSkin, 0.01f) << c.what;
        } else {
            EXPECT_GT(w.pos().x, 4.5f) << c.what;
            EXPECT_GT(w.pos().y, kHalf + 1.0f) << c.what;
        }
        EXPECT_TRUE(w.cc->isGrounded()) << c.what;
    }
}

TEST(CharacterController, PassesTriggersIgnoredLayersAndItsOwnChildren) {
    Walk w;
    w.scene().layers = {"Default", "Player", "Army"};
    w.scene().ignoredLayerPairs = {{1, 2}};
    w.cc->gameObject().layer = 1;
    w.box("zone", {3, 1, 0}, {1, 2, 4}, true);
    w.box("warrior", {6, 1, 0}, {1, 2, 4}, false, 2);
    // A solid box carried by the hero (a shield): it moves with him and never blocks him.
    auto& shield = w.object("shield", {0.5f, kHalf + kSkin, 0});
    shield.addComponent<BoxCollider>().size = {0.2f, 1, 1};
    shield.transform().setParent(&w.cc->transform());
    auto& probe = w.cc->gameObject().addComponent<ContactProbe>();
    w.box("wall", {10, 2, 0}, {1, 4, 20});  // on Default: this one blocks
    w.start();
    w.driver->velocity = {6, 0, 0};
    w.frames(120);
    EXPECT_NEAR(w.pos().x, 9.5f - kR - kSkin, 0.01f);
    EXPECT_EQ(probe.count("Enter zone"), 1);  // walked through it, and it reported
    EXPECT_EQ(probe.count("Exit zone"), 1);
    EXPECT_EQ(probe.count("Enter warrior"), 0);
}

TEST(CharacterController, FollowsItsTransformWhenMovedByCode) {
    Walk w;
    w.box("wall", {5, 2, 0}, {1, 4, 20});
    w.start();
    w.frames(2);
    // A scripted move puts the hero beyond the wall; the next move starts from there.
    w.cc->transform().setPosition({8, kHalf + kSkin, 0});
    w.driver->velocity = {-6, 0, 0};
    w.frames(60);
    EXPECT_NEAR(w.pos().x, 5.5f + kR + kSkin, 0.01f);
}

TEST(CharacterController, DisabledControllerDoesNotMove) {
    Walk w;
    w.start();
    w.frames(5);
    const Vec3 before = w.pos();
    w.cc->setEnabled(false);
    EXPECT_FALSE(w.cc->move({5, 0, 0}));
    EXPECT_EQ(w.pos(), before);
}
