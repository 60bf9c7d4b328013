/*
 * Loads Animator controllers from JSON and checks them at two levels: malformed text has to be
 * refused with a precise error, and the game's own controllers have to offer the parameters,
 * states, transitions and events it relies on. The malformed cases write files into a temporary
 * asset folder and load them through a test bed. The rest build an engine with one object, set
 * parameters or call play, run frames, and then read the states back. Events raised along the way
 * land in a probe on the same object, whose counts are compared at the end of a swing.
 */
#include <gtest/gtest.h>

#include <map>

#include "support/anim_rig.h"
#include "platform/core/engine.h"
#include "platform/core/type_builder.h"

using namespace platform;
using anim_test::AssetDir;
using anim_test::Bed;

namespace {

// Receives the events the game's controllers raise, counting them by name.
class ControllerEventProbe : public Behaviour {
    PLATFORM_COMPONENT(ControllerEventProbe)
public:
    // A name gets an entry only when its event first arrives, so comparing the whole map with an
    // expected one also proves that no other probed event fired. The enemy case, for example,
    // lists no "vibrate", and a single stray one would fail it.
    std::map<std::string, int> count;
    void HPReducer() { ++count["HPReducer"]; }
    void reduceHP() { ++count["reduceHP"]; }
    void hitBlood() { ++count["hitBlood"]; }
    void vibrate() { ++count["vibrate"]; }
};
// The strings are the operation names that controller events refer to. An event is delivered by
// this name, so each must match the text in the JSON exactly.
PLATFORM_REFLECT(ControllerEventProbe) {
    t.operation("HPReducer", &ControllerEventProbe::HPReducer);
    t.operation("reduceHP", &ControllerEventProbe::reduceHP);
    t.operation("hitBlood", &ControllerEventProbe::hitBlood);
    t.operation("vibrate", &ControllerEventProbe::vibrate);
}

std::vector<std::string> errorsOf(const Log& log) {
    std::vector<std::string> out;
    // Searching backwards from position 0 can match only at the start of the line, so a line that
    // merely mentions "Error: " further on is not collected.
    for (auto& line : log.lines())
        if (line.rfind("Error: ", 0) == 0) out.push_back(line);
    return out;
}

// A game controller from the source tree's assets, on an object with the event probe.
struct GameRig {
    Engine engine;
    // The pointers do not own anything: the objects belong to the scene, which is handed to the
    // engine at the end of the constructor. They are good for as long as the rig lives.
    GameObject* object;
    Animator* animator;
    ControllerEventProbe* probe;
    explicit GameRig(const std::string& controller) {
        auto scene = engine.newScene();
        object = &scene->createObject(controller);
        animator = &object->addComponent<Animator>();
        // The controller name has to be set before the scene is loaded, because loading starts the
        // Animator. Tests can then read the default state without running a frame, as the camera
        // test does.
        animator->controller = controller;
        probe = &object->addComponent<ControllerEventProbe>();
        engine.loadSceneNow(std::move(scene));
    }
};

}  // namespace

