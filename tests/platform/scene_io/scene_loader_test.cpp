/*
 * Checks the scene loader from JSON text or file to live objects: attributes, transforms,
 * hierarchy, references between objects, and number ranges. The tests that succeed load a scene
 * into an engine and look objects up by id. The ones that fail use the read functions, which
 * return either a scene or a status whose one-line message names the file, the object and the
 * field. The last test ties the two together: a failed load must leave the engine's current scene
 * in place.
 */
#include <gtest/gtest.h>

#include "support/io_probe.h"
#include "platform/scene_io/scene_loader.h"
#include "support/scene_fixture.h"
#include "support/temp_dir.h"

using namespace platform;

namespace {
// Rotations leave small float errors, so positions are compared per axis with a tolerance instead
// of with ==.
void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}
}  // namespace

TEST(SceneLoader, ReadsLayersObjectsAndLocalTransforms) {
    Engine engine;
    // "hero" is a child of the turned "base", which makes its local and world positions differ. It
    // also carries two components of one type, the second of them disabled.
    Scene& s = loadJson(engine, R"({
      "buildIndex": 2,
      "layers": ["Default", "Player", "Army"],
      "ignoreLayers": [["Player", "Army"]],
      "objects": [
        {"id": "base", "name": "Base", "transform": {"position": [10, 0, 0], "euler": [0, 90, 0]}},
        {"id": "hero", "name": "Player", "tag": "Player", "layer": "Player", "parent": "base",
         "transform": {"position": [0, 0, 2], "scale": [2, 2, 2]},
         "components": [{"type": "IoProbe", "fields": {"speed": 6, "label": "hi"}},
                        {"type": "IoProbe", "enabled": false}]},
        {"id": "hidden", "active": false, "components": [{"type": "IoProbe"}]}
      ]})");
    EXPECT_EQ(s.buildIndex, 2);
    EXPECT_EQ(s.layers, (std::vector<std::string>{"Default", "Player", "Army"}));
    // The file lists the pair as Player, Army, which are layers 1 and 2. Asking for (2, 1) shows
    // that the order within a pair does not matter.
    EXPECT_TRUE(s.layersIgnore(2, 1));
    EXPECT_FALSE(s.layersIgnore(0, 1));

    GameObject* hero = s.findById("hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->name, "Player");
    EXPECT_EQ(hero->tag, "Player");
    // The object stores the layer's place in the scene's "layers" list, so "Player" becomes 1.
    EXPECT_EQ(hero->layer, 1);
    EXPECT_EQ(hero->transform().parent(), &s.findById("base")->transform());
    // Local pose as written; the parent's turn of 90 degrees carries +z to +x.
    expectNear(hero->transform().localPosition(), {0, 0, 2});
    // The base stands at x = 10 and the local z of 2 is turned onto x, which gives 12. The hero's
    // scale of 2 does not move the hero itself.
    expectNear(hero->transform().position(), {12, 0, 0});
    expectNear(hero->transform().localScale(), {2, 2, 2});

    auto probes = hero->getComponents<IoProbe>();
    // Both components are kept, in file order, so the indexes below match the JSON.
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[0]->speed, 6.0f);
    EXPECT_EQ(probes[0]->label, "hi");
    EXPECT_EQ(probes[0]->count, 2);  // left out: default kept
    EXPECT_EQ(probes[0]->offset, (Vec3{1, 2, 3}));
    EXPECT_FALSE(probes[1]->enabled());

    GameObject* hidden = s.findById("hidden");
    EXPECT_EQ(hidden->name, "hidden");  // the name defaults to the id
    EXPECT_EQ(hidden->tag, "Untagged");
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_EQ(hidden->getComponent<IoProbe>()->awakes, 0);  // inactive objects are not woken at load
    // The hero is active in the hierarchy, so its probe has been woken exactly once by the time
    // the load returns.
    EXPECT_EQ(probes[0]->awakes, 1);
}

