// The hero's walk: stick mapping, turning, the downward push and the readout, through the real
// loop over a real character controller.
#include <gtest/gtest.h>

#include <cmath>
#include <locale>
#include <string>

#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/ui/widgets.h"
#include "support/scene_rig.h"
#include "support/stick.h"
#include "game/player/controlPlayerAnimation.h"
#include "game/player/movePlayer.h"
#include "game/progress/GameManager.h"

using namespace platform;
using test_support::horizontal;
using test_support::stickInput;

namespace {

constexpr float kDt = 1.0f / 60.0f;


// Signed shortest difference, for comparing yaws read back in [0, 360).
float yawError(float actual, float expected) { return deltaAngle(expected, actual); }

// Flat ground (top at y = 0, optionally with a hole around x = 10), a joystick, a game manager
// with its report1 label, and the hero with a character controller, movePlayer,
// controlPlayerAnimation and an animator.
json heroScene(float rotationSmooth, Vec3 start, bool hole) {
    using namespace test_support::scene;
    auto ground = [](const char* id, Vec3 centre, Vec3 size) -> json {
        return object(id, {component("BoxCollider", {{"size", {size.x, size.y, size.z}}})})
            .name("Ground").tag("Ground").at(centre);
    };
    json objects = json::array();
    if (hole) {  // a 4-unit gap from x = 8 to x = 12
        objects.push_back(ground("groundA", {-11, -0.5f, 0}, {38, 1, 40}));
        objects.push_back(ground("groundB", {31, -0.5f, 0}, {38, 1, 40}));
    } else {
        objects.push_back(ground("ground", {0, -0.5f, 0}, {80, 1, 80}));
    }
    objects.push_back(object("joystick", {component("Joystick")}).name("Joystick"));
    objects.push_back(object("report1", {component("Text")}).name("report1"));
    objects.push_back(object("gm", {component("GameManager", {{"report1", ref("report1")}})}).name("GameManager"));
    objects.push_back(object("hero", {component("CharacterController"), component("Animator"),
                                      component("movePlayer", {{"Joystick", ref("joystick")},
                                                               {"speed", 6},
                                                               {"rotationSmooth", rotationSmooth},
                                                               {"isMove", true}}),
                                      component("controlPlayerAnimation", {{"Animation", ref("hero", "Animator")}})})
                          .name("Player").tag("Player").at(start));
    return sceneDoc(std::move(objects));
}

struct HeroRig : SceneRig {
    GameObject* hero = &obj("hero");
    movePlayer* move = &get<movePlayer>("hero");
    Animator* anim = &get<Animator>("hero");
    Text* report = &get<Text>("report1");

    explicit HeroRig(float rotationSmooth = 0, Vec3 start = {0, 1.1f, 0}, bool hole = false)
        : SceneRig(heroScene(rotationSmooth, start, hole)) {}

    void run(int frames, float h, float v) {
        for (int i = 0; i < frames; ++i) engine.frame(stickInput(h, v));
    }
    Vec3 position() const { return hero->transform().position(); }
    float yaw() const { return hero->transform().eulerAngles().y; }
};

}  // namespace

