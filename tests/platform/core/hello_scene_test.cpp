/*
 * Drives a scene through load, activation and frames and checks the exact order of the callbacks.
 * Each Probe appends object name and call to one journal that the test owns, so calls from
 * different objects land in a single sequence. Update only counts, which keeps the journal free of
 * per-frame entries.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"

using namespace platform;

namespace {
// Records its lifecycle calls into a shared journal.
class Probe : public Behaviour {
    PLATFORM_COMPONENT(Probe)
public:
    std::vector<std::string>* journal = nullptr;
    int updates = 0;
    void Awake() override { note("Awake"); }
    void OnEnable() override { note("OnEnable"); }
    void OnDisable() override { note("OnDisable"); }
    void Start() override { note("Start"); }
    void Update() override { ++updates; }
    void Poke() { note("Poke"); }

private:
    void note(const char* what) {
        if (journal) journal->push_back(gameObject().name + "." + what);
    }
};
PLATFORM_REFLECT(Probe) {
    t.field("updates", &Probe::updates);
    t.operation("Poke", &Probe::Poke);
}
}  // namespace

TEST(HelloScene, LifecycleAtLoadAndOnActivation) {
    std::vector<std::string> j;  // outlives the engine, which still calls OnDisable on teardown
    Engine engine;
    auto scene = engine.newScene();
    GameObject& a = scene->createObject("a");
    GameObject& b = scene->createObject("b");
    b.setActive(false);
    // Setting the journal after adding the component loses no entry, since Awake first runs in
    // loadSceneNow.
    a.addComponent<Probe>().journal = &j;
    b.addComponent<Probe>().journal = &j;
    engine.loadSceneNow(std::move(scene));
    EXPECT_EQ(j, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    engine.runFrames(1);
    EXPECT_EQ(j.back(), "a.Start");
    j.clear();
    // Awake was held back at load because b was inactive, and it runs inside this call, before
    // OnEnable.
    b.setActive(true);
    EXPECT_EQ(j, (std::vector<std::string>{"b.Awake", "b.OnEnable"}));
    b.setActive(false);
    b.setActive(true);
    engine.runFrames(2);
    // Switching off and on repeats OnEnable but not Awake, and Start comes once despite two
    // frames.
    EXPECT_EQ(j, (std::vector<std::string>{"b.Awake", "b.OnEnable", "b.OnDisable", "b.OnEnable", "b.Start"}));
    EXPECT_EQ(b.getComponent<Probe>()->updates, 2);
    EXPECT_TRUE(b.getComponent<Probe>()->invoke("Poke"));
    EXPECT_FALSE(b.getComponent<Probe>()->invoke("Nope"));
}