TEST(SceneLoader, ReferencesResolveForwardAndBackward) {
    Engine engine;
    // "mid" refers both to an object listed before it and to one listed after it, so references
    // can only be resolved once every object exists.
    Scene& s = loadJson(engine, R"([
      {"id": "early", "components": [{"type": "IoProbe"}]},
      {"id": "mid", "components": [{"type": "IoProbe", "fields": {
          "target": {"ref": "late"},
          "anchor": {"ref": "early"},
          "buddy": {"ref": "late", "component": "IoProbe"},
          "list": [{"ref": "late"}, {"ref": "early"}, null]}}]},
      {"id": "late", "components": [{"type": "IoProbe", "fields": {"buddy": {"ref": "mid"}, "target": null}}]}
    ])");
    GameObject* early = s.findById("early");
    GameObject* late = s.findById("late");
    auto* mid = s.findById("mid")->getComponent<IoProbe>();
    EXPECT_EQ(mid->target, late);
    // A plain object reference also fills a Transform field: the type of the field decides what is
    // taken from the object.
    EXPECT_EQ(mid->anchor, &early->transform());
    EXPECT_EQ(mid->buddy, late->getComponent<IoProbe>());
    // A null entry keeps its place in the list, so the length and the later indexes stay as
    // written.
    EXPECT_EQ(mid->list, (std::vector<GameObject*>{late, early, nullptr}));
    EXPECT_EQ(late->getComponent<IoProbe>()->buddy, mid);  // backward, component type from the field
    EXPECT_EQ(late->getComponent<IoProbe>()->target, nullptr);
}

TEST(SceneLoader, ChildrenBeforeParentsStillNestInFileOrder) {
    Engine engine;
    // Every child here is listed before its parent, and "root" comes last, so a parent may not yet
    // exist when its child is read.
    Scene& s = loadJson(engine, R"([
      {"id": "b", "parent": "root"},
      {"id": "leaf", "parent": "a", "transform": {"position": [1, 0, 0]}},
      {"id": "a", "parent": "root", "transform": {"position": [0, 5, 0]}},
      {"id": "root", "active": false}
    ])");
    Transform& root = s.findById("root")->transform();
    ASSERT_EQ(root.childCount(), 2);
    // Siblings follow the file: "b" is listed before "a", so it is child 0. The "leaf" between
    // them belongs to "a" and does not count.
    EXPECT_EQ(root.child(0)->gameObject().id, "b");
    EXPECT_EQ(root.child(1)->gameObject().id, "a");
    // The position adds up along the chain: 1 in x from the leaf and 5 in y from "a".
    expectNear(s.findById("leaf")->transform().position(), {1, 5, 0});
    // Only "root" is set inactive. The leaf is two levels below it and still counts as inactive in
    // the hierarchy.
    EXPECT_FALSE(s.findById("leaf")->activeInHierarchy());
    // Scene order is file order, whatever the hierarchy.
    EXPECT_EQ(s.objects()[0]->id, "b");
    EXPECT_EQ(s.objects()[3]->id, "root");
}