TEST(AnimatorController, BrokenFilesLogOneErrorNamingFileAndPlace) {
    const char* valid = R"({"parameters": [{"name": "speed", "type": "float"}],
        "layers": [{"name": "Base", "defaultState": "Idle", "states": [{"name": "Idle", "length": 1}]}]})";
    struct Case {
        const char* text;
        // A fragment of the log line, not all of it. Where it holds a path such as
        // layers[0].states[0], the indices count from 0.
        const char* expected;
    };
    // Each text is expected to yield one error even if it has several faults. The last four also
    // have an empty "layers", which is an error by itself in the second case, yet they expect the
    // parameter message, so parameters are checked before layers. The limits are real ones:
    // 4294967296 is 2^32, and 1e39 exceeds the largest float, about 3.4e38.
    const Case cases[] = {
        {R"({"layers": [)", "line 1"},
        {R"({"layers": []})", "layers: a controller needs at least one layer"},
        {R"({"layers": [{"name": "Base", "states": [{"name": "Idle", "length": 1}]}]})", "layers[0]: missing 'defaultState'"},
        {R"({"layers": [{"name": "B", "defaultState": "Idle", "states": [{"name": "Idle", "lenght": 1}]}]})",
         "layers[0].states[0]: unknown key 'lenght'"},
        {R"({"layers": [{"name": "B", "defaultState": "Idle", "states": [{"name": "Idle", "length": 0}]}]})",
         "layers[0].states[0].length: must be above 0 seconds"},
        {R"({"layers": [{"name": "B", "defaultState": "Idle", "states": [{"name": "Idle", "length": 1,
             "events": [{"time": 1.5, "operation": "hit"}]}]}]})",
         "layers[0].states[0].events[0].time: must lie within the state's length"},
        {R"({"layers": [{"name": "B", "defaultState": "Idle", "states": [{"name": "Idle", "length": 1}],
             "transitions": [{"from": "Idle", "to": "Rn", "exitTime": 1}]}]})",
         "layers[0].transitions[0].to: unknown state 'Rn'"},
        {R"({"parameters": [{"name": "speed", "type": "float"}],
             "layers": [{"name": "B", "defaultState": "Idle", "states": [{"name": "Idle", "length": 1}],
             "transitions": [{"from": "*", "to": "Idle", "conditions": [{"parameter": "speed", "mode": "equals", "threshold": 1}]}]}]})",
         "'equals' does not apply to the float 'speed'"},
        {R"({"layers": [{"name": "B", "defaultState": "Idle", "states": [{"name": "Idle", "length": 1}],
             "transitions": [{"from": "Idle", "to": "Idle", "conditions": [{"parameter": "attack", "mode": "if"}]}]}]})",
         "conditions[0].parameter: unknown parameter 'attack'"},
        {R"({"layers": [{"name": "B", "defaultState": "Idle", "states": [{"name": "Idle", "length": 1}],
             "transitions": [{"from": "Idle", "to": "Idle"}]}]})",
         "transitions[0]: needs conditions, an exit time, or both"},
        {R"({"parameters": [{"name": "n", "type": "int", "default": 1.5}], "layers": []})",
         "parameters[0].default: expected a whole number"},
        {R"({"parameters": [{"name": "attack", "type": "trigger", "default": true}], "layers": []})",
         "a trigger has no default"},
        {R"({"parameters": [{"name": "n", "type": "int", "default": 4294967296}], "layers": []})",
         "parameters[0].default: 4294967296 is beyond the 32-bit range"},
        {R"({"parameters": [{"name": "s", "type": "float", "default": 1e39}], "layers": []})",
         "parameters[0].default: the number 1e+39 is beyond the range of a float"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new folder, bed and engine for each case keep the log separate, so the count of one
        // error below belongs to this text alone.
        AssetDir assets;
        assets.write("good", valid);
        assets.write("broken", c.text);
        Bed bed(assets, "broken");
        // The second Animator must join the pending scene before go() so that both controllers
        // load in the same pass.
        auto& good = bed.pending->createObject("good").addComponent<Animator>();
        good.controller = "good";
        bed.go();
        auto errors = errorsOf(bed.engine.log());
        // This has to be an ASSERT, because the following checks index errors[0].
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("animators/broken.json"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
        EXPECT_FALSE(bed.animator->hasController());
        EXPECT_EQ(good.currentState(), "Idle");  // one broken file spoils nothing else
    }
}

// The controllers the game ships: the names it drives exist with the right kinds, and nothing is logged.
TEST(AnimatorController, GameControllersDeclareWhatTheGameDrives) {
    struct Case {
        const char* controller;
        std::vector<std::string> floats, bools, ints, triggers, states;
    };
    const std::vector<std::string> fighter = {"Unarmed Idle", "Standing Melee Attack Downward", "Falling Back Death",
                                              "FadeOut"};
    // The first list is taken by value, so the shared fighter list stays unchanged and each caller
    // gets its own extended copy.
    auto with = [](std::vector<std::string> v, std::vector<std::string> more) {
        v.insert(v.end(), more.begin(), more.end());
        return v;
    };
    const Case cases[] = {
        {"hero", {"speed"}, {}, {}, {"attack"}, with(fighter, {"Run"})},
        {"warrior", {"speed"}, {"isAttacking"}, {}, {"attack"}, with(fighter, {"Run"})},
        {"enemy", {}, {}, {}, {"attack"}, fighter},
        {"garrison", {"speed"}, {"isreached"}, {"hangout"}, {}, {"Unarmed Idle", "Run", "Hangout 1", "Hangout 2"}},
        {"camera", {}, {}, {}, {}, {"Player", "Boat"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.controller);
        GameRig rig(c.controller);
        Animator& a = *rig.animator;
        ASSERT_TRUE(a.hasController());
        // Writing back the value just read changes nothing, but an unknown name or a wrong kind
        // logs a warning. The empty-log check at the end of the loop body turns that warning into
        // a failure.
        for (auto& n : c.floats) a.setFloat(n, a.getFloat(n));
        for (auto& n : c.bools) a.setBool(n, a.getBool(n));
        for (auto& n : c.ints) a.setInteger(n, a.getInteger(n));
        for (auto& n : c.triggers) a.resetTrigger(n);
        for (auto& s : c.states) {
            // Without a layer argument, play searches the layers for the state and switches at
            // once, so no frame is needed. The state may sit on either layer, hence the check of
            // both.
            a.play(s);
            EXPECT_TRUE(a.isInState(s, 0) || a.isInState(s, 1)) << s;
        }
        // Comparing the lines instead of their number makes a failure print the offending
        // messages.
        EXPECT_EQ(rig.engine.log().lines(), std::vector<std::string>{});
    }
}

TEST(AnimatorController, FightersSwingOnTheTriggerAndLandTheirEventsOnce) {
    struct Case {
        const char* controller;
        std::map<std::string, int> events;
    };
    const Case cases[] = {
        {"hero", {{"HPReducer", 1}, {"hitBlood", 1}, {"vibrate", 1}}},
        {"warrior", {{"reduceHP", 1}, {"hitBlood", 1}, {"vibrate", 1}}},
        {"enemy", {{"reduceHP", 1}, {"hitBlood", 1}}},
    };
    const std::string swing = "Standing Melee Attack Downward";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.controller);
        GameRig rig(c.controller);
        Animator& a = *rig.animator;
        a.setTrigger("attack");
        rig.engine.runFrames(1);
        EXPECT_TRUE(a.isInState(swing));
        EXPECT_FALSE(a.getTrigger("attack"));
        // Starts at 1 because the frame that entered the swing has already run. The cap of 600
        // frames, 10 seconds at 60 per second, stops the loop if the swing never ends, and the
        // state check after it then fails.
        int frames = 1;
        while (a.isInState(swing) && frames < 600) {
            rig.engine.runFrames(1);
            ++frames;
        }
        EXPECT_EQ(a.currentState(), "Unarmed Idle");
        EXPECT_GT(frames, 30);  // a swing the game's timers can wait for, not a blink
        EXPECT_LT(frames, 72);  // and shorter than the default 1.2 s between blows
        EXPECT_EQ(rig.probe->count, c.events);

        // The death fall and the fade are asked for one after the other; both hold.
        a.play("Falling Back Death");
        // FadeOut is on the second layer, so it does not replace the death fall on the first.
        // states() gives one name per layer in order, and 300 frames are 5 seconds in which
        // neither may move on.
        a.play("FadeOut");
        rig.engine.runFrames(300);
        EXPECT_EQ(a.states(), (std::vector<std::string>{"Falling Back Death", "FadeOut"}));
    }
}

