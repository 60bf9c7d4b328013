/*
 * Checks that prefab files expand into ordinary scene objects with prefixed ids, retargeted
 * references and per-instance overrides. A fixture writes two prefabs into a temporary asset
 * directory, and each test either loads a scene through an engine and looks at the objects, or
 * only reads one and compares the error text. The later tests add prefab files of their own,
 * covering nesting, faults that must name the right file, and content that grows too large to
 * expand.
 */
#include <gtest/gtest.h>

#include "support/io_probe.h"
#include "platform/scene_io/scene_loader.h"
#include "support/scene_fixture.h"
#include "support/temp_dir.h"

using namespace platform;

namespace {
// An asset directory with a two-object prefab "unit": a root whose probe points at its own
// aura, at itself and at the scene's "hero", which the prefab does not define.
class Prefabs : public ::testing::Test {
protected:
    Prefabs() {
        // "body" is the root, so in an instance it takes the instance's own id, while "aura"
        // becomes the instance id plus "/aura". Every scene that uses this prefab successfully has
        // to define "hero", because the list refers to it.
        dir.write("prefabs/unit.json", R"({"objects": [
          {"id": "body", "name": "Unit", "transform": {"position": [0, 1, 0]}, "components": [
            {"type": "IoProbe", "fields": {"speed": 4, "label": "unit",
              "target": {"ref": "aura"}, "buddy": {"ref": "body"}, "list": [{"ref": "hero"}, {"ref": "aura"}]}}]},
          {"id": "aura", "parent": "body", "components": [{"type": "IoProbe"}]}
        ]})");
        // This prefab holds an instance of "unit" and already overrides its aura, so one object
        // can be changed at two levels.
        dir.write("prefabs/squad.json", R"({"objects": [
          {"id": "squad"},
          {"prefab": "unit", "id": "lead", "parent": "squad", "overrides": {"aura": {"name": "LeadAura"}}}
        ]})");
        config.assetDir = dir.path();
    }
    // The engine is kept in a member so that the returned scene stays usable after the call. A
    // second call replaces that engine, so references from an earlier load must not be used
    // afterwards.
    Scene& load(const std::string& objects) {
        engine = std::make_unique<Engine>(config);
        return loadJson(*engine, objects);
    }
    // Reads the scene without loading it, in an engine of its own. A scene that is accepted gives
    // "no error", so a missing failure shows up as a text mismatch.
    std::string error(const std::string& objects) {
        Engine e(config);
        const auto scene = readSceneJson(e, test_support::sceneDocument(objects), "fixture");
        return scene ? "no error" : scene.status().message();
    }

    // Members are destroyed in reverse order, so the engine goes away before the directory its
    // assets came from.
    TempDir dir;
    EngineConfig config;
    std::unique_ptr<Engine> engine;
};
}  // namespace

TEST_F(Prefabs, InstancesPrefixIdsAndRetargetInnerReferences) {
    Scene& s = load(R"([
      {"id": "hero"},
      {"prefab": "unit", "id": "w01"},
      {"prefab": "unit", "id": "w02", "parent": "hero"}
    ])");
    std::vector<std::string> ids;
    for (auto& o : s.objects()) ids.push_back(o->id);
    // An instance expands at its own place in the list, root first, so w01/aura comes before w02.
    EXPECT_EQ(ids, (std::vector<std::string>{"hero", "w01", "w01/aura", "w02", "w02/aura"}));

    for (const char* id : {"w01", "w02"}) {
        SCOPED_TRACE(id);
        GameObject* root = s.findById(id);
        GameObject* aura = s.findById(std::string(id) + "/aura");
        auto* p = root->getComponent<IoProbe>();
        EXPECT_EQ(root->name, "Unit");
        EXPECT_EQ(aura->transform().parent(), &root->transform());
        // The prefab says "aura"; inside w01 this means "w01/aura", so each instance points at its
        // own child and not at the other's.
        EXPECT_EQ(p->target, aura);
        // The reference names the object "body", but the field holds a component. It therefore
        // resolves to the probe on the instance's root, which is p itself.
        EXPECT_EQ(p->buddy, p);
        // "hero" is not an id inside the prefab, so it is looked up in the scene and both
        // instances share it. The order of the list is kept.
        EXPECT_EQ(p->list, (std::vector<GameObject*>{s.findById("hero"), aura}));
    }
    EXPECT_EQ(s.findById("w02")->transform().parent(), &s.findById("hero")->transform());
    EXPECT_EQ(s.findById("w01")->transform().parent(), nullptr);
}

