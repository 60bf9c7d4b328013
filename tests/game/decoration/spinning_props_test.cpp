// Spinning props turn about their own axes at a rate that does not depend on the frame rate.
#include <gtest/gtest.h>

#include <string>

#include "game/decoration/Rotator.h"
#include "game/decoration/WheelController.h"
#include "platform/core/engine.h"
#include "support/scene_fixture.h"

using platform::Quat;
using platform::Vec3;

namespace {
// Builds a scene holding a single object with the id "prop", which the tests look up later. Both
// arguments are pasted in unquoted, so `euler` must be a JSON array and `component` a complete
// JSON object.
std::string propScene(const std::string& euler, const std::string& component) {
    return R"([{"id": "prop", "transform": {"euler": )" + euler + R"(}, "components": [)" + component + "]}]";
}

// Loads the prop, runs `seconds` of frames at `fps`, returns its world rotation.
Quat spin(const std::string& euler, const std::string& component, int fps, float seconds) {
    // A fresh engine for each call keeps one case's rotation out of the next. The result is
    // returned by value because the prop goes away with the engine.
    platform::Engine engine;
    loadJson(engine, propScene(euler, component));
    // Adding 0.5 rounds to the nearest frame, so a product just under a whole number doesn't lose
    // one: 0.25 s at 60 fps gives 15.5, cut to 15 frames.
    engine.runFrames(static_cast<int>(seconds * fps + 0.5f), 1.0f / static_cast<float>(fps));
    return engine.scene().findById("prop")->transform().rotation();
}

// Compares the angle between the rotations, since different Euler triples can describe the same
// one; they are printed only on failure. The tolerance absorbs rounding gathered over as many as
// 240 steps.
void expectSameRotation(const Quat& actual, const Quat& expected) {
    EXPECT_LT(platform::angleBetween(actual, expected), 0.05f)
        << "euler (" << actual.toEuler().x << ", " << actual.toEuler().y << ", " << actual.toEuler().z << ")";
}
}  // namespace

TEST(Rotator, TurnsAboutItsUpAxisAtAnyFrameRate) {
    struct Case {
        float speed;
        int fps;
        float seconds;
        float expectedYaw;
    };
    // The expected yaw is speed times seconds, brought into 0 to 360: -90 for 1 s gives 270, 45
    // for 4 s gives 180. The first three rows differ only in frame rate.
    const Case cases[] = {
        {90, 60, 1, 90},   {90, 30, 1, 90},  {90, 144, 1, 90},
        {-90, 60, 1, 270}, {0, 60, 2, 0},    {45, 60, 4, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speed) + " at " + std::to_string(c.fps) + " fps");
        Quat q = spin("[0, 0, 0]", R"({"type": "Rotator", "fields": {"speed": )" + std::to_string(c.speed) + "}}",
                      c.fps, c.seconds);
        expectSameRotation(q, Quat::yaw(c.expectedYaw));
    }
}

TEST(Rotator, PositiveSpeedTurnsForwardTowardsPlusX) {
    // Yaw θ faces (sin θ, 0, cos θ): a quarter second at 360 deg/s brings +z to +x.
    Quat q = spin("[0, 0, 0]", R"({"type": "Rotator", "fields": {"speed": 360}})", 60, 0.25f);
    // Turning a real vector pins down the direction without relying on `Quat::yaw`, which supplies
    // the expected values elsewhere.
    Vec3 f = q * Vec3::forward();
    EXPECT_NEAR(f.x, 1, 1e-3);
    EXPECT_NEAR(f.z, 0, 1e-3);
}

TEST(Rotator, TiltedPropSpinsAboutItsOwnTiltedAxis) {
    // Must match the Euler string passed to `spin` below.
    const Quat tilt = Quat::euler(30, 0, 20);
    Quat q = spin("[30, 0, 20]", R"({"type": "Rotator", "fields": {"speed": 90}})", 60, 1);
    // The right-hand factor applies first, so the yaw happens in the prop's own frame before the
    // tilt. The last check uses the reverse order, a turn about the world's up axis.
    expectSameRotation(q, tilt * Quat::yaw(90));
    Vec3 up = q * Vec3::up(), tiltedUp = tilt * Vec3::up();
    EXPECT_LT(platform::distance(up, tiltedUp), 1e-3f) << "the spin axis moved";
    EXPECT_GT(platform::angleBetween(q, Quat::yaw(90) * tilt), 1.0f) << "turned about the world axis";
}

TEST(WheelController, TurnsAboutTheWeightedOwnAxisWhileSwitchedOn) {
    struct Case {
        const char* name;
        const char* euler;
        const char* fields;
        int fps;
        Quat expected;
    };
    const Quat tilt = Quat::euler(0, 40, 25);
    // Each case runs for one second, so the expected angle is direction weight times speed: 2 on z
    // at 45 gives 90. The cases that must not turn start tilted, so a reset to identity would show
    // up too.
    const Case cases[] = {
        {"own x", "[0, 0, 0]", R"("rotateDirection": [1, 0, 0], "rotateSpeed": 90, "isRotating": true)", 60,
         Quat::axisAngle(Vec3::right(), 90)},
        {"own x at 30 fps", "[0, 0, 0]", R"("rotateDirection": [1, 0, 0], "rotateSpeed": 90, "isRotating": true)", 30,
         Quat::axisAngle(Vec3::right(), 90)},
        {"weight 2 on z", "[0, 0, 0]", R"("rotateDirection": [0, 0, 2], "rotateSpeed": 45, "isRotating": true)", 60,
         Quat::axisAngle(Vec3::forward(), 90)},
        {"negative rate", "[0, 0, 0]", R"("rotateDirection": [0, 1, 0], "rotateSpeed": -60, "isRotating": true)", 60,
         Quat::yaw(-60)},
        {"tilted wheel on own z", "[0, 40, 25]", R"("rotateDirection": [0, 0, 1], "rotateSpeed": 90, "isRotating": true)",
         60, tilt * Quat::axisAngle(Vec3::forward(), 90)},
        {"switched off keeps its rotation", "[0, 40, 25]",
         R"("rotateDirection": [1, 1, 1], "rotateSpeed": 90, "isRotating": false)", 60, tilt},
        {"zero direction", "[0, 40, 25]", R"("rotateDirection": [0, 0, 0], "rotateSpeed": 90, "isRotating": true)", 60, tilt},
        {"zero rate", "[0, 40, 25]", R"("rotateDirection": [1, 0, 0], "rotateSpeed": 0, "isRotating": true)", 60, tilt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The `std::string` wrapper is needed because two C strings can't be joined with `+`.
        Quat q = spin(c.euler, std::string(R"({"type": "WheelController", "fields": {)") + c.fields + "}}", c.fps, 1);
        expectSameRotation(q, c.expected);
    }
}

TEST(WheelController, SwitchingOffStopsItWhereItIs) {
    platform::Engine engine;
    loadJson(engine, propScene("[0, 0, 0]",
                               R"({"type": "WheelController", "fields": {"rotateDirection": [0, 1, 0], "rotateSpeed": 90,
                                   "isRotating": true}})"));
    engine.runFrames(30);
    platform::GameObject* prop = engine.scene().findById("prop");
    prop->getComponent<WheelController>()->isRotating = false;
    engine.runFrames(60);
    // 30 frames at 90 degrees per second make 45. Had the switch been ignored, the 60 further
    // frames would have brought it to 135.
    expectSameRotation(prop->transform().rotation(), Quat::yaw(45));
}
