// A defender's looks (eMemberMatChange) and the material fade (materialFadeOut), through the loop.
#include <gtest/gtest.h>

#include <string>

#include "game/enemy/eMemberMatChange.h"
#include "game/enemy/materialFadeOut.h"
#include "platform/render/renderer.h"
#include "platform/scene_io/scene_builder.h"
#include "support/scene_fixture.h"

using namespace platform;
using namespace platform::build;

namespace {

// A defender with three skinned meshes of two, one and two slots and three hidden extra items.
json looksScene(const std::vector<bool>& flags) {
    json objects = json::array();
    json meshes = json::array();
    for (int k = 0; k < 3; ++k) {
        const std::string id = "mesh" + std::to_string(k);
        json mats = k == 1 ? json::array({"skin"}) : json::array({"skin", "cloth"});
        objects.push_back(object(id, {component("SkinnedMeshRenderer", {{"materials", mats}})}).parent("d"));
        meshes.push_back(ref(id, "SkinnedMeshRenderer"));
    }
    for (int k = 1; k <= 3; ++k) objects.push_back(object("item" + std::to_string(k), json::array(), false).parent("d"));
    objects.push_back(object("d", {component("eMemberMatChange", {{"Level_1", "L1"},
                                                                  {"Level_2", "L2"},
                                                                  {"Level_3", "L3"},
                                                                  {"AandPItem_1", ref("item1")},
                                                                  {"AandPItem_2", ref("item2")},
                                                                  {"AandPItem_3", ref("item3")},
                                                                  {"Level", flags},
                                                                  {"SMR", meshes}})}));
    return sceneDoc(std::move(objects));
}

std::vector<std::string> names(Engine& e, const std::string& id) {
    std::vector<std::string> out;
    for (const Material& m : e.scene().findById(id)->getComponent<SkinnedMeshRenderer>()->materials) out.push_back(m.name);
    return out;
}

}  // namespace

// The look of every set flag is applied in one pass on the first frame: the last one's material
// ends up on all four places, every set flag's item shows. Without a flag nothing changes.
TEST(eMemberMatChange, AppliesTheSetLooksOnceOnTheFirstFrame) {
    using V = std::vector<std::string>;
    struct Case {
        const char* name;
        std::vector<bool> flags;
        V mesh0, mesh1, mesh2;
        bool items[3];
        bool changed;
    } cases[] = {
        {"look 2", {false, true, false}, {"skin", "L2"}, {"L2"}, {"L2", "L2"}, {false, true, false}, true},
        {"looks 1 and 3", {true, false, true}, {"skin", "L3"}, {"L3"}, {"L3", "L3"}, {true, false, true}, true},
        {"no look", {false, false, false}, {"skin", "cloth"}, {"skin"}, {"skin", "cloth"}, {false, false, false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        engine.loadSceneNow(readSceneJson(engine, looksScene(c.flags), "looks").value());
        engine.runFrames(2);
        EXPECT_EQ(names(engine, "mesh0"), c.mesh0);
        EXPECT_EQ(names(engine, "mesh1"), c.mesh1);
        EXPECT_EQ(names(engine, "mesh2"), c.mesh2);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(engine.scene().findById("item" + std::to_string(k + 1))->activeSelf(), c.items[k]);
        auto* looks = engine.scene().findById("d")->getComponent<eMemberMatChange>();
        EXPECT_EQ(looks->isMaterialChanged, c.changed);
        if (!c.changed) continue;
        // Applied once: a flag set later changes nothing.
        looks->Level = {true, false, false};
        engine.runFrames(1);
        EXPECT_EQ(names(engine, "mesh1"), c.mesh1);
        EXPECT_EQ(engine.scene().findById("item1")->activeSelf(), c.items[0]);
    }
}

// One fadeIN per frame takes the alpha from 1 to 0 in a second. Main material only: the alpha
// written is the countdown; every material: the alpha written trails it by one call. Clear
// startFadingOut: nothing moves.
TEST(materialFadeOut, FadesOneStepPerCallOnlyWhileEnabled) {
    struct Case {
        const char* name;
        bool multiple, start;
    } cases[] = {{"main material", false, true}, {"every material", true, true}, {"not started", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        loadJson(engine, R"([{"id": "body", "components": [
            {"type": "SkinnedMeshRenderer", "fields": {"materials": ["skin", {"name": "cloth", "color": [1, 0, 0, 0.8]}]}},
            {"type": "materialFadeOut", "fields": {"multipleMaterial": )" + std::string(c.multiple ? "true" : "false") +
                                 R"(, "startFadingOut": )" + (c.start ? "true" : "false") + "}}]}]");
        engine.runFrames(1);
        auto* fade = engine.scene().findById("body")->getComponent<materialFadeOut>();
        auto* smr = engine.scene().findById("body")->getComponent<SkinnedMeshRenderer>();
        ASSERT_EQ(fade->render, smr);
        const float dt = 1.0f / 60;
        fade->fadeIN();
        if (!c.start) {
            EXPECT_EQ(fade->x, 1.0f);
            EXPECT_EQ(smr->materials[0].color.a, 1.0f);
            EXPECT_EQ(smr->materials[1].color.a, 0.8f);
            continue;
        }
        EXPECT_FLOAT_EQ(fade->x, 1 - dt);
        EXPECT_FLOAT_EQ(smr->materials[0].color.a, c.multiple ? 1 : 1 - dt);
        EXPECT_FLOAT_EQ(smr->materials[1].color.a, c.multiple ? 1 : 0.8f);
        EXPECT_FLOAT_EQ(smr->materials[1].color.r, 1) << "colour kept";
        for (int k = 1; k < 70; ++k) {
            engine.runFrames(1);
            fade->fadeIN();
        }
        EXPECT_LE(fade->x, 0.0f);
        EXPECT_GT(fade->x, -dt) << "stops once at or below 0";
        EXPECT_LT(smr->materials[0].color.a, dt);
    }
}
