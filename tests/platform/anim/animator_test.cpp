#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "support/anim_rig.h"
#include "platform/core/engine.h"
#include "platform/core/type_builder.h"

using namespace platform;
using anim_test::AssetDir;
using anim_test::Bed;

namespace {

// Records every animation event it receives with the frame it arrived in (frames completed before it).
class AnimProbe : public Behaviour {
    PLATFORM_COMPONENT(AnimProbe)
public:
    std::vector<std::pair<std::string, int64_t>> calls;
    void note(const char* what) { calls.emplace_back(what, gameObject().engine().time().frameCount); }
    void tick() { note("tick"); }
    void begin() { note("begin"); }
    void hit() { note("hit"); }
    void half() { note("half"); }
    void wave() { note("wave"); }
    std::vector<int64_t> framesOf(const std::string& op) const {
        std::vector<int64_t> out;
        for (auto& [name, frame] : calls)
            if (name == op) out.push_back(frame);
        return out;
    }
};
PLATFORM_REFLECT(AnimProbe) {
    t.operation("tick", &AnimProbe::tick);
    t.operation("begin", &AnimProbe::begin);
    t.operation("hit", &AnimProbe::hit);
    t.operation("half", &AnimProbe::half);
    t.operation("wave", &AnimProbe::wave);
}

// A second receiver of "hit" on the same object.
class AnimProbeTwin : public Behaviour {
    PLATFORM_COMPONENT(AnimProbeTwin)
public:
    int hits = 0;
    void hit() { ++hits; }
};
PLATFORM_REFLECT(AnimProbeTwin) { t.operation("hit", &AnimProbeTwin::hit); }

// Events that pull the rug: one changes the state, one hides the object.
class AnimSaboteur : public Behaviour {
    PLATFORM_COMPONENT(AnimSaboteur)
public:
    void interrupt() { gameObject().getComponent<Animator>()->play("Idle"); }
    void vanish() { gameObject().setActive(false); }
};
PLATFORM_REFLECT(AnimSaboteur) {
    t.operation("interrupt", &AnimSaboteur::interrupt);
    t.operation("vanish", &AnimSaboteur::vanish);
}

const char* kRig = R"({
  "comment": "test rig",
  "parameters": [
    {"name": "speed", "type": "float", "default": 0.5},
    {"name": "count", "type": "int", "default": 3},
    {"name": "armed", "type": "bool", "default": true},
    {"name": "attack", "type": "trigger"}
  ],
  "layers": [
    {"name": "Base", "defaultState": "Idle",
     "states": [
       {"name": "Idle", "length": 0.5, "loop": true, "events": [{"time": 0.105, "operation": "tick"}]},
       {"name": "Swing", "length": 1.0, "events": [
         {"time": 0.5, "operation": "half"}, {"time": 0.0, "operation": "begin"}, {"time": 0.41, "operation": "hit"}]},
       {"name": "Run", "length": 0.7, "loop": true},
       {"name": "Locked", "length": 1.0, "loop": true},
       {"name": "Trap", "length": 1.0, "events": [
         {"time": 0.2, "operation": "interrupt"}, {"time": 0.2, "operation": "hit"},
         {"time": 0.5, "operation": "vanish"}, {"time": 0.5, "operation": "half"}]}
     ],
     "transitions": [
       {"from": "Idle", "to": "Swing", "conditions": [{"parameter": "attack", "mode": "if"}]},
       {"from": "Swing", "to": "Idle", "exitTime": 1.0},
       {"from": "*", "to": "Run", "conditions": [{"parameter": "speed", "mode": "greater", "threshold": 2}]},
       {"from": "Run", "to": "Idle", "conditions": [{"parameter": "speed", "mode": "less", "threshold": 2}]},
       {"from": "Locked", "to": "Idle", "conditions": [
         {"parameter": "count", "mode": "equals", "threshold": 7}, {"parameter": "armed", "mode": "ifNot"}]}
     ]},
    {"name": "Upper", "defaultState": "Rest",
     "states": [
       {"name": "Rest", "length": 1.0, "loop": true},
       {"name": "Wave", "length": 0.25, "events": [{"time": 0.1, "operation": "wave"}]},
       {"name": "FadeOut", "length": 1.0, "events": [{"time": 0.3, "operation": "wave"}]}
     ],
     "transitions": [
       {"from": "Rest", "to": "Wave", "conditions": [{"parameter": "attack", "mode": "if"}]},
       {"from": "Wave", "to": "Rest", "exitTime": 1.0}
     ]}
  ]
})";

