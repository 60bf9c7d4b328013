/*
 * Checks position and rotation tweens by running the engine a counted number of frames and
 * comparing poses, completion counts and handles. A tween is started with tween::move or
 * tween::rotate, optionally given an easing and a completion, and then stepped once per frame of
 * 1/60 s, so 0.3 s are 18 steps. Unlike a sequence, it goes on while its object is inactive, but
 * it ends silently when killed or when its scene is unloaded. World holds the engine and creates
 * objects at a given place.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/tween/tween.h"
#include "support/expect_vec.h"

using namespace platform;
using test_support::expectNear;

namespace {
// Starts a move tween in its first Update, as game components do.
class TweenStarter : public Behaviour {
    PLATFORM_COMPONENT(TweenStarter)
public:
    // Target and duration are read in Start, so they have to be set before the first frame runs.
    Vec3 to;
    float duration = 1;
    int completions = 0;
    int64_t completedInFrame = -1;
    void Start() override {
        // The lambda keeps a bare this, so the component must still exist when the move completes.
        tween::move(transform(), to, duration).onComplete([this] {
            ++completions;
            completedInFrame = gameObject().engine().time().frameCount;
        });
    }
};
PLATFORM_REFLECT(TweenStarter) {}

struct World {
    Engine engine;
    GameObject& object(const char* name, Vec3 at = {}) {
        GameObject& o = engine.scene().createObject(name);
        o.transform().setPosition(at);
        return o;
    }
};
}  // namespace

TEST(Tween, MoveEasesOutQuadByDefaultAndCompletesOnceInItsLastFrame) {
    World w;
    GameObject& o = w.object("hero");
    TweenStarter& m = o.addComponent<TweenStarter>();
    m.to = {10, 0, -4};
    w.engine.runFrames(30);  // the tween started in frame 0 and has taken 30 steps: half time
    // OutQuad is 1 - (1 - t)², which is 0.75 at half time: 10 * 0.75 = 7.5 and -4 * 0.75 = -3.
    expectNear(o.transform().position(), Vec3{7.5f, 0, -3});
    w.engine.runFrames(29);
    EXPECT_EQ(m.completions, 0);
    // After 59 of 60 steps the value is about 9.997, so the strict comparison still tells it from
    // the end.
    EXPECT_LT(o.transform().position().x, 10.0f);
    w.engine.runFrames(1);
    EXPECT_EQ(m.completions, 1);
    EXPECT_EQ(m.completedInFrame, 59);  // the 60th frame
    // Exact equality is meant: the last step must land on the target itself, without rounding left
    // over from the easing.
    EXPECT_EQ(o.transform().position(), (Vec3{10, 0, -4}));
    w.engine.runFrames(30);
    EXPECT_EQ(m.completions, 1);
    EXPECT_EQ(tween::runningOn(o.transform()), 0);
}

TEST(Tween, EasingsAtHalfTime) {
    struct Case { Ease ease; float half; };
    // half is the share of the way covered at t = 0.5. Over a distance of 8 the expected places
    // are 6, 4, 2 and 4.
    for (Case c : {Case{Ease::OutQuad, 0.75f}, Case{Ease::Linear, 0.5f}, Case{Ease::InQuad, 0.25f},
                   Case{Ease::InOutQuad, 0.5f}}) {
        World w;
        GameObject& o = w.object("o");
        Tween t = tween::move(o.transform(), Vec3{0, 0, 8}, 0.5f).setEase(c.ease);
        // 0.5 s are 30 steps, so 15 are half the time.
        w.engine.runFrames(15);
        EXPECT_NEAR(o.transform().position().z, 8 * c.half, 1e-4f) << static_cast<int>(c.ease);
        EXPECT_TRUE(t.isActive());
        w.engine.runFrames(15);
        EXPECT_FALSE(t.isActive());
        EXPECT_EQ(o.transform().position().z, 8.0f);
    }
}

TEST(Tween, MoveToATransformTakesItsWorldPositionAtTheStart) {
    World w;
    GameObject& boat = w.object("boat", {20, 0, 0});
    GameObject& seat = w.object("seat");
    seat.transform().setParent(&boat.transform(), false);
    seat.transform().setLocalPosition({0, 1, 2});
    GameObject& warrior = w.object("warrior");
    tween::move(warrior.transform(), seat.transform(), 0.2f);
    // The seat stood at (20, 0, 0) + (0, 1, 2) when the move began, and that point stays the goal.
    boat.transform().setPosition({50, 0, 0});  // moves after the start are not followed
    w.engine.runFrames(12);
    EXPECT_EQ(warrior.transform().position(), (Vec3{20, 1, 2}));
}

// In the parent's space the move rides along: the parent moving and turning on the way still
// brings the object to the target's place on it.
TEST(Tween, MoveInTheParentsSpaceEndsOnTheTargetAfterTheParentMoved) {
    World w;
    GameObject& boat = w.object("boat", {20, 0, 0});
    GameObject& seat = w.object("seat");
    seat.transform().setParent(&boat.transform(), false);
    seat.transform().setLocalPosition({0, 1, 2});
    GameObject& warrior = w.object("warrior", {18, 0, -3});
    warrior.transform().setParent(&boat.transform(), true);
    // Space::Self interpolates the local position, so the goal is the seat's (0, 1, 2) under the
    // shared parent, wherever the boat goes.
    tween::move(warrior.transform(), seat.transform(), 0.2f, Space::Self);
    w.engine.runFrames(6);
    // Six of the twelve steps are done, so the boat moves and turns halfway through the tween.
    boat.transform().setPosition({50, 0, 0});
    boat.transform().setEulerAngles({0, 90, 0});
    w.engine.runFrames(6);
    expectNear(warrior.transform().position(), seat.transform().position(), 1e-4f);
    expectNear(warrior.transform().localPosition(), Vec3{0, 1, 2}, 1e-4f);
}

TEST(Tween, ZeroDurationCompletesInTheNextTweenPhase) {
    World w;
    GameObject& o = w.object("o", {1, 1, 1});
    int done = 0;
    tween::move(o.transform(), Vec3{5, 5, 5}, 0).onComplete([&] { ++done; });
    tween::rotate(o.transform(), Vec3{0, 90, 0}, -1).onComplete([&] { ++done; });  // negative counts as 0
    // Even with no duration nothing happens inside the starting call: neither the pose nor the
    // completion, so a caller can finish its own work first.
    EXPECT_EQ(done, 0);
    EXPECT_EQ(o.transform().position(), (Vec3{1, 1, 1}));
    w.engine.runFrames(1);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(o.transform().position(), (Vec3{5, 5, 5}));
    EXPECT_NEAR(o.transform().eulerAngles().y, 90, 1e-3);
}

TEST(Tween, RotateInWorldOrLocalSpace) {
    struct Case { Space space; float worldYaw, localYaw; };
    // The parent faces yaw 90; the target angles are (0, 45, 0).
    for (Case c : {Case{Space::World, 45, 315}, Case{Space::Self, 135, 45}}) {
        World w;
        GameObject& boat = w.object("boat");
        boat.transform().setEulerAngles({0, 90, 0});
        GameObject& warrior = w.object("warrior");
        warrior.transform().setParent(&boat.transform());
        tween::rotate(warrior.transform(), Vec3{0, 45, 0}, 0.3f, c.space);
        w.engine.runFrames(18);
        EXPECT_NEAR(warrior.transform().eulerAngles().y, c.worldYaw, 1e-2) << (c.space == Space::World ? "world" : "local");
        EXPECT_NEAR(warrior.transform().localEulerAngles().y, c.localYaw, 1e-2);
    }
}

TEST(Tween, RotationTakesTheShortestWay) {
    World w;
    GameObject& o = w.object("o");
    o.transform().setEulerAngles({0, 350, 0});
    // From 350 to 10 is 20 degrees across zero. Linear easing puts half time at 0; the long way
    // round would put it at 180.
    tween::rotate(o.transform(), Vec3{0, 10, 0}, 1).setEase(Ease::Linear);
    w.engine.runFrames(30);
    float yaw = o.transform().eulerAngles().y;
    // Yaw may read slightly above 0 or just below 360, so the difference is taken around the
    // circle.
    EXPECT_NEAR(deltaAngle(0, yaw), 0, 1e-2) << yaw;  // through 0, not through 180
    w.engine.runFrames(30);
    EXPECT_NEAR(o.transform().eulerAngles().y, 10, 1e-3);
}

TEST(Tween, KeepsRunningOnADeactivatedObject) {
    World w;
    GameObject& o = w.object("warrior");
    int done = 0;
    tween::move(o.transform(), Vec3{3, 0, 0}, 0.5f).onComplete([&] { ++done; });
    w.engine.runFrames(10);
    o.setActive(false);
    // 10 + 20 frames make up the full 0.5 s, so the hidden frames count like the others and the
    // tween ends on time.
    w.engine.runFrames(20);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(o.transform().position(), (Vec3{3, 0, 0}));
}

TEST(Tween, KillStopsWithoutCallingBack) {
    World w;
    GameObject& o = w.object("o");
    int done = 0;
    Tween t = tween::move(o.transform(), Vec3{10, 0, 0}, 1).onComplete([&] { ++done; });
    w.engine.runFrames(30);
    t.kill();
    // The object keeps the place it had reached; kill neither jumps to the target nor goes back to
    // the start.
    Vec3 stopped = o.transform().position();
    w.engine.runFrames(60);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(o.transform().position(), stopped);
    EXPECT_FALSE(t.isActive());
    t.kill();  // a second kill is harmless
    // The slot is reused; the old handle must not reach the new tween.
    Tween next = tween::move(o.transform(), Vec3{0, 0, 0}, 1);
    EXPECT_FALSE(t.isActive());
    EXPECT_TRUE(next.isActive());
}

TEST(Tween, DiesWithItsSceneWithoutCallingBack) {
    World w;
    auto s = w.engine.newScene();
    GameObject& warrior = s->createObject("warrior");
    GameObject& keeper = s->createObject("keeper");
    w.engine.loadSceneNow(std::move(s));
    w.engine.keepAcrossLoads(keeper);
    int sceneDone = 0, keptDone = 0;
    Tween dying = tween::move(warrior.transform(), Vec3{1, 0, 0}, 1).onComplete([&] { ++sceneDone; });
    tween::move(keeper.transform(), Vec3{2, 0, 0}, 1).onComplete([&] { ++keptDone; });
    w.engine.runFrames(10);
    w.engine.loadSceneNow(w.engine.newScene());
    // The warrior no longer exists after the load, so only the handle may be asked; it reports the
    // tween as ended.
    EXPECT_FALSE(dying.isActive());
    // With the 10 frames before the load this makes 70, more than the 60 the keeper's tween needs,
    // so the load did not disturb it.
    w.engine.runFrames(60);
    EXPECT_EQ(sceneDone, 0);
    EXPECT_EQ(keptDone, 1);
    EXPECT_EQ(keeper.transform().position(), (Vec3{2, 0, 0}));
}

TEST(Tween, ATweenStartedByACompletionStepsFromTheNextFrameOnTheNewPose) {
    // The hero's arrival: the move's completion starts a local settle turn, then re-parents the
    // hero under the driver seat. The turn must start from the pose under the new parent.
    World w;
    GameObject& seat = w.object("seat", {5, 0, 0});
    seat.transform().setEulerAngles({0, 90, 0});
    GameObject& hero = w.object("hero");
    hero.transform().setEulerAngles({0, 30, 0});
    int settled = 0;
    tween::move(hero.transform(), seat.transform(), 0.1f).onComplete([&] {
        tween::rotate(hero.transform(), Vec3{0, 0, 0}, 0.3f, Space::Self).onComplete([&] { ++settled; });
        // Re-parenting leaves the hero's world yaw at 30, which is -60 under the seat. Had the
        // turn kept the 30 read before this line as its local start, the first step would show
        // about 117 instead.
        hero.transform().setParent(&seat.transform());
    });
    w.engine.runFrames(6);  // the move ends; the turn has not stepped yet
    EXPECT_EQ(hero.transform().position(), (Vec3{5, 0, 0}));
    EXPECT_NEAR(hero.transform().eulerAngles().y, 30, 1e-3);
    w.engine.runFrames(1);
    float yaw = hero.transform().eulerAngles().y;
    // The first of 18 steps covers 1 - (17/18)², about 0.108, of the 60 degrees, so yaw is near
    // 36.5.
    EXPECT_GT(yaw, 30.5f);  // turning towards the seat's 90 from 30, no jump
    EXPECT_LT(yaw, 50.0f);
    // One step has been taken, and 17 more complete the 18.
    w.engine.runFrames(17);
    EXPECT_EQ(settled, 1);
    EXPECT_NEAR(hero.transform().eulerAngles().y, 90, 1e-3);
    EXPECT_NEAR(angleBetween(hero.transform().localRotation(), Quat::identity()), 0, 1e-2);
}

TEST(Tween, SeveralTweensOnOneObjectAllComplete) {
    // A warrior at his slot starts a fresh turn towards the same yaw every frame.
    World w;
    GameObject& o = w.object("warrior");
    int done = 0;
    for (int i = 0; i < 40; ++i) {
        tween::rotate(o.transform(), Vec3{0, 120, 0}, 0.3f).onComplete([&] { ++done; });
        w.engine.runFrames(1);
    }
    // Each turn takes 18 steps, the first in the frame that follows its start. After 40 frames the
    // first 23 are done and the 17 youngest still run, so a new turn does not replace the older
    // ones.
    EXPECT_EQ(tween::runningOn(o.transform()), 17);
    w.engine.runFrames(18);
    EXPECT_EQ(done, 40);
    EXPECT_NEAR(o.transform().eulerAngles().y, 120, 1e-3);
    // runningOn counts for one transform, while this total for the engine shows that no entry is
    // left behind.
    EXPECT_EQ(w.engine.get<TweenService>()->running(), 0);
}