TEST_F(Prefabs, OverridesChangeOnlyWhatTheyName) {
    // Override keys are ids as written inside the prefab, with "" for the root, and components are
    // picked by type name. w08 is there to show that the changes made to w07 stay in w07.
    Scene& s = load(R"([
      {"id": "hero"},
      {"prefab": "unit", "id": "w07", "overrides": {
        "": {"name": "Seven", "transform": {"euler": [0, 90, 0]},
             "components": {"IoProbe": {"fields": {"count": 9, "target": {"ref": "hero"}}}}},
        "aura": {"active": false, "components": {"IoProbe": {"enabled": false, "fields": {"label": "glow"}}}}
      }},
      {"prefab": "unit", "id": "w08", "overrides": {"body": {"tag": "Army"}}}
    ])");
    GameObject* w07 = s.findById("w07");
    auto* p = w07->getComponent<IoProbe>();
    EXPECT_EQ(w07->name, "Seven");
    EXPECT_NEAR(w07->transform().position().y, 1.0f, 1e-5f);  // position kept, only euler replaced
    EXPECT_NEAR(w07->transform().eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(p->count, 9);
    EXPECT_EQ(p->speed, 4.0f);                  // the prefab's value stays
    EXPECT_EQ(p->target, s.findById("hero"));   // override references use the scene's ids
    GameObject* aura = s.findById("w07/aura");
    EXPECT_FALSE(aura->activeSelf());
    EXPECT_FALSE(aura->getComponent<IoProbe>()->enabled());
    EXPECT_EQ(aura->getComponent<IoProbe>()->label, "glow");
    // The root's own inner id works like "", and other instances are untouched.
    EXPECT_EQ(s.findById("w08")->tag, "Army");
    EXPECT_EQ(s.findById("w08")->name, "Unit");
    EXPECT_TRUE(s.findById("w08/aura")->activeSelf());
    // The prefab leaves count out, so 2 is the probe's own default; the 9 given to w07 has not
    // reached this instance.
    EXPECT_EQ(s.findById("w08")->getComponent<IoProbe>()->count, 2);
}

TEST_F(Prefabs, NestedInstancesChainIds) {
    // The key "lead/aura" is a path through the nested instance. The override inside "squad" sets
    // the name and this one sets the tag, and both must end up on the same object.
    Scene& s = load(R"([
      {"id": "hero"},
      {"prefab": "squad", "id": "s1", "overrides": {"lead/aura": {"tag": "Glow"}}}
    ])");
    std::vector<std::string> ids;
    for (auto& o : s.objects()) ids.push_back(o->id);
    // Each root takes the id of its instance, so "squad" becomes s1 and "body" becomes s1/lead.
    // Only objects below a root add a part of their own, as aura does.
    EXPECT_EQ(ids, (std::vector<std::string>{"hero", "s1", "s1/lead", "s1/lead/aura"}));
    GameObject* aura = s.findById("s1/lead/aura");
    EXPECT_EQ(aura->name, "LeadAura");
    EXPECT_EQ(aura->tag, "Glow");
    EXPECT_EQ(s.findById("s1/lead")->transform().parent(), &s.findById("s1")->transform());
    // The reference "aura" is prefixed once per level: first to lead/aura within the squad, then
    // to s1/lead/aura in the scene.
    EXPECT_EQ(s.findById("s1/lead")->getComponent<IoProbe>()->target, aura);
}

