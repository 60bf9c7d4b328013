/*
 * Checks coroutine sequences and delayed calls frame by frame. Stage owns an engine and a journal;
 * SequenceJournal components write a line with the current frame number at each step, so one
 * comparison covers both order and timing. startSequence runs a body up to its first wait at once,
 * and the engine's frames resume it when the wait is over. A frame lasts 1/60 s, so 2.5 s are 150
 * frames. The cases then vary the owner's fate: hidden, unloaded, or destroyed by its own
 * sequence.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/timing/sequence.h"

using namespace platform;

namespace {
using Journal = std::vector<std::string>;

// Counts destroyed sequence frames: a local of the coroutine body.
struct FrameGuard {
    // The counter must outlive the coroutine frame, since the destructor writes through this
    // pointer whenever the frame is destroyed, be it at the end of the body or while suspended.
    int* destroyed;
    ~FrameGuard() { ++*destroyed; }
};

// Writes "name:what@frame" lines; frame is Time::frameCount at that moment.
class SequenceJournal : public Behaviour {
    // steps() gives the usual three-line trace, failing() throws before or after its wait, and the
    // two operations serve invokeLater.
    PLATFORM_COMPONENT(SequenceJournal)
public:
    Journal* journal = nullptr;
    int destroyedFrames = 0;
    bool startInFirstUpdate = false;
    float first = 2.5f, second = 1.0f;

    void note(const std::string& what) {
        // A line reads like "a:middle@150". The journal pointer is used unchecked, so it has to be
        // set before anything here runs.
        journal->push_back(gameObject().name + ":" + what + "@" +
                           std::to_string(gameObject().engine().time().frameCount));
    }
    Sequence steps(float a, float b) {
        // The guard comes into being only when the body starts running, not when steps() is
        // called, so it counts frames that really began.
        FrameGuard guard{&destroyedFrames};
        note("begin");
        co_await wait(a);
        note("middle");
        co_await wait(b);
        note("end");
    }
    Sequence failing(bool early) {
        if (early) throw std::runtime_error("bad start");
        co_await wait(0.1f);
        throw std::runtime_error("bad step");
    }
    void delay() { note("delay"); }
    void Explode() { throw std::runtime_error("boom"); }
    void Update() override {
        if (!startInFirstUpdate) return;
        // Cleared before the start, so later updates do not start another sequence.
        startInFirstUpdate = false;
        startSequence(*this, steps(first, second));
    }
};
PLATFORM_REFLECT(SequenceJournal) {
    // invokeLater finds operations by these names; a method not listed here cannot be called that
    // way.
    t.operation("delay", &SequenceJournal::delay);
    t.operation("Explode", &SequenceJournal::Explode);
}

struct Stage {
    Engine engine;
    Journal journal;
    SequenceJournal& add(const char* name, GameObject* parent = nullptr) {
        GameObject& o = engine.scene().createObject(name, name);
        if (parent) o.transform().setParent(&parent->transform());
        SequenceJournal& t = o.addComponent<SequenceJournal>();
        // Set straight after creation, because note() needs it from the first line of a sequence.
        t.journal = &journal;
        return t;
    }
    bool logged(const std::string& prefix, const std::string& part) {
        const auto& lines = engine.log().lines();
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            // The prefix must open the line and the part must occur in that same line; two
            // separate lines do not count as a match.
            return l.rfind(prefix, 0) == 0 && l.find(part) != std::string::npos;
        });
    }
};

// Starts three 2.5 s sequences every frame, as the level-complete state does with one.
class SequenceSpammer : public Behaviour {
    PLATFORM_COMPONENT(SequenceSpammer)
public:
    int shown = 0;
    static Sequence show(SequenceSpammer* self) {
        co_await wait(2.5f);
        ++self->shown;
    }
    void Update() override {
        // self travels as a parameter and is kept in the coroutine frame as a plain pointer, so
        // the component has to be alive at each resume.
        for (int i = 0; i < 3; ++i) startSequence(*this, show(this));
    }
};
PLATFORM_REFLECT(SequenceSpammer) {}
}  // namespace

TEST(Sequence, RunsToItsFirstWaitAtOnceThenGoesOnInTheRightFrame) {
    {
        SCOPED_TRACE("started in Update of frame 0");
        Stage s;
        SequenceJournal& a = s.add("a");
        a.startInFirstUpdate = true;
        s.engine.runFrames(1);
        EXPECT_EQ(s.journal, (Journal{"a:begin@0"}));
        EXPECT_EQ(pendingFor(a), 1);
        // Frames 0 to 149 have now run. The wait began inside frame 0, which does not count
        // towards it, so the 150th step is frame 150.
        s.engine.runFrames(149);
        EXPECT_EQ(s.journal.size(), 1u);  // 2.5 s have not passed before frame 150
        s.engine.runFrames(1);
        EXPECT_EQ(s.journal.back(), "a:middle@150");
        s.engine.runFrames(100);
        EXPECT_EQ(s.journal, (Journal{"a:begin@0", "a:middle@150", "a:end@210"}));
        EXPECT_EQ(pendingFor(a), 0);
        EXPECT_EQ(a.destroyedFrames, 1);
    }
    {
        SCOPED_TRACE("started between frames");
        Stage s;
        SequenceJournal& a = s.add("a");
        s.engine.runFrames(5);
        // Five frames have run, so frameCount already names the coming frame 5, and that whole
        // frame counts: 5 + 150 - 1 = 154. The second wait begins inside frame 154 and therefore
        // ends 60 frames later, at 214.
        startSequence(a, a.steps(2.5f, 1));
        s.engine.runFrames(300);
        EXPECT_EQ(s.journal, (Journal{"a:begin@5", "a:middle@154", "a:end@214"}));
    }
}

TEST(Sequence, ZeroOrNegativeWaitGoesOnInTheNextFrame) {
    Stage s;
    SequenceJournal& a = s.add("a");
    a.startInFirstUpdate = true;
    a.first = 0;
    // A wait of -3 acts like 0: the body still gives up the current frame and goes on in the next,
    // never twice in one frame.
    a.second = -3;
    s.engine.runFrames(5);
    EXPECT_EQ(s.journal, (Journal{"a:begin@0", "a:middle@1", "a:end@2"}));
}

TEST(Sequence, DueSequencesGoOnInStartOrder) {
    Stage s;
    SequenceJournal& a = s.add("a");
    SequenceJournal& b = s.add("b");
    SequenceJournal& c = s.add("c");
    startSequence(b, b.steps(1, 1));
    // This one waits 30 frames and then 90, so it falls due in frame 119 together with b and c,
    // though its last wait began earlier than theirs.
    startSequence(a, a.steps(0.5f, 1.5f));
    startSequence(c, c.steps(1, 1));
    s.journal.clear();
    s.engine.runFrames(61);
    EXPECT_EQ(s.journal, (Journal{"a:middle@29", "b:middle@59", "c:middle@59"}));
    s.engine.runFrames(60);
    // In frame 119 the order is b, a, c, which is the order of the startSequence calls, not that
    // of the waits or of the objects' creation.
    EXPECT_EQ(s.journal, (Journal{"a:middle@29", "b:middle@59", "c:middle@59", "b:end@119", "a:end@119", "c:end@119"}));
}

TEST(Sequence, StopsAtItsNextWaitWhenItsOwnerIsDeactivated) {
    struct Case {
        const char* what;
        // Lambdas without captures convert to this plain function pointer, which keeps the table
        // simple.
        void (*act)(SequenceJournal& owner, GameObject& parent);
        bool runsOn;
    };
    const Case cases[] = {
        {"object hidden", [](SequenceJournal& o, GameObject&) { o.gameObject().setActive(false); }, false},
        {"parent hidden", [](SequenceJournal&, GameObject& p) { p.setActive(false); }, false},
        {"component disabled", [](SequenceJournal& o, GameObject&) { o.setEnabled(false); }, true},
        {"hidden and shown again before the wait ends",
         [](SequenceJournal& o, GameObject&) {
             o.gameObject().setActive(false);
             o.gameObject().setActive(true);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stage s;
        GameObject& warriors = s.engine.scene().createObject("Warriors");
        SequenceJournal& w = s.add("w", &warriors);
        startSequence(w, w.steps(1, 0.5f));
        s.engine.runFrames(10);
        c.act(w, warriors);
        // Hiding the owner does not cancel at once; its state is looked at when the wait ends,
        // which is why hiding and showing again in between leaves the sequence running.
        EXPECT_EQ(pendingFor(w), 1);  // nothing happens before the wait ends
        // Frames 0 to 89 have run by now, just enough for the end line: 59 + 30 = 89.
        s.engine.runFrames(80);
        if (c.runsOn)
            EXPECT_EQ(s.journal, (Journal{"w:begin@0", "w:middle@59", "w:end@89"}));
        else
            EXPECT_EQ(s.journal, (Journal{"w:begin@0"}));
        EXPECT_EQ(pendingFor(w), 0);
        // Whether the body finished or was dropped at its wait, its locals are destroyed exactly
        // once.
        EXPECT_EQ(w.destroyedFrames, 1);
    }
}

TEST(Sequence, OwnerInactiveAtTheStartGetsNoSequence) {
    Stage s;
    SequenceJournal& a = s.add("a");
    a.gameObject().setActive(false);
    startSequence(a, a.steps(1, 1));
    EXPECT_TRUE(s.journal.empty());
    EXPECT_EQ(pendingFor(a), 0);
    EXPECT_EQ(a.destroyedFrames, 0);  // the body never began, so its locals never existed
    EXPECT_TRUE(s.logged("Warning: ", "'a'"));
}

TEST(Sequence, ScenesTakeTheirSequencesAndDelayedCallsAlong) {
    Stage s;
    auto scene = s.engine.newScene();
    GameObject& hall = scene->createObject("hall", "hall");
    GameObject& keeper = scene->createObject("keeper", "keeper");
    for (GameObject* o : {&hall, &keeper}) o->addComponent<SequenceJournal>().journal = &s.journal;
    s.engine.loadSceneNow(std::move(scene));
    s.engine.keepAcrossLoads(keeper);
    SequenceJournal& h = *hall.getComponent<SequenceJournal>();
    SequenceJournal& k = *keeper.getComponent<SequenceJournal>();
    int hallFrames = 0;
    for (SequenceJournal* t : {&h, &k}) {
        startSequence(*t, t->steps(1, 1));
        invokeLater(*t, "delay", 0.5f);
    }
    s.engine.runFrames(10);
    // The unload destroys the hall's frame; count it through a guard that outlives the hall.
    startSequence(h, [](int* count) -> Sequence {
        // The count comes in as a parameter because parameters are copied into the coroutine
        // frame. A capture would stay in the temporary lambda, which is gone before the wait ends.
        FrameGuard g{count};
        co_await wait(1);
    }(&hallFrames));
    s.engine.loadSceneNow(s.engine.newScene());
    EXPECT_EQ(hallFrames, 1);
    // Five entries were pending: two sequences and a call for the hall, one of each for the
    // keeper.
    EXPECT_EQ(s.engine.get<SequenceService>()->pending(), 2);  // the keeper's two
    s.engine.runFrames(150);
    EXPECT_EQ(s.journal, (Journal{"hall:begin@0", "keeper:begin@0", "keeper:delay@29", "keeper:middle@59",
                                  "keeper:end@119"}));
}

TEST(Sequence, AnExceptionIsLoggedAndDropsOnlyThatSequence) {
    for (bool early : {true, false}) {
        SCOPED_TRACE(early ? "before the first wait" : "after a wait");
        Stage s;
        SequenceJournal& a = s.add("a");
        SequenceJournal& b = s.add("b");
        startSequence(b, b.steps(0.2f, 0.2f));
        // With early set, the body throws inside startSequence itself; the exception must end in
        // the log there and not reach this caller.
        startSequence(a, a.failing(early));
        s.engine.runFrames(30);
        EXPECT_TRUE(s.logged("Error: ", early ? "bad start" : "bad step"));
        EXPECT_EQ(pendingFor(a), 0);
        // b waits 12 frames each time, giving 11 and 23, so its timing is untouched by the failure
        // beside it.
        EXPECT_EQ(s.journal, (Journal{"b:begin@0", "b:middle@11", "b:end@23"}));
    }
}

TEST(InvokeLater, CallsTheNamedOperationWhenDueEvenOnAHiddenOwner) {
    for (bool hide : {false, true}) {
        SCOPED_TRACE(hide ? "owner hidden meanwhile" : "owner active");
        Stage s;
        SequenceJournal& deck = s.add("deck");
        s.engine.runFrames(1);
        invokeLater(deck, "delay", 0.5f);
        invokeLater(deck, "delay", 0.5f);  // each scheduled call runs on its own
        EXPECT_EQ(pendingFor(deck), 2);
        if (hide) deck.gameObject().setActive(false);
        // Frame 0 ran before the calls were made, so 30 steps cover frames 1 to 30, and after 29
        // of them nothing is due yet.
        s.engine.runFrames(29);
        EXPECT_TRUE(s.journal.empty());
        s.engine.runFrames(1);
        EXPECT_EQ(s.journal, (Journal{"deck:delay@30", "deck:delay@30"}));
        EXPECT_EQ(pendingFor(deck), 0);
    }
}

TEST(InvokeLater, UnknownOrFailingOperationsAreLoggedErrors) {
    Stage s;
    SequenceJournal& deck = s.add("deck");
    invokeLater(deck, "dealy", 0.5f);
    // An unknown name is rejected when the call is scheduled, not when it would fall due.
    EXPECT_EQ(pendingFor(deck), 0);
    EXPECT_TRUE(s.logged("Error: ", "'dealy'"));
    invokeLater(deck, "Explode", 0.1f);
    invokeLater(deck, "delay", 0.1f);
    s.engine.runFrames(10);
    EXPECT_TRUE(s.logged("Error: ", "boom"));
    // Both calls fall due in frame 5, and the exception from Explode does not stop the one after
    // it.
    EXPECT_EQ(s.journal, (Journal{"deck:delay@5"}));
}

TEST(Sequence, HundredsAtOnceReuseTheirFrames) {
    Stage s;
    SequenceSpammer& m = s.engine.scene().createObject("LevelManager").addComponent<SequenceSpammer>();
    s.engine.runFrames(300);
    // A sequence started in frame f ends in frame f + 150. After frames 0 to 299, 900 have started
    // and those from frames 0 to 149 have ended, which leaves 450.
    EXPECT_EQ(s.engine.get<SequenceService>()->pending(), 450);
    EXPECT_EQ(m.shown, 3 * 150);
    std::size_t framesAfterWarmUp = sequenceFramesFromHeap();
    s.engine.runFrames(300);
    // From frame 150 on as many sequences end as start, so ended frames cover the demand and the
    // heap count must stand still.
    EXPECT_EQ(sequenceFramesFromHeap(), framesAfterWarmUp);
    EXPECT_EQ(m.shown, 3 * 450);
}

TEST(Sequence, ASequenceThatReplacesItsOwnScene) {
    // The owner dies inside the body; the service must neither resume nor touch it again.
    Stage s;
    SequenceJournal& a = s.add("a");
    SequenceJournal& b = s.add("b");
    int frames = 0;
    auto replacer = [](Engine* engine, int* destroyed) -> Sequence {
        FrameGuard g{destroyed};
        co_await wait(0.1f);
        // This destroys the owner while its body is still running; the code below may use only the
        // coroutine's own parameters and locals, not the component.
        engine->loadSceneNow(engine->newScene());
        co_await wait(0.1f);
        ADD_FAILURE() << "resumed after its owner's scene was unloaded";
    };
    startSequence(a, replacer(&s.engine, &frames));
    startSequence(b, b.steps(0.5f, 0.5f));
    s.engine.runFrames(60);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(s.engine.get<SequenceService>()->pending(), 0);
    // b belonged to the same scene and would have written its middle line in frame 29, so its
    // absence shows that it was dropped as well.
    EXPECT_EQ(s.journal, (Journal{"b:begin@0"}));
}
