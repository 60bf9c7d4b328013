/*
 * Builds scenes from JSON text or, in the last test, by hand, and compares what `stateDump`
 * returns with exact keys, values and text. Objects pass through `loadJson` into the engine,
 * frames may run, and the dump then reads poses, component fields, the log and what services
 * append. `roundFloats` is tested alone and then through a dump, because the exact number
 * comparisons depend on it. The file form from `writeStateDump` is held to the same text as
 * `stateDumpText`, and must parse back to the same data.
 */
#include <gtest/gtest.h>

#include "support/io_probe.h"
#include "platform/scene_io/state_dump.h"
#include "support/scene_fixture.h"
#include "support/temp_dir.h"
#include "platform/core/service_dump.h"

using namespace platform;

namespace {
// Returns the keys in the order the object iterates them. The expected lists are not alphabetical,
// so comparing them also pins the order in which the dump writes its keys.
std::vector<std::string> keys(const json& j) {
    std::vector<std::string> out;
    for (auto it = j.begin(); it != j.end(); ++it) out.push_back(it.key());
    return out;
}

// Records a sound and a vibration the way the audio and device services do.
class RecordingService : public Service {
public:
    void dump(ServiceDump& out) const override {
        out.root["sounds"].push_back("WSpwan");
        out.root["vibrations"].push_back(json::array({50, 255}));
    }
};
}  // namespace

TEST(StateDump, HasTheHouseShapeWithWorldPosesAndReferenceIds) {
    Engine engine;
    // The service must be added before the dump is taken, since it contributes the one sound and
    // the one vibration expected below.
    engine.addService<RecordingService>({});
    loadJson(engine, R"({"buildIndex": 1, "layers": ["Default", "Player"], "objects": [
      {"id": "base", "transform": {"position": [1, 0, 0], "euler": [0, 90, 0]}},
      {"id": "hero", "name": "Player", "tag": "Player", "layer": "Player", "parent": "base",
       "transform": {"position": [0, 0, 2]},
       "components": [{"type": "IoProbe", "fields": {"speed": 0.1, "target": {"ref": "base"},
                        "buddy": {"ref": "hero"}, "list": [{"ref": "base"}, null]}}]},
      {"id": "off", "active": false, "components": [{"type": "IoProbe", "enabled": false}]}
    ]})");
    engine.log().info("DATA LOADED");
    engine.runFrames(60);
    json d = stateDump(engine);

    EXPECT_EQ(keys(d), (std::vector<std::string>{"frame", "time", "scene", "objects", "log", "sounds", "vibrations"}));
    EXPECT_EQ(d["frame"], 60);
    EXPECT_EQ(d["time"], 1.0);  // 60 float steps of 1/60 add up to 1.00000008 before rounding
    // Comes from `buildIndex` in the scene text.
    EXPECT_EQ(d["scene"], 1);
    EXPECT_EQ(d["log"], json::array({"DATA LOADED"}));
    EXPECT_EQ(d["sounds"], json::array({"WSpwan"}));
    EXPECT_EQ(d["vibrations"], json::parse("[[50, 255]]"));

    ASSERT_EQ(d["objects"].size(), 3u);
    // Objects keep the order of the scene text, so index 1 is the hero. The size is asserted first
    // because the indexing would otherwise run past the end of a shorter list.
    const json& hero = d["objects"][1];
    EXPECT_EQ(keys(hero), (std::vector<std::string>{"id", "name", "tag", "layer", "activeSelf", "parent", "position", "euler",
                                                    "components"}));
    EXPECT_EQ(hero["id"], "hero");
    EXPECT_EQ(hero["name"], "Player");
    EXPECT_EQ(hero["layer"], "Player");
    EXPECT_EQ(hero["parent"], "base");
    // The hero's local 2 along +z becomes 2 along +x under the base's 90 degree turn, and the
    // base's own x of 1 makes it 3.
    EXPECT_EQ(hero["position"], json::parse("[3.0, 0.0, 0.0]"));  // world: the parent turns +z to +x
    EXPECT_EQ(hero["euler"], json::parse("[0.0, 90.0, 0.0]"));
    const json& probe = hero["components"][0];
    EXPECT_EQ(keys(probe), (std::vector<std::string>{"type", "enabled", "fields"}));
    EXPECT_EQ(probe["type"], "IoProbe");
    const json& f = probe["fields"];
    // The scene sets only four of these nine fields; the others are dumped as well, with the
    // values the component already had.
    EXPECT_EQ(keys(f), (std::vector<std::string>{"speed", "count", "flag", "label", "offset", "target", "anchor", "buddy", "list"}));
    EXPECT_EQ(f["speed"], 0.1);  // the float 0.1 is 0.10000000149 as a double
    EXPECT_EQ(f["target"], "base");
    EXPECT_EQ(f["anchor"], nullptr);
    // Both `target` and `buddy` are written as plain object ids in the scene, yet this one comes
    // out with the component type after `#`.
    EXPECT_EQ(f["buddy"], "hero#IoProbe");
    EXPECT_EQ(f["list"], json::parse(R"(["base", null])"));

    const json& off = d["objects"][2];
    EXPECT_EQ(off["activeSelf"], false);
    EXPECT_EQ(off["parent"], nullptr);
    EXPECT_EQ(off["components"][0]["enabled"], false);
}