TEST_F(Prefabs, BrokenPrefabsAndOverridesNameTheirFile) {
    dir.write("prefabs/loop.json", R"({"objects": [{"id": "r"}, {"prefab": "loop", "id": "again", "parent": "r"}]})");
    dir.write("prefabs/twins.json", R"({"objects": [{"id": "a"}, {"id": "b"}]})");
    dir.write("prefabs/typo.json", R"({"objects": [{"id": "r", "components": [{"type": "IoProbe", "fields": {"sped": 1}}]}]})");
    dir.write("prefabs/badref.json", R"({"objects": [{"id": "r", "components": [{"type": "IoProbe", "fields": {"target": {"ref": "nope"}}}]}]})");
    const std::string prefabs = dir.path() + "/prefabs/";
    struct Case {
        const char* objects;
        std::string message;
    };
    // A message starts with the prefab's path when the fault is in the prefab's own text, and with
    // "fixture" when it is in the scene, overrides included. The override that refers to "aura"
    // fails although w1/aura exists, since override references use scene ids; "hero" is defined
    // there so that the prefab's own reference is not the one reported. The duplicate case names
    // both places, because the first use of the id is inside the prefab.
    const Case cases[] = {
        {R"([{"prefab": "nosuch", "id": "w1"}])", "fixture: object 'w1': missing prefab 'nosuch' (no file " + prefabs + "nosuch.json)"},
        {R"([{"prefab": "loop", "id": "w1"}])", prefabs + "loop.json: object 'again': prefab 'loop' includes itself"},
        {R"([{"prefab": "twins", "id": "w1"}])", prefabs + "twins.json: a prefab needs exactly one root object, found 'a' and 'b'"},
        {R"([{"prefab": "typo", "id": "w1"}])", prefabs + "typo.json: object 'r': component 'IoProbe': unknown field 'sped'"},
        {R"([{"prefab": "badref", "id": "w1"}])",
         prefabs + "badref.json: object 'w1': component 'IoProbe': field 'target': dangling reference 'nope'"},
        {R"([{"prefab": "unit", "id": "w1", "overrides": {"halo": {"active": false}}}])",
         "fixture: object 'w1': overrides: prefab 'unit' has no object 'halo'"},
        {R"([{"prefab": "unit", "id": "w1", "overrides": {"aura": {"components": {"Rotator": {}}}}}])",
         "fixture: object 'w1/aura': overrides: component 'Rotator': the object has no such component"},
        {R"([{"id": "hero"}, {"prefab": "unit", "id": "w1", "overrides": {"": {"components": {"IoProbe": {"fields": {"count": "x"}}}}}}])",
         "fixture: object 'w1': component 'IoProbe': field 'count': expected a whole number, found a string"},
        {R"([{"id": "hero"}, {"prefab": "unit", "id": "w1", "overrides": {"": {"components": {"IoProbe": {"fields": {"target": {"ref": "aura"}}}}}}}])",
         "fixture: object 'w1': component 'IoProbe': field 'target': dangling reference 'aura'"},
        {R"([{"prefab": "unit", "id": "w1"}, {"id": "w1/aura"}])",
         "fixture: object 'w1/aura': duplicate id (first used in " + prefabs + "unit.json)"},
        {R"([{"prefab": "../unit", "id": "w1"}])", "fixture: object 'w1': prefab name '../unit' is not a plain file name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objects);
        EXPECT_EQ(error(c.objects), c.message);
    }
}

// Thirty files of about 100 bytes, each including the one before twice, ask for 2^31 objects:
// the read stops with one line before expanding them, instead of running out of memory.
TEST_F(Prefabs, ContentThatDoublesWithEveryPrefabStopsAtTheObjectBound) {
    // Each prefab holds its root plus two copies of the one before, so the sizes run 1, 3, 7 and
    // so on, or 2^k - 1 for p<k>. That is 1023 for p10, while p18 with 262143 is the first beyond
    // the bound of 200000.
    dir.write("prefabs/p1.json", R"({"objects": [{"id": "r"}]})");
    for (int k = 2; k <= 30; ++k) {
        const std::string inner = "p" + std::to_string(k - 1);
        dir.write("prefabs/p" + std::to_string(k) + ".json",
                  R"({"objects": [{"id": "r"}, {"prefab": ")" + inner + R"(", "id": "a", "parent": "r"}, {"prefab": ")" + inner +
                      R"(", "id": "b", "parent": "r"}]})");
    }
    // The scene's own object is blamed, not one deep inside the chain, so the message leads
    // straight to the instance that asked for too much.
    EXPECT_EQ(error(R"([{"prefab": "p30", "id": "top"}])"),
              "fixture: object 'top': prefab 'p30' takes the scene past 200000 objects, prefab contents included");
    // Below the bound the same files load whole.
    EXPECT_EQ(load(R"([{"prefab": "p10", "id": "top"}])").objects().size(), 1023u);
}
