// Steering the boat: the hero's stick mapping without his fall, and the height pin at
// GroundOffset after every steering frame, over a real character controller.
#include <gtest/gtest.h>

#include <cmath>

#include "game/boat/BoatMove.h"
#include "platform/core/engine.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/ui/widgets.h"
#include "support/scene_rig.h"
#include "support/stick.h"

using namespace platform;
using test_support::horizontal;
using test_support::stickInput;

namespace {

constexpr float kDt = 1.0f / 60.0f;


// Open water with an optional ramp ahead of the boat, a joystick and the boat (character
// controller and BoatMove, speed 8).
json boatScene(Vec3 start, bool ramp) {
    using namespace test_support::scene;
    json objects = json::array();
    if (ramp)  // rises towards +x from about x = 3, tilted 25 degrees
        objects.push_back(object("ramp", {component("BoxCollider", {{"size", {10, 2, 20}}})}).name("Ramp").at({8, -1, 0}).euler({0, 0, 25}));
    objects.push_back(object("joystick", {component("Joystick")}).name("Joystick"));
    objects.push_back(object("boat", {component("CharacterController"),
                                      component("BoatMove", {{"Joystick", ref("joystick")}, {"speed", 8}, {"rotationSmooth", 0.1f}})})
                          .name("Boat").tag("Boat").at(start));
    return sceneDoc(std::move(objects));
}

struct BoatRig : SceneRig {
    GameObject* boat = &obj("boat");
    BoatMove* move = &get<BoatMove>("boat");

    explicit BoatRig(Vec3 start, bool ramp = false) : SceneRig(boatScene(start, ramp)) {}

    void run(int frames, float h, float v) {
        for (int i = 0; i < frames; ++i) engine.frame(stickInput(h, v));
    }
    Vec3 position() const { return boat->transform().position(); }
    float yaw() const { return boat->transform().eulerAngles().y; }
};

}  // namespace

TEST(BoatMove, SteersWithTheHerosStickMapping) {
    const float r = 0.70710678f;
    struct Case { const char* name; float h, v; float yaw; Vec3 sail; };
    const Case cases[] = {
        {"right", 1, 0, 45, {r, 0, r}},
        {"left", -1, 0, 225, {-r, 0, -r}},
        {"slightly down", 0, -0.01f, 135, {r, 0, -r}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoatRig rig({0, 0.15f, 0});
        Vec3 before = rig.position();
        rig.run(60, c.h, c.v);
        Vec3 moved = horizontal(rig.position() - before);
        EXPECT_NEAR(moved.x, c.sail.x * 8, 0.02f);
        EXPECT_NEAR(moved.z, c.sail.z * 8, 0.02f);
        EXPECT_NEAR(deltaAngle(c.yaw, rig.yaw()), 0.0f, 0.01f);
        EXPECT_NEAR(rig.move->direction.length(), 1.0f, 1e-5f);
    }
}

TEST(BoatMove, CentredStickNeitherTurnsNorMoves) {
    BoatRig rig({2, 0.15f, 3});
    rig.boat->transform().setRotation(Quat::yaw(30));
    rig.run(30, 0, 0);
    EXPECT_EQ(rig.move->direction, Vec3::zero());
    EXPECT_LT(horizontal(rig.position() - Vec3{2, 0, 3}).length(), 1e-4f);
    EXPECT_NEAR(deltaAngle(30, rig.yaw()), 0.0f, 1e-3f);
}

// Whatever the move did to the height (a start in the air, a ramp that lifts the hull, a
// centred stick), the boat floats at GroundOffset after every frame.
TEST(BoatMove, HeldAtGroundOffsetAfterEveryFrame) {
    BoatRig rig({0, 3, 0}, /*ramp=*/true);
    rig.move->GroundOffset = 0.4f;
    for (int i = 0; i < 120; ++i) {
        // Heading 45: the boat sails along +x, up the ramp.
        bool sailing = i < 90;
        rig.run(1, sailing ? 0.70710678f : 0, sailing ? -0.70710678f : 0);
        ASSERT_FLOAT_EQ(rig.position().y, 0.4f) << "frame " << i;
    }
    EXPECT_NEAR(deltaAngle(90, rig.yaw()), 0.0f, 0.01f);
    EXPECT_LT(rig.position().x, 8 * 1.5f - 0.5f) << "the ramp held the boat back";
}

TEST(BoatMove, DisabledStaysPutAndKeepsItsDirection) {
    BoatRig rig({0, 0.15f, 0});
    rig.run(10, 0, 1);
    rig.move->setEnabled(false);
    rig.boat->transform().setPosition({1, 2, 1});
    rig.run(30, 1, 0);
    EXPECT_EQ(rig.position(), (Vec3{1, 2, 1})) << "no move and no height pin while disabled";
    EXPECT_NEAR(rig.move->direction.x, -1.0f, 1e-6f);
    EXPECT_NEAR(rig.move->direction.z, 0.0f, 1e-6f);
}