// A long chain listed leaf first: it loads, every object under its parent, without walking the
// chain once per object; a long parent loop is refused in one short line.
TEST(SceneLoader, DeepParentChainsLoadAndLongLoopsAreNamedShortly) {
    const int n = 20000;
    json objects = json::array();
    // Counting down puts the leaf o19999 first and the root o0 last, so each object comes before
    // its parent.
    for (int i = n - 1; i >= 0; --i) {
        // A braced list of pairs that start with a string becomes a JSON object, while {0, 1, 0}
        // becomes an array.
        json o{{"id", "o" + std::to_string(i)}, {"transform", {{"position", {0, 1, 0}}}}};
        // o0 gets no parent here. It is the root of the chain until the loop is closed further
        // down.
        if (i) o["parent"] = "o" + std::to_string(i - 1);
        objects.push_back(o);
    }
    // The first entry is the leaf, so the probe sits at the deepest point and shows that waking
    // reaches it.
    objects[0]["components"] = json::array({json{{"type", "IoProbe"}}});
    {
        // The block destroys this engine, and with it the deep chain, before the loop is tried
        // with a fresh one.
        Engine engine;
        Scene& s = loadDoc(engine, objects);
        GameObject& leaf = *s.findById("o" + std::to_string(n - 1));
        // Each of the 20000 objects adds 1 in y, so the leaf stands at 20000. Whole numbers of
        // this size are exact in a float.
        EXPECT_NEAR(leaf.transform().position().y, float(n), 1e-3f);
        EXPECT_TRUE(leaf.activeInHierarchy());
        EXPECT_EQ(leaf.getComponent<IoProbe>()->awakes, 1);
        // Switching off the root must reach the leaf 19999 levels below.
        s.findById("o0")->setActive(false);
        EXPECT_FALSE(leaf.activeInHierarchy());
    }
    objects.back()["parent"] = "o" + std::to_string(n - 1);  // o0 under the leaf: one loop of them all
    Engine engine;
    const auto loop = readSceneJson(engine, json{{"objects", objects}}, "loop.json");
    ASSERT_FALSE(loop);
    const std::string m = loop.status().message();
    EXPECT_EQ(m.find('\n'), std::string::npos);
    // Writing out all 20000 ids would take more than 100000 characters, so the message has to
    // shorten the cycle and give its length instead.
    EXPECT_LT(m.size(), 200u) << m;
    // The object blamed is the first one listed, o19999. The compared text stops inside the second
    // id, so this check does not fix how the cycle is shortened.
    EXPECT_EQ(m.substr(0, 48), "loop.json: object 'o19999': 'parent': cycle o199");
    EXPECT_NE(m.find("(20000 objects)"), std::string::npos) << m;
}

TEST(SceneLoader, BrokenFilesStopWithOneLineNamingFileObjectAndField) {
    struct Case {
        const char* what;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"invalid JSON", "{\n  \"objects\": [\n    {\"id\": \"a\",}\n  ]\n}",
         "bad.json: invalid JSON at line 3, column 16: syntax error while parsing object key - unexpected '}'; expected string literal"},
        {"unknown component type", R"({"objects": [{"id": "hero", "components": [{"type": "Rotater"}]}]})",
         "bad.json: object 'hero': components[0]: unknown component type 'Rotater'"},
        {"unknown field", R"({"objects": [{"id": "hero", "components": [{"type": "IoProbe", "fields": {"sped": 1}}]}]})",
         "bad.json: object 'hero': component 'IoProbe': unknown field 'sped'"},
        {"wrong value type", R"({"objects": [{"id": "hero", "components": [{"type": "IoProbe", "fields": {"speed": "fast"}}]}]})",
         "bad.json: object 'hero': component 'IoProbe': field 'speed': expected a number, found a string"},
        {"wrong list item", R"({"objects": [{"id": "hero", "components": [{"type": "IoProbe", "fields": {"offset": [1, 2]}}]}]})",
         "bad.json: object 'hero': component 'IoProbe': field 'offset': expected a list of 3 numbers, found a list"},
        {"dangling reference", R"({"objects": [{"id": "hero", "components": [{"type": "IoProbe", "fields": {"target": {"ref": "ghost"}}}]}]})",
         "bad.json: object 'hero': component 'IoProbe': field 'target': dangling reference 'ghost'"},
        {"reference to a missing component",
         R"({"objects": [{"id": "a"}, {"id": "hero", "components": [{"type": "IoProbe", "fields": {"buddy": {"ref": "a"}}}]}]})",
         "bad.json: object 'hero': component 'IoProbe': field 'buddy': dangling reference 'a': the object has no component of this field's type"},
        {"duplicate id", R"({"objects": [{"id": "hero"}, {"id": "hero"}]})", "bad.json: object 'hero': duplicate id"},
        {"missing prefab", R"({"objects": [{"prefab": "nosuch", "id": "w07"}]})",
         "bad.json: object 'w07': missing prefab 'nosuch' (no file "},
        {"unknown layer", R"({"layers": ["Default"], "objects": [{"id": "hero", "layer": "Player"}]})",
         "bad.json: object 'hero': 'layer': unknown layer 'Player'"},
        {"unknown layer in ignoreLayers", R"({"ignoreLayers": [["Default", "Water"]]})",
         "bad.json: 'ignoreLayers'[0]: unknown layer 'Water'"},
        {"parent cycle", R"({"objects": [{"id": "a", "parent": "c"}, {"id": "b", "parent": "a"}, {"id": "c", "parent": "b"}]})",
         "bad.json: object 'a': 'parent': cycle a -> c -> b -> a"},
        {"own parent", R"({"objects": [{"id": "a", "parent": "a"}]})", "bad.json: object 'a': 'parent': cycle a -> a"},
        {"missing parent", R"({"objects": [{"id": "a", "parent": "zz"}]})",
         "bad.json: object 'a': 'parent': no object 'zz' in the scene"},
        {"unknown object key", R"({"objects": [{"id": "a", "compnents": []}]})", "bad.json: object 'a': unknown key 'compnents'"},
        {"missing id", R"({"objects": [{"name": "a"}]})", "bad.json: objects[0]: missing 'id'"},
        {"wrong attribute type", R"({"objects": [{"id": "a", "active": "yes"}]})",
         "bad.json: object 'a': 'active': expected a boolean, found a string"},
        {"bad transform", R"({"objects": [{"id": "a", "transform": {"position": [0, "1", 0]}}]})",
         "bad.json: object 'a': 'transform': 'position': expected a list of 3 numbers, found a list"},
        {"not a scene", R"([1, 2])", "bad.json: expected a scene {\"objects\": [...]}, found a list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        // The engine is needed even though nothing is loaded into it. The name passed last stands
        // in for a path and must come back both in the message and in source().
        const auto scene = readSceneText(engine, c.text, "bad.json");
        ASSERT_FALSE(scene);
        const std::string m = scene.status().message();
        EXPECT_EQ(m.find('\n'), std::string::npos) << m;
        // The table holds only the start of each message, which allows for a path or other detail
        // after it.
        EXPECT_EQ(m.substr(0, std::string(c.message).size()), c.message);
        EXPECT_EQ(scene.status().source(), "bad.json");
    }
}

