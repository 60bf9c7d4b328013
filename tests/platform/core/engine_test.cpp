#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"

using namespace platform;

namespace {
class Counter : public Behaviour {
    PLATFORM_COMPONENT(Counter)
public:
    int updates = 0, lates = 0, quits = 0, destroys = 0;
    bool startedBeforeUpdate = true;
    bool started = false;
    void Start() override { started = true; }
    void Update() override {
        if (!started) startedBeforeUpdate = false;
        ++updates;
    }
    void LateUpdate() override { ++lates; }
    void OnApplicationQuit() override { ++quits; }
    void OnDestroy() override { ++destroys; }
};
PLATFORM_REFLECT(Counter) { t.field("updates", &Counter::updates); }

// A component with no per-frame callback of its own.
class Quiet : public Behaviour {
    PLATFORM_COMPONENT(Quiet)
};
PLATFORM_REFLECT(Quiet) {}

// Hides its own object from its Update.
class Hider : public Behaviour {
    PLATFORM_COMPONENT(Hider)
public:
    void Update() override { gameObject().setActive(false); }
};
PLATFORM_REFLECT(Hider) {}

// Holds one reference of every kind a component field can be.
class Holder : public Behaviour {
    PLATFORM_COMPONENT(Holder)
public:
    GameObject* target = nullptr;
    Transform* anchor = nullptr;
    Counter* counter = nullptr;
    std::vector<GameObject*> list;
};
PLATFORM_REFLECT(Holder) {
    t.field("target", &Holder::target).field("anchor", &Holder::anchor).field("counter", &Holder::counter).field("list", &Holder::list);
}

std::unique_ptr<Scene> sceneWith(Engine& e, int buildIndex, const char* name) {
    auto s = e.newScene();
    s->buildIndex = buildIndex;
    s->createObject(name).addComponent<Counter>();
    return s;
}
}  // namespace

TEST(FrameLoop, StartBeforeUpdateAndDisabledComponentsSkip) {
    Engine engine;
    engine.loadSceneNow(sceneWith(engine, 0, "a"));
    GameObject* a = engine.scene().find("a");
    auto* c = a->getComponent<Counter>();
    engine.runFrames(3);
    EXPECT_TRUE(c->startedBeforeUpdate);
    EXPECT_EQ(c->updates, 3);
    EXPECT_EQ(c->lates, 3);
    c->setEnabled(false);
    engine.runFrames(2);
    EXPECT_EQ(c->updates, 3);
    a->setActive(false);
    c->setEnabled(true);
    engine.runFrames(1);
    EXPECT_EQ(c->updates, 3);  // enabled but its object is hidden
    EXPECT_EQ(engine.scene().find("a"), nullptr);
    EXPECT_EQ(engine.scene().findObjectOfType<Counter>(), nullptr);
    EXPECT_EQ(engine.scene().findById(a->id), a);
}

// The loop stops visiting objects whose components have no Update; one added later is visited,
// and a component after one that hides the object is not.
TEST(FrameLoop, ObjectsWithoutUpdatesAreSkippedUntilOneIsAdded) {
    Engine engine;
    auto s = engine.newScene();
    GameObject& quiet = s->createObject("quiet");
    quiet.addComponent<Quiet>();
    GameObject& hiding = s->createObject("hiding");
    hiding.addComponent<Hider>();
    auto& after = hiding.addComponent<Counter>();
    engine.loadSceneNow(std::move(s));
    engine.runFrames(3);
    auto& late = quiet.addComponent<Counter>();
    engine.runFrames(2);
    EXPECT_EQ(late.updates, 2);
    EXPECT_EQ(late.lates, 2);
    EXPECT_EQ(after.updates, 0);
}

TEST(FrameLoop, SceneLoadIsDeferredToTheEndOfTheFrame) {
    Engine engine;
    engine.setSceneFactory([](Engine& e, int index) { return sceneWith(e, index, index == 1 ? "one" : "other"); });
    engine.loadSceneNow(sceneWith(engine, 0, "zero"));
    auto* zero = engine.scene().find("zero")->getComponent<Counter>();
    engine.loadScene(1);
    EXPECT_EQ(engine.scene().buildIndex, 0);  // nothing happens until the frame ends
    EXPECT_EQ(zero->destroys, 0);
    engine.runFrames(1);
    EXPECT_EQ(engine.scene().buildIndex, 1);
    ASSERT_NE(engine.scene().find("one"), nullptr);
}