// The four rows of the stick table, and deflections of any size: full speed along the
// isometric heading, facing heading + 45 once the turn has settled.
TEST(movePlayer, StickMapsToIsometricWalk) {
    const float r = 0.70710678f;
    struct Case { const char* name; float h, v; Vec3 direction; float yaw; Vec3 walk; };
    const Case cases[] = {
        {"right", 1, 0, {0, 0, 1}, 45, {r, 0, r}},
        {"up", 0, 1, {-1, 0, 0}, 315, {-r, 0, r}},
        {"left", -1, 0, {0, 0, -1}, 225, {-r, 0, -r}},
        {"down", 0, -1, {1, 0, 0}, 135, {r, 0, -r}},
        {"slightly right", 0.001f, 0, {0, 0, 1}, 45, {r, 0, r}},
        {"half up", 0, 0.5f, {-1, 0, 0}, 315, {-r, 0, r}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeroRig rig(0.1f);
        rig.run(5, 0, 0);  // settle on the ground
        Vec3 before = rig.position();
        rig.run(60, c.h, c.v);
        Vec3 moved = horizontal(rig.position() - before);
        EXPECT_NEAR(rig.move->direction.x, c.direction.x, 1e-5f);
        EXPECT_EQ(rig.move->direction.y, 0.0f);
        EXPECT_NEAR(rig.move->direction.z, c.direction.z, 1e-5f);
        EXPECT_NEAR(yawError(rig.yaw(), c.yaw), 0.0f, 0.01f);
        // One second at speed 6, whatever the deflection.
        EXPECT_NEAR(moved.x, c.walk.x * 6, 0.02f);
        EXPECT_NEAR(moved.z, c.walk.z * 6, 0.02f);
        EXPECT_FLOAT_EQ(rig.anim->getFloat("speed"), 1.0f);
        // A pure yaw: no pitch, no roll.
        Vec3 e = rig.hero->transform().eulerAngles();
        EXPECT_NEAR(yawError(e.x, 0), 0.0f, 1e-3f);
        EXPECT_NEAR(yawError(e.z, 0), 0.0f, 1e-3f);
    }
}

TEST(movePlayer, CentredOrTinyStickNeitherTurnsNorWalks) {
    for (float h : {0.0f, 0.000005f}) {
        SCOPED_TRACE(h);
        HeroRig rig(0.1f);
        rig.hero->transform().setRotation(Quat::yaw(100));
        rig.run(5, 0, 0);
        Vec3 before = rig.position();
        rig.run(30, h, 0);
        EXPECT_EQ(rig.move->direction, Vec3::zero());
        EXPECT_LT(horizontal(rig.position() - before).length(), 1e-3f);
        EXPECT_NEAR(yawError(rig.yaw(), 100), 0.0f, 1e-3f);
        EXPECT_FLOAT_EQ(rig.anim->getFloat("speed"), 0.0f);
    }
}

// Right after the stick changes, the walk follows the new heading at once while the body is
// still turning towards it.
TEST(movePlayer, WalksAlongNewHeadingWhileBodyStillTurns) {
    HeroRig rig(0.5f);
    rig.run(120, 1, 0);  // facing 45 after two seconds of right stick
    ASSERT_NEAR(yawError(rig.yaw(), 45), 0.0f, 0.5f);
    Vec3 before = rig.position();
    rig.run(3, 0, 1);  // up: heading -90, target yaw -45
    Vec3 step = horizontal(rig.position() - before);
    EXPECT_NEAR(step.x, -0.70710678f * 6 * 3 * kDt, 1e-3f);
    EXPECT_NEAR(step.z, 0.70710678f * 6 * 3 * kDt, 1e-3f);
    float left = std::fabs(yawError(rig.yaw(), 315));
    EXPECT_GT(left, 60.0f) << "the body turns over about the smoothing time, not at once";
    EXPECT_LT(left, 90.0f) << "but it has started turning, the short way";
    rig.run(120, 0, 1);
    EXPECT_NEAR(yawError(rig.yaw(), 315), 0.0f, 0.5f);
}

// The yaw difference is wrapped before smoothing: every turn goes the shorter way round.
TEST(movePlayer, TurnNeverTakesTheLongWay) {
    // heading 190 from a hero facing 45: target 235 is 190 ahead, so he turns 170 back.
    const float c190 = std::cos(190 * kDeg2Rad), s190 = std::sin(190 * kDeg2Rad);
    // A reversal is exactly 180 either way round; which way is left to rounding.
    struct Case { const char* name; float h0, v0, h1, v1; float total; bool eitherWay; };
    const Case cases[] = {
        {"up to down", 0, 1, 0, -1, 180, true},
        {"right to left", 1, 0, -1, 0, 180, true},
        {"right to heading 190", 1, 0, c190, -s190, -170, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeroRig rig(0.2f);
        rig.run(90, c.h0, c.v0);
        float total = 0, last = rig.yaw(), sign = 0;
        for (int i = 0; i < 120; ++i) {
            rig.run(1, c.h1, c.v1);
            float step = deltaAngle(last, rig.yaw());
            if (sign == 0 && step != 0) sign = step > 0 ? 1.0f : -1.0f;
            EXPECT_GE(step * sign, 0.0f) << "turns one way only, frame " << i;
            total += step;
            last = rig.yaw();
        }
        if (c.eitherWay)
            EXPECT_NEAR(std::fabs(total), c.total, 0.05f);
        else
            EXPECT_NEAR(total, c.total, 0.05f);
    }
}

TEST(movePlayer, ZeroSmoothingTurnsInOneFrame) {
    HeroRig rig(0);
    rig.run(1, -1, 0);
    EXPECT_NEAR(yawError(rig.yaw(), 225), 0.0f, 0.01f);
}

// isMove false: the stick is ignored but the fall still runs. Disabled: nothing runs and the
// direction stays frozen, while the animation keeps following it.
TEST(movePlayer, IsMoveFalseStandsAndDisabledFreezes) {
    struct Case { const char* name; bool isMove, enabled; Vec3 direction; float fall; float animSpeed; };
    const Case cases[] = {
        {"isMove false", false, true, Vec3::zero(), 5.0f * 0.5f, 0.0f},
        {"disabled", true, false, {0, 0, 1}, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeroRig rig(0, {0, 20, 0});
        rig.run(1, 1, 0);  // one walking frame: direction (0, 0, 1), facing 45
        rig.move->isMove = c.isMove;
        rig.move->setEnabled(c.enabled);
        Vec3 before = rig.position();
        rig.run(30, 0, 1);  // stick up, half a second
        Vec3 moved = rig.position() - before;
        EXPECT_NEAR(rig.move->direction.x, c.direction.x, 1e-6f);
        EXPECT_NEAR(rig.move->direction.z, c.direction.z, 1e-6f);
        EXPECT_LT(horizontal(moved).length(), 1e-4f);
        EXPECT_NEAR(-moved.y, c.fall, 1e-3f);
        EXPECT_NEAR(yawError(rig.yaw(), 45), 0.0f, 0.01f);
        EXPECT_FLOAT_EQ(rig.anim->getFloat("speed"), c.animSpeed);
    }
}

// The push of 5 units per second holds the hero on the ground and drops him into a hole.
TEST(movePlayer, FallsIntoAHoleButStandsOnGround) {
    HeroRig rig(0, {0, 1.1f, 0}, /*hole=*/true);
    rig.run(30, 0, 0);
    float standing = rig.position().y;
    EXPECT_GT(standing, 0.9f);
    EXPECT_LT(standing, 1.2f);
    EXPECT_NEAR(rig.position().x, 0.0f, 1e-4f);

    HeroRig over(0, {10, 1.1f, 0}, /*hole=*/true);
    over.run(60, 0, 0);  // one second: five units down, nothing below
    EXPECT_NEAR(over.position().y, 1.1f - 5.0f, 0.05f);
}

// The readout: one decimal, a point whatever the locale, no sign on a zero.
TEST(movePlayer, ReportShowsDirectionWithOneDecimal) {
    struct CommaDecimal : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    struct Case { float h, v; const char* text; };
    const Case cases[] = {
        {0, -1, "(1.0, 0.0, 0.0)"},
        {1, 0, "(0.0, 0.0, 1.0)"},
        {0, 0, "(0.0, 0.0, 0.0)"},
        {1, 1, "(-0.7, 0.0, 0.7)"},
        {-0.3f, 0.04f, "(-0.1, 0.0, -1.0)"},
    };
    for (const Case& c : cases) {
        HeroRig rig;
        rig.run(1, c.h, c.v);
        EXPECT_EQ(rig.report->text, c.text) << c.h << ", " << c.v;
    }
    std::locale::global(previous);
}

// Buttons, animation events and delayed calls reach operations by name.
TEST(MovementOperations, ReachableByName) {
    struct Case { const char* type; const char* operation; };
    for (Case c : {Case{"movePlayer", "MovePlayer"}, Case{"controlPlayerAnimation", "characterAnimation"},
                   Case{"BoatMove", "MovePlayer"}, Case{"aMemberMove", "moveAgent"}}) {
        const TypeInfo* t = findType(c.type);
        ASSERT_NE(t, nullptr) << c.type;
        EXPECT_NE(t->operation(c.operation), nullptr) << c.type << "." << c.operation;
    }
}