struct RigTest : ::testing::Test {
    AssetDir assets;
    RigTest() { assets.write("rig", kRig); }
};

int warningsAbout(const Log& log, const std::string& fragment) {
    int n = 0;
    for (auto& line : log.lines())
        if (line.rfind("Warning: ", 0) == 0 && line.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace

TEST_F(RigTest, ParametersStartAtDefaultsAndKeepWhatIsSet) {
    Bed bed(assets, "rig");
    bed.go();
    Animator& a = *bed.animator;
    EXPECT_FLOAT_EQ(a.getFloat("speed"), 0.5f);
    EXPECT_EQ(a.getInteger("count"), 3);
    EXPECT_TRUE(a.getBool("armed"));
    EXPECT_FALSE(a.getTrigger("attack"));

    a.setFloat("speed", 1.25f);
    a.setInteger("count", -4);
    a.setBool("armed", false);
    a.setTrigger("attack");
    EXPECT_FLOAT_EQ(a.getFloat("speed"), 1.25f);
    EXPECT_EQ(a.getInteger("count"), -4);
    EXPECT_FALSE(a.getBool("armed"));
    EXPECT_TRUE(a.getTrigger("attack"));
    a.resetTrigger("attack");
    EXPECT_FALSE(a.getTrigger("attack"));
    EXPECT_TRUE(bed.engine.log().lines().empty());
}

TEST_F(RigTest, UnknownOrMismatchedParametersWarnOncePerNameAndChangeNothing) {
    Bed bed(assets, "rig");
    bed.go();
    Animator& a = *bed.animator;
    for (int i = 0; i < 3; ++i) {
        a.setFloat("sped", 2.0f);
        EXPECT_FLOAT_EQ(a.getFloat("sped"), 0.0f);
        a.setInteger("speed", 9);  // a float set as an int
        a.setTrigger("armed");     // a bool set as a trigger
    }
    a.setBool("other", true);
    EXPECT_EQ(warningsAbout(bed.engine.log(), "'sped'"), 1);
    EXPECT_EQ(warningsAbout(bed.engine.log(), "'speed'"), 1);
    EXPECT_EQ(warningsAbout(bed.engine.log(), "'armed'"), 1);
    EXPECT_EQ(warningsAbout(bed.engine.log(), "'other'"), 1);
    EXPECT_FLOAT_EQ(a.getFloat("speed"), 0.5f);
    EXPECT_TRUE(a.getBool("armed"));
    EXPECT_EQ(bed.engine.log().lines().size(), 4u);
}

TEST_F(RigTest, TriggerIsConsumedByExactlyOneTransitionAndKeptUntilThen) {
    Bed bed(assets, "rig");
    bed.go();
    Animator& a = *bed.animator;

    // Both layers test "attack"; the first layer's transition takes it.
    a.setTrigger("attack");
    bed.engine.runFrames(1);
    EXPECT_EQ(a.currentState(0), "Swing");
    EXPECT_EQ(a.currentState(1), "Rest");
    EXPECT_FALSE(a.getTrigger("attack"));

    // No layer can use it: it stays set for as long as that lasts.
    a.play("Locked", 0);
    a.play("FadeOut", 1);
    a.setTrigger("attack");
    bed.engine.runFrames(30);
    EXPECT_TRUE(a.getTrigger("attack"));
    EXPECT_EQ(a.currentState(0), "Locked");

    // Now only the second layer can: it takes it.
    a.play("Rest", 1);
    bed.engine.runFrames(1);
    EXPECT_EQ(a.currentState(1), "Wave");
    EXPECT_EQ(a.currentState(0), "Locked");
    EXPECT_FALSE(a.getTrigger("attack"));

    // A reset before the update withdraws it.
    a.play("Idle", 0);
    a.setTrigger("attack");
    a.resetTrigger("attack");
    bed.engine.runFrames(1);
    EXPECT_EQ(a.currentState(0), "Idle");
}

TEST_F(RigTest, ConditionsOnIntsBoolsAndFloatsAllHaveToHold) {
    Bed bed(assets, "rig");
    bed.go();
    Animator& a = *bed.animator;
    a.play("Locked");
    a.setInteger("count", 7);  // "armed" still true
    bed.engine.runFrames(2);
    EXPECT_EQ(a.currentState(), "Locked");
    a.setBool("armed", false);
    bed.engine.runFrames(1);
    EXPECT_EQ(a.currentState(), "Idle");

    // A transition from any state fires, but never back into the state already playing.
    a.setFloat("speed", 3);
    bed.engine.runFrames(1);
    ASSERT_EQ(a.currentState(), "Run");
    bed.engine.runFrames(30);
    EXPECT_EQ(a.currentState(), "Run");
    EXPECT_NEAR(a.normalizedTime(), (30.0f / 60.0f) / 0.7f + (1.0f / 60.0f) / 0.7f, 1e-4f);
    a.setFloat("speed", 1);
    bed.engine.runFrames(1);
    EXPECT_EQ(a.currentState(), "Idle");
}

// The swing's events and its exit-time transition, frame by frame, for several frame times and
// playback rates. Frames are counted from 1; an event fires in the frame whose step crosses its time.
TEST_F(RigTest, EventsFireInTheFrameThatCrossesThemAndExitTimeEndsTheState) {
    struct Case {
        float dt, speed;
        int64_t hit, half, exit;  // frame of "hit" (0.41 s), of "half" (0.5 s), first frame in Idle
    };
    const Case cases[] = {
        {1.0f / 60.0f, 1.0f, 25, 30, 61},  // 0.41 s = 24.6 frames; 0.5 s ends frame 30 exactly
        {0.02f, 1.0f, 21, 25, 51},         // 25 float steps of 0.02 s fall just short of 0.5 s
        {1.0f / 60.0f, 2.0f, 13, 15, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dt " << c.dt << " speed " << c.speed);
        Bed bed(assets, "rig");
        auto& probe = bed.object->addComponent<AnimProbe>();
        bed.go();
        bed.animator->speed = c.speed;
        bed.animator->setTrigger("attack");
        int64_t exitFrame = -1;
        for (int f = 1; f <= 200 && exitFrame < 0; ++f) {
            bed.engine.runFrames(1, c.dt);
            if (bed.animator->currentState() == "Idle") exitFrame = f;
        }
        EXPECT_EQ(probe.framesOf("begin"), std::vector<int64_t>{0});  // time 0: the entering frame
        EXPECT_EQ(probe.framesOf("hit"), std::vector<int64_t>{c.hit - 1});
        EXPECT_EQ(probe.framesOf("half"), std::vector<int64_t>{c.half - 1});
        EXPECT_EQ(exitFrame, c.exit);
        EXPECT_TRUE(probe.framesOf("tick").empty());  // Idle was left in frame 1, before its tick
    }
}

TEST_F(RigTest, LoopingStateFiresItsEventsOnEveryPassNonLoopingOnce) {
    Bed bed(assets, "rig");
    auto& probe = bed.object->addComponent<AnimProbe>();
    bed.go();
    bed.engine.runFrames(90);  // Idle loops every 0.5 s; its tick sits at 0.105 s
    EXPECT_EQ(probe.framesOf("tick"), (std::vector<int64_t>{6, 36, 66}));

    // One long step over several loops fires each pass.
    probe.calls.clear();
    bed.engine.runFrames(1, 1.2f);  // from 1.5 s to 2.7 s: passes at 1.605, 2.105, 2.605
    EXPECT_EQ(probe.framesOf("tick").size(), 3u);

    // A state that does not loop, held far past its end, fires its event once.
    probe.calls.clear();
    bed.animator->play("FadeOut");
    bed.engine.runFrames(240);
    EXPECT_EQ(probe.framesOf("wave").size(), 1u);
    EXPECT_EQ(bed.animator->currentState(1), "FadeOut");
    EXPECT_GT(bed.animator->normalizedTime(1), 3.9f);
}

TEST_F(RigTest, EventsReachEveryComponentOfTheObjectThatHasTheOperation) {
    Bed bed(assets, "rig");
    auto& probe = bed.object->addComponent<AnimProbe>();
    auto& twin = bed.object->addComponent<AnimProbeTwin>();
    GameObject& other = bed.pending->createObject("bystander");
    auto& stranger = other.addComponent<AnimProbeTwin>();
    bed.go();
    twin.setEnabled(false);  // animation events reach disabled components too
    bed.animator->setTrigger("attack");
    bed.engine.runFrames(30);
    EXPECT_EQ(probe.framesOf("hit").size(), 1u);
    EXPECT_EQ(twin.hits, 1);
    EXPECT_EQ(stranger.hits, 0);
}

TEST_F(RigTest, AnEventWithoutReceiverWarnsOnce) {
    Bed bed(assets, "rig");
    bed.go();
    bed.engine.runFrames(60);  // two ticks, nobody listening
    EXPECT_EQ(warningsAbout(bed.engine.log(), "event 'tick'"), 1);
}

TEST_F(RigTest, AnEventThatChangesTheStateOrHidesTheObjectDropsTheRestOfTheStep) {
    Bed bed(assets, "rig");
    auto& probe = bed.object->addComponent<AnimProbe>();
    bed.object->addComponent<AnimSaboteur>();
    bed.go();
    bed.animator->play("Trap");
    bed.engine.runFrames(13, 1.0f / 60.0f);  // 0.2 s: "interrupt" plays Idle, so "hit" beside it never fires
    EXPECT_EQ(bed.animator->currentState(), "Idle");
    EXPECT_TRUE(probe.framesOf("hit").empty());

    bed.animator->play("Trap");
    bed.engine.runFrames(1, 0.6f);  // one step over 0.2 s and 0.5 s: interrupted at the first again
    EXPECT_TRUE(probe.framesOf("half").empty());

    bed.animator->play("Trap", 0, 0.4f);  // from 0.4 s: "vanish" hides the object before "half"
    bed.engine.runFrames(10);
    EXPECT_FALSE(bed.object->activeSelf());
    EXPECT_TRUE(probe.framesOf("half").empty());
}

TEST_F(RigTest, PlayJumpsToAStateByNameAndARepeatedRequestKeepsItGoing) {
    Bed bed(assets, "rig");
    bed.go();
    Animator& a = *bed.animator;
    a.play("Locked");
    EXPECT_EQ(a.currentState(), "Locked");
    EXPECT_TRUE(a.isInState("Locked"));
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.0f);
    bed.engine.runFrames(30);
    a.play("Locked");  // asked again every frame by callers that poll; no restart
    EXPECT_NEAR(a.normalizedTime(), 0.5f, 1e-5f);
    a.play("Locked", 0, 0.0f);  // an explicit time restarts it
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.0f);

    // Layer -1 finds the state in whichever layer has it; the other layer is untouched.
    a.play("FadeOut");
    EXPECT_EQ(a.currentState(1), "FadeOut");
    EXPECT_EQ(a.currentState(0), "Locked");
    EXPECT_EQ(a.states(), (std::vector<std::string>{"Locked", "FadeOut"}));

    // Unknown states and layers: one warning, nothing changes.
    a.play("Dance");
    a.play("Dance");
    a.play("Idle", 1);
    EXPECT_EQ(a.currentState(0), "Locked");
    EXPECT_EQ(a.currentState(1), "FadeOut");
    EXPECT_EQ(a.currentState(5), "");
    EXPECT_EQ(warningsAbout(bed.engine.log(), "'Dance'"), 1);
    EXPECT_EQ(warningsAbout(bed.engine.log(), "'Idle' on layer 1"), 1);
}

TEST_F(RigTest, LayersRunTheirOwnStatesOnSharedParameters) {
    Bed bed(assets, "rig");
    auto& probe = bed.object->addComponent<AnimProbe>();
    bed.go();
    Animator& a = *bed.animator;
    ASSERT_EQ(a.layerCount(), 2);
    a.play("Locked");    // base cannot take the trigger now
    a.setTrigger("attack");
    bed.engine.runFrames(1);
    EXPECT_EQ(a.currentState(1), "Wave");
    bed.engine.runFrames(15);  // Wave (0.25 s) ends by its exit time and fires its event on the way
    EXPECT_EQ(a.currentState(1), "Rest");
    EXPECT_EQ(probe.framesOf("wave"), std::vector<int64_t>{5});  // 0.1 s ends frame 6 exactly
    EXPECT_EQ(a.currentState(0), "Locked");
}

TEST_F(RigTest, ReactivationRestartsFromDefaultsAndHiddenAnimatorsStandStill) {
    Bed bed(assets, "rig");
    auto& probe = bed.object->addComponent<AnimProbe>();
    bed.go();
    Animator& a = *bed.animator;
    a.play("Locked");
    a.play("FadeOut");
    a.setFloat("speed", 1.5f);
    a.setInteger("count", 9);
    a.setTrigger("attack");
    bed.engine.runFrames(1);

    bed.object->setActive(false);
    bed.engine.runFrames(60);
    EXPECT_EQ(a.currentState(), "Locked");
    EXPECT_TRUE(probe.calls.empty());

    bed.object->setActive(true);
    EXPECT_EQ(a.states(), (std::vector<std::string>{"Idle", "Rest"}));
    EXPECT_FLOAT_EQ(a.getFloat("speed"), 0.5f);
    EXPECT_EQ(a.getInteger("count"), 3);
    EXPECT_FALSE(a.getTrigger("attack"));
    bed.engine.runFrames(7);
    EXPECT_EQ(probe.framesOf("tick"), std::vector<int64_t>{67});  // Idle from 0 again

    // Re-enabling the Animator itself restarts it as well.
    a.play("Locked");
    a.setEnabled(false);
    a.setEnabled(true);
    EXPECT_EQ(a.currentState(), "Idle");
}

TEST(Animator, UnknownControllerLogsOneErrorAndStillHoldsParameters) {
    AssetDir assets;
    Bed bed(assets, "nowhere");
    auto& second = bed.pending->createObject("second").addComponent<Animator>();
    second.controller = "nowhere";
    bed.go();
    int errors = 0;
    for (auto& line : bed.engine.log().lines())
        if (line.rfind("Error: ", 0) == 0 && line.find("'nowhere'") != std::string::npos &&
            line.find("animators/nowhere.json") != std::string::npos)
            ++errors;
    EXPECT_EQ(errors, 1);

    Animator& a = *bed.animator;
    EXPECT_FALSE(a.hasController());
    a.setFloat("speed", 2.5f);
    a.setInteger("hangout", 2);
    a.setBool("isreached", true);
    a.setTrigger("attack");
    EXPECT_FLOAT_EQ(a.getFloat("speed"), 2.5f);
    EXPECT_EQ(a.getInteger("hangout"), 2);
    EXPECT_TRUE(a.getBool("isreached"));
    EXPECT_TRUE(a.getTrigger("attack"));
    bed.engine.runFrames(5);
    EXPECT_EQ(a.currentState(), "");
    EXPECT_EQ(a.layerCount(), 0);
}

TEST_F(RigTest, ControllerNamesCannotReachOutsideTheAnimatorsFolder) {
    std::ofstream(std::filesystem::path(assets.path()) / "outside.json") << kRig;
    Bed bed(assets, "../outside");
    bed.go();
    EXPECT_FALSE(bed.animator->hasController());
    ASSERT_EQ(bed.engine.log().lines().size(), 1u);
    EXPECT_NE(bed.engine.log().lines()[0].find("not a controller name"), std::string::npos);
}

TEST_F(RigTest, DumpShowsParametersAndStatesAndReadsThemBack) {
    Bed bed(assets, "rig");
    bed.go();
    Animator& a = *bed.animator;
    a.setTrigger("attack");
    bed.engine.runFrames(1);
    a.setInteger("count", 5);
    json fields = writeFields(a);
    EXPECT_EQ(fields["controller"], "rig");
    EXPECT_EQ(fields["parameters"], json::parse(R"({"speed": 0.5, "count": 5, "armed": true, "attack": false})"));
    EXPECT_EQ(fields["states"], json::parse(R"(["Swing", "Rest"])"));

    // The same shape read into another Animator (as a scene file listing it after "controller").
    auto& copy = bed.engine.scene().createObject("copy").addComponent<Animator>();
    for (const char* name : {"controller", "parameters", "states"})
        copy.type().field(name)->read(copy, fields[name], bed.engine.scene());
    EXPECT_EQ(copy.getInteger("count"), 5);
    EXPECT_EQ(copy.currentState(0), "Swing");
    EXPECT_THROW(copy.type().field("parameters")->read(copy, json::parse(R"({"count": "five"})"), bed.engine.scene()),
                 FieldError);
}