TEST(FrameLoop, KeptObjectsSurviveLoadsAndGetQuit) {
    Engine engine;
    engine.setSceneFactory([](Engine& e, int index) { return sceneWith(e, index, "next"); });
    engine.loadSceneNow(sceneWith(engine, 0, "start"));
    GameObject& keeper = *engine.scene().find("start");
    engine.keepAcrossLoads(keeper);
    engine.loadScene(1);
    engine.runFrames(2);
    auto* c = keeper.getComponent<Counter>();
    EXPECT_EQ(c->destroys, 0);
    EXPECT_EQ(c->updates, 2);
    EXPECT_EQ(&keeper.scene(), &engine.persistentScene());
    engine.quit();
    EXPECT_EQ(c->quits, 1);
    EXPECT_EQ(engine.scene().find("next")->getComponent<Counter>()->quits, 1);
}

TEST(FrameLoop, NothingKeptReachesAnUnloadedScene) {
    Engine engine;
    engine.setSceneFactory([](Engine& e, int index) { return sceneWith(e, index, "next"); });
    engine.loadSceneNow(sceneWith(engine, 0, "start"));
    Scene& first = engine.scene();
    GameObject& keeper = first.createObject("keeper");
    GameObject& keptChild = first.createObject("keptChild");
    keptChild.transform().setParent(&keeper.transform());
    GameObject& a = *first.find("start");
    GameObject& b = first.createObject("b");
    auto& h = keeper.addComponent<Holder>();
    h.target = &a;
    h.anchor = &b.transform();
    h.counter = a.getComponent<Counter>();
    h.list = {&a, &keeper, nullptr, &b};
    engine.keepAcrossLoads(keeper);
    // Links across the two scenes made at run time: a kept object under one that goes, and the other way.
    keptChild.transform().setParent(&a.transform());
    b.transform().setParent(&keeper.transform());

    engine.loadScene(1);
    engine.runFrames(2);
    EXPECT_EQ(h.target, nullptr);
    EXPECT_EQ(h.anchor, nullptr);
    EXPECT_EQ(h.counter, nullptr);
    EXPECT_EQ(h.list, (std::vector<GameObject*>{&keeper, nullptr}));  // what stays keeps its place
    EXPECT_EQ(keptChild.transform().parent(), nullptr);
    EXPECT_TRUE(keptChild.activeInHierarchy());
    EXPECT_EQ(keeper.transform().childCount(), 0);
    // References into the persistent scene, and those made into the new scene, stay.
    GameObject& next = *engine.scene().find("next");
    h.target = &next;
    h.list = {&keptChild};
    engine.runFrames(1);
    EXPECT_EQ(h.target, &next);
    EXPECT_EQ(h.list, (std::vector<GameObject*>{&keptChild}));
    // Keeping a root that a kept object was put under takes the root along; the kept one stays once.
    keptChild.transform().setParent(&next.transform());
    engine.keepAcrossLoads(next);
    EXPECT_EQ(&next.scene(), &engine.persistentScene());
    EXPECT_EQ(engine.persistentScene().objects().size(), 3u);
}

TEST(FrameLoop, AFailedSceneLoadIsLoggedAndKeepsTheScene) {
    Engine engine;
    engine.setSceneFactory([](Engine&, int) -> Result<std::unique_ptr<Scene>> {
        return Status::failure(Fault::Missing, "level9.json", "level9.json: no such file");
    });
    engine.loadSceneNow(sceneWith(engine, 0, "zero"));
    engine.loadScene(9);
    engine.runFrames(1);
    EXPECT_EQ(engine.scene().buildIndex, 0);
    EXPECT_TRUE(engine.log().contains("Error: level9.json: no such file"));
}