TEST(AnimatorController, HeroAndWarriorRunOnSpeed) {
    for (const char* name : {"hero", "warrior"}) {
        SCOPED_TRACE(name);
        GameRig rig(name);
        Animator& a = *rig.animator;
        a.setFloat("speed", 1.0f);
        rig.engine.runFrames(1);
        EXPECT_EQ(a.currentState(), "Run");
        a.setTrigger("attack");
        rig.engine.runFrames(1);
        EXPECT_EQ(a.currentState(), "Standing Melee Attack Downward");
        // Speed is cleared during the swing so that the fighter settles in idle; at 1 it would
        // start running again. The 120 frames are 2 seconds, well beyond the 72-frame limit on a
        // swing.
        a.setFloat("speed", 0.0f);
        rig.engine.runFrames(120);
        EXPECT_EQ(a.currentState(), "Unarmed Idle");
    }
}

TEST(AnimatorController, GarrisonWalksThenIdlesByHangout) {
    GameRig rig("garrison");
    Animator& a = *rig.animator;
    a.setFloat("speed", 3.5f);
    rig.engine.runFrames(1);
    EXPECT_EQ(a.currentState(), "Run");
    // Arrival with the last small speed still set (the walker stops writing it).
    a.setFloat("speed", 0.1f);
    // Both values are set before the next frame, so the integer already selects the variant when
    // the arrival flag is first tested.
    a.setBool("isreached", true);
    a.setInteger("hangout", 2);
    rig.engine.runFrames(2);
    EXPECT_EQ(a.currentState(), "Hangout 2");
    a.setInteger("hangout", 1);
    rig.engine.runFrames(60);
    EXPECT_EQ(a.currentState(), "Hangout 2");  // a variant plays its pass to the end first
    // With the 60 frames before, this makes 6 seconds since the integer changed, enough for the
    // running variant to finish and the other to take over.
    rig.engine.runFrames(5 * 60);
    EXPECT_EQ(a.currentState(), "Hangout 1");
}

TEST(AnimatorController, CameraSwitchesFramingOnlyWhenAskedForTheOther) {
    GameRig rig("camera");
    Animator& a = *rig.animator;
    EXPECT_EQ(a.currentState(), "Player");
    // Thirty frames of 1/60 s add up to 0.5 s, half of a one-second state. Had each request
    // restarted it, the normalized time would be only about 0.017.
    for (int i = 0; i < 30; ++i) {
        a.play("Boat");
        rig.engine.runFrames(1);
    }
    EXPECT_EQ(a.currentState(), "Boat");
    EXPECT_NEAR(a.normalizedTime(), 0.5f, 1e-4f);  // asked every frame, never restarted
    a.play("Player");
    EXPECT_EQ(a.currentState(), "Player");
}