TEST(StateDump, RoundsFloatsWithoutNegativeZero) {
    json j = json::parse(R"({"a": -0.0, "b": 1e-9, "c": [-0.0000004, 2.0000004, 12345.6789012], "n": 3, "s": "x"})");
    roundFloats(j);
    // Compared as text because -0.0 == 0.0 as numbers, so a value comparison would let a minus
    // sign through. Six decimals are kept: 12345.6789012 becomes 12345.678901, and the integer 3
    // gains no fraction.
    EXPECT_EQ(j.dump(), R"({"a":0.0,"b":0.0,"c":[0.0,2.0,12345.678901],"n":3,"s":"x"})");

    Engine engine;
    loadJson(engine, R"([{"id": "a", "transform": {"euler": [0, -90, 0], "position": [-0.0, -0.0000001, 0.1]}}])");
    json d = stateDump(engine);
    // A turn of -90 is reported as 270.
    EXPECT_EQ(d["objects"][0]["euler"].dump(), "[0.0,270.0,0.0]");
    EXPECT_EQ(d["objects"][0]["position"].dump(), "[0.0,0.0,0.1]");
}

TEST(StateDump, KeptObjectsComeFirstAndTheFileIsTheText) {
    Engine engine;
    loadJson(engine, R"([{"id": "scene1"}, {"id": "kept"}])");
    // Must come before the second load, which drops `scene1` but carries this object over.
    engine.keepAcrossLoads(*engine.scene().findById("kept"));
    loadJson(engine, R"([{"id": "scene2", "transform": {"position": [1, 2.5, -3]}}])");
    engine.log().info("one");
    engine.log().info("two");
    json d = stateDump(engine);
    ASSERT_EQ(d["objects"].size(), 2u);
    EXPECT_EQ(d["objects"][0]["id"], "kept");
    EXPECT_EQ(d["objects"][1]["id"], "scene2");

    TempDir dir;
    const Status written = writeStateDump(engine, dir / "d.json");
    ASSERT_TRUE(written) << written.message();
    const std::string text = TempDir::read(dir / "d.json");
    EXPECT_EQ(text, stateDumpText(engine));
    // No frame has run, so the frame is 0. The 16 characters end exactly at the first newline
    // after it.
    EXPECT_EQ(text.substr(0, 16), "{\n  \"frame\": 0,\n");  // 2-space indent
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(json::parse(text), d);
    // Numbers of a list share a line, strings get one each.
    EXPECT_NE(text.find("\n      \"position\": [1.0, 2.5, -3.0],\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n  \"log\": [\n    \"one\",\n    \"two\"\n  ],\n  \"sounds\": [],\n"), std::string::npos) << text;

    const Status refused = writeStateDump(engine, dir / "no/such/dir/d.json");
    // The missing folders are not created; the system's reason is passed on after the path.
    EXPECT_EQ(refused.message(), dir / "no/such/dir/d.json" + ": cannot write: No such file or directory");
}

// Each object's world pose comes from its parent's: a deep chain dumps in one pass, and every
// object's pose is the one its transform gives.
TEST(StateDump, DeepChainsDumpEveryWorldPose) {
    Engine engine;
    Scene& s = engine.scene();
    const int n = 20000;
    Transform* parent = nullptr;
    for (int i = 0; i < n; ++i) {
        GameObject& o = s.createObject("o", "o" + std::to_string(i));
        o.transform().setLocalPosition({0, 0, 1});
        o.transform().setLocalEulerAngles({0, i % 3 == 0 ? 1.0f : 0.0f, 0});
        // The factor stays close to 1 because it multiplies up along the chain: 4000 levels of
        // 1.001 give about 54, while 4000 of 1.1 would overflow a float.
        o.transform().setLocalScale({1, 1, i % 5 == 0 ? 1.001f : 1.0f});
        if (parent) o.transform().setParent(parent, false);
        // The pointer is used after the next `createObject`, so objects must not move in memory as
        // the scene grows.
        parent = &o.transform();
    }
    const json dump = stateDump(engine);
    ASSERT_EQ(dump["objects"].size(), size_t(n));
    // Object 1 is the first with a parent; the others sample the start, middle and very end of the
    // chain.
    for (int i : {1, 2, 777, n / 2, n - 1}) {
        SCOPED_TRACE(i);
        const json& e = dump["objects"][size_t(i)];
        const Transform& t = s.findById("o" + std::to_string(i))->transform();
        const Vec3 p = t.position(), r = t.eulerAngles();
        json expect{{"position", {double(p.x), double(p.y), double(p.z)}}, {"euler", {double(r.x), double(r.y), double(r.z)}}};
        // The transform's floats are widened to double and rounded just as the dump's are, so the
        // comparison can be exact.
        roundFloats(expect);
        EXPECT_EQ(e["position"], expect["position"]);
        EXPECT_EQ(e["euler"], expect["euler"]);
    }
}