// Numbers are never wrapped, turned infinite or read as negative: beyond a field's range they are
// an error naming the field; at the edges they read as written.
TEST(SceneLoader, NumbersBeyondAFieldsRangeAreRefusedNamingTheField) {
    // Wraps the given fields in a scene with a single probe, so a case shows only the value under
    // test.
    auto probe = [](const std::string& fields) {
        return R"({"objects": [{"id": "p", "components": [{"type": "IoProbe", "fields": )" + fields + "}]}]}";
    };
    // The same wrapping for any component type, used for built-in components whose fields have
    // narrower limits than their number type.
    auto on = [](const std::string& type, const std::string& fields) {
        return R"({"objects": [{"id": "p", "components": [{"type": ")" + type + R"(", "fields": )" + fields + "}]}]}";
    };
    struct Case {
        std::string text;
        const char* message;
    };
    // The first two counts are one step beyond each end of a 32-bit int. 18446744073709551615 is
    // 2^64 - 1, which would read as -1 if wrapped, and the buildIndex of 4294967296 is 2^32, which
    // would become 0. 1e39 fits a double but not a float, whose largest value is about 3.4e38, so
    // it would turn infinite. In vectors the offending element is named by its index from 0.
    const Case cases[] = {
        {probe(R"({"count": 2147483648})"), "field 'count': expected a whole number from -2147483648 to 2147483647, found 2147483648"},
        {probe(R"({"count": -2147483649})"), "field 'count': expected a whole number from -2147483648 to 2147483647, found -2147483649"},
        {probe(R"({"count": 18446744073709551615})"), "field 'count': expected a whole number from -2147483648 to 2147483647, found 18446744073709551615"},
        {probe(R"({"speed": 1e39})"), "field 'speed': the number 1e+39 is beyond the range of a float"},
        {probe(R"({"speed": -1e39})"), "field 'speed': the number -1e+39 is beyond the range of a float"},
        {probe(R"({"offset": [0, 1e39, 0]})"), "field 'offset': [1]: the number 1e+39 is beyond the range of a float"},
        {R"({"objects": [{"id": "p", "transform": {"position": [0, 0, 1e300]}}]})",
         "object 'p': 'transform': 'position'[2]: the number 1e+300 is beyond the range of a float"},
        {R"({"buildIndex": 4294967296})", "'buildIndex': 4294967296 is beyond the 32-bit range"},
        {on("NavMeshSurface", R"({"agentRadius": 1e30})"), "field 'agentRadius': expected a number from 0 to 50, found 1e+30"},
        {on("NavMeshSurface", R"({"maxSlope": -1})"), "field 'maxSlope': expected a number from 0 to 90, found -1"},
        {on("NavMeshAgent", R"({"radius": 1000})"), "field 'radius': expected a number from 0 to 50, found 1000"},
        {on("BoxCollider", R"({"size": [1, 1e9, 1]})"), "field 'size': [1]: expected a number from -100000 to 100000, found 1000000000"},
        {on("CharacterController", R"({"height": -2})"), "field 'height': expected a number from 0 to 100000, found -2"},
        {on("Rigidbody", R"({"mass": 1e12})"), "field 'mass': expected a number from 0 to 1e+09, found 1000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Engine engine;
        const auto scene = readSceneText(engine, c.text, "big.json");
        ASSERT_FALSE(scene);
        // The text is searched for anywhere in the message, because the table leaves out the file
        // name and, in most cases, the object and component before the field.
        EXPECT_NE(scene.status().message().find(c.message), std::string::npos) << scene.status().message();
    }
    Engine engine;
    // The lowest int and a value just under the float maximum are both accepted, so the limits
    // themselves count as valid. value() relies on this read succeeding.
    auto edges = readSceneText(engine, probe(R"({"count": -2147483648, "speed": 3.4e38})"), "edges.json").value();
    EXPECT_EQ(edges->findById("p")->getComponent<IoProbe>()->count, -2147483648);
    EXPECT_EQ(edges->findById("p")->getComponent<IoProbe>()->speed, 3.4e38f);
}

TEST(SceneLoader, FailedLoadKeepsTheCurrentSceneAndReportsTheFile) {
    TempDir dir;
    const std::string good = dir.write("good.json", R"({"objects": [{"id": "keep", "components": [{"type": "IoProbe"}]}]})");
    // 1.5 is valid JSON but not a whole number, so the fault appears only when the value is
    // assigned to the int field, after the text has been parsed.
    const std::string bad = dir.write("bad.json", R"({"objects": [{"id": "x", "components": [{"type": "IoProbe", "fields": {"count": 1.5}}]}]})");
    Engine engine;
    ASSERT_TRUE(loadSceneFile(engine, good));
    // A Status converts to true on success, so EXPECT_FALSE here means that the load was refused.
    const Status failed = loadSceneFile(engine, bad);
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.message(), bad + ": object 'x': component 'IoProbe': field 'count': expected a whole number, found a number");
    EXPECT_EQ(failed.source(), bad);
    ASSERT_NE(engine.scene().findById("keep"), nullptr);
    // The path must still be that of the first file, so the failed load has changed neither the
    // objects nor the record of where they came from.
    EXPECT_EQ(engine.scene().path, good);

    const auto missing = readSceneFile(engine, dir / "none.json");
    EXPECT_EQ(missing.status().message(), dir / "none.json" + ": cannot open: No such file or directory");
    // The fault kind lets a caller tell a file that is absent from one that is broken, without
    // looking at the message text.
    EXPECT_EQ(missing.status().fault(), Fault::Missing);
    auto ok = readSceneFile(engine, good);
    ASSERT_TRUE(ok);
    // The result holds a pointer to the scene, hence the double step: first to the pointer, then
    // to the scene.
    EXPECT_NE((*ok)->findById("keep"), nullptr);
    EXPECT_FALSE((*ok)->live());  // read, not loaded
}
