/*
 * Checks when a particle effect starts, runs on and stops, frame by frame and as its object is
 * shown, hidden or moved in the hierarchy. The tests share a scene with one active and one
 * inactive effect; loading it starts the active one, so tests that time an effect call play()
 * again to begin from zero.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/fx/particle_system.h"

using namespace platform;

namespace {
// The scene is moved into the engine by the load; the two raw pointers stay usable because they
// point at components, not at the scene handle.
struct EffectScene {
    Engine engine;
    ParticleSystem* shown;   // on an active object
    ParticleSystem* hidden;  // on an object that starts inactive
    EffectScene() {
        auto scene = engine.newScene();
        shown = &scene->createObject("shown").addComponent<ParticleSystem>();
        GameObject& h = scene->createObject("hidden");
        // Deactivated before the component is added, so the effect is never on an active object
        // before a test shows it.
        h.setActive(false);
        hidden = &h.addComponent<ParticleSystem>();
        engine.loadSceneNow(std::move(scene));
    }
};
}  // namespace

TEST(ParticleSystem, NonLoopingEffectStopsByItselfAfterItsDuration) {
    struct Case {
        float dt;
        int frames;  // frames after play() in which it stops
    };
    // The frame count is the duration over the step: 0.5 s is 30 frames of 1/60 s, 25 of 0.02 s or
    // 5 of 0.1 s.
    for (Case c : {Case{1.0f / 60.0f, 30}, Case{0.02f, 25}, Case{0.1f, 5}}) {
        SCOPED_TRACE(c.dt);
        EffectScene s;
        ParticleSystem& p = *s.shown;
        p.duration = 0.5f;
        s.engine.runFrames(3, c.dt);
        // The load has already started the effect, so this restart is what keeps the three frames
        // above out of the count.
        p.play();
        s.engine.runFrames(c.frames - 1, c.dt);
        EXPECT_TRUE(p.isPlaying());
        EXPECT_NEAR(p.time(), (c.frames - 1) * c.dt, 1e-4);
        s.engine.runFrames(1, c.dt);
        EXPECT_FALSE(p.isPlaying());
        EXPECT_EQ(p.time(), 0.0f);
    }
}

TEST(ParticleSystem, PlayRestartsStopEndsAndLoopingKeepsGoing) {
    EffectScene s;
    ParticleSystem& p = *s.shown;
    p.duration = 0.5f;
    p.play();
    s.engine.runFrames(20);
    p.play();  // from the start again: another full 0.5 s
    s.engine.runFrames(29);
    // This is 49 frames after the first play() but only 29 after the second, so it holds only if
    // the second one reset the clock.
    EXPECT_TRUE(p.isPlaying());
    p.stop();
    EXPECT_FALSE(p.isPlaying());

    p.looping = true;
    p.play();
    s.engine.runFrames(600);
    EXPECT_TRUE(p.isPlaying());
    p.stop();
    s.engine.runFrames(1);
    EXPECT_FALSE(p.isPlaying());
}

TEST(ParticleSystem, PlayOnAwakeFollowsActivationAndHiddenEffectsCannotPlay) {
    EffectScene s;
    EXPECT_TRUE(s.shown->isPlaying());  // active at load, playOnAwake by default
    EXPECT_FALSE(s.hidden->isPlaying());
    s.hidden->play();
    EXPECT_FALSE(s.hidden->isPlaying());

    GameObject& h = s.hidden->gameObject();
    h.setActive(true);
    EXPECT_TRUE(s.hidden->isPlaying());
    h.setActive(false);  // hiding stops it
    EXPECT_FALSE(s.hidden->isPlaying());

    s.hidden->playOnAwake = false;
    h.setActive(true);
    EXPECT_FALSE(s.hidden->isPlaying());

    // A child effect stops with its parent; detached first, it plays on (a death effect left behind).
    GameObject& parent = s.shown->gameObject();
    s.hidden->gameObject().transform().setParent(&parent.transform());
    s.hidden->looping = true;
    s.hidden->play();
    // Must come before the parent is hidden; still attached, the child would be stopped along with
    // it.
    s.hidden->gameObject().transform().setParent(nullptr);
    parent.setActive(false);
    EXPECT_FALSE(s.shown->isPlaying());
    EXPECT_TRUE(s.hidden->isPlaying());
    EXPECT_EQ(writeFields(*s.hidden)["isPlaying"], true);
}
