// The garrison of an enemy island: warriors shown from the front of the hidden pool, spots that
// list themselves while free, the walk, the single turn and the idle variants at a spot, the
// count for the save file, and shown-at-load counts that do not fit the pool. Real Detour agents
// and the real garrison animation controller.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "game/garrison/afkPositionControl.h"
#include "game/garrison/afkWManager.h"
#include "game/garrison/moveAFKW.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/object_list.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/scene_io/scene_builder.h"
#include "support/scene_fixture.h"

using namespace platform;
using namespace platform::build;

namespace {

// A town hall at the origin with `warriors` hidden garrison warriors g0.. (children of the
// garrison parent, standing in a row at z = -6) and `spots` spots s0.. at x = 6, 10, ...,
// listed free in the scene. `leftActive` garrison children at the end are left shown by the scene.
struct GarrisonRig {
    Engine engine;
    std::vector<GameObject*> g, s;

    GarrisonRig(int warriors, int spots, int leftActive = 0) {
        json objects = json::array();
        objects.push_back(object("ground", {component("BoxCollider", {{"size", {60, 1, 60}}}), component("NavMeshSurface")})
                              .at({0, -0.5f, 0}));
        std::vector<std::string> gi, si;
        for (int i = 0; i < warriors; ++i) gi.push_back("g" + std::to_string(i));
        for (int i = 0; i < spots; ++i) si.push_back("s" + std::to_string(i));
        std::vector<std::string> hidden(gi.begin(), gi.end() - leftActive);
        objects.push_back(object("th", {component("afkWManager", {{"afkWarrior", refs(hidden)},
                                                                  {"afkPosition", refs(si, "Transform")},
                                                                  {"afkList", ref("garrison")}})}));
        objects.push_back(object("garrison"));
        for (int i = 0; i < warriors; ++i)
            objects.push_back(object(gi[i], {component("NavMeshAgent", {{"stoppingDistance", 0.5}}),
                                             component("Animator", {{"controller", "garrison"}}),
                                             component("moveAFKW", {{"awm", ref("th", "afkWManager")},
                                                                    {"anime", ref(gi[i], "Animator")}}),
                                             component("controlAFKW")},
                                     i >= warriors - leftActive)
                                  .parent("garrison")
                                  .at({-8.0f + 3 * i, 0, -6}));
        for (int i = 0; i < spots; ++i)
            objects.push_back(object(si[i], {component("afkPositionControl", {{"afkWManager", ref("th", "afkWManager")}})})
                                  .at({6.0f + 4 * i, 0, 6}));
        engine.loadSceneNow(sceneFromJson(engine, sceneDoc(objects).dump()));
        for (const std::string& id : gi) g.push_back(engine.scene().findById(id));
        for (const std::string& id : si) s.push_back(engine.scene().findById(id));
    }

    afkWManager& awm() { return *engine.scene().findById("th")->getComponent<afkWManager>(); }
    moveAFKW& walker(size_t i) { return *g[i]->getComponent<moveAFKW>(); }
    afkPositionControl& spot(size_t i) { return *s[i]->getComponent<afkPositionControl>(); }
};

}  // namespace

// A shown warrior claims the first free spot at once, walks there, turns once to the spot's
// facing and idles, with "hangout" redrawn between 1 and 2 while "speed" keeps its last small value.
TEST(Garrison, ShownWarriorWalksToTheFirstFreeSpotTurnsAndIdles) {
    GarrisonRig rig(1, 2);
    rig.engine.runFrames(1);
    float face = rig.spot(0).rotatingFace;
    EXPECT_EQ(face, std::floor(face));
    EXPECT_GE(face, -360);
    EXPECT_LT(face, 360);

    rig.awm().activeListCount = 1;
    rig.awm().loadWarrior();
    EXPECT_TRUE(rig.g[0]->activeSelf());
    EXPECT_TRUE(rig.walker(0).isOccupied);
    EXPECT_EQ(rig.walker(0).destinationPosition, &rig.s[0]->transform());
    EXPECT_TRUE(rig.spot(0).isOccupied);
    EXPECT_EQ(rig.awm().afkPosition, std::vector<Transform*>{&rig.s[1]->transform()});

    Animator& anim = *rig.g[0]->getComponent<Animator>();
    int frames = 0;
    while (!rig.walker(0).isReched && frames < 600) {
        rig.engine.runFrames(1);
        ++frames;
    }
    ASSERT_TRUE(rig.walker(0).isReched) << "never arrived";
    EXPECT_GT(frames, 60) << "it walked";
    EXPECT_LE(distance(rig.g[0]->transform().position(), rig.s[0]->transform().position()), 1.5f);
    rig.engine.runFrames(30);
    EXPECT_NEAR(deltaAngle(rig.g[0]->transform().eulerAngles().y, face), 0, 0.5f);
    EXPECT_TRUE(anim.getBool("isreached"));
    float speed = anim.getFloat("speed");
    EXPECT_LE(speed, 0.1f);
    std::set<int> hangouts;
    for (int i = 0; i < 60; ++i) {
        rig.engine.runFrames(1);
        hangouts.insert(anim.getInteger("hangout"));
    }
    EXPECT_EQ(hangouts, (std::set<int>{1, 2}));
    EXPECT_EQ(anim.getFloat("speed"), speed);
    EXPECT_EQ(rig.awm().afkPosition, std::vector<Transform*>{&rig.s[1]->transform()}) << "a claimed spot stays unlisted";
}

// More warriors than spots: the ones beyond stand where they appeared, never arriving.
TEST(Garrison, WarriorsBeyondTheSpotsStandWhereTheyAppeared) {
    GarrisonRig rig(3, 2);
    rig.engine.runFrames(1);
    rig.awm().activeListCount = 3;
    rig.awm().loadWarrior();
    EXPECT_EQ(rig.walker(0).destinationPosition, &rig.s[0]->transform());
    EXPECT_EQ(rig.walker(1).destinationPosition, &rig.s[1]->transform());
    EXPECT_EQ(rig.walker(2).destinationPosition, nullptr);
    Vec3 appeared = rig.g[2]->transform().position();
    rig.engine.runFrames(400);
    EXPECT_TRUE(rig.walker(0).isReched && rig.walker(1).isReched);
    EXPECT_FALSE(rig.walker(2).isReched);
    EXPECT_LT(distance(rig.g[2]->transform().position(), appeared), 0.1f);
    EXPECT_FALSE(rig.g[2]->getComponent<Animator>()->getBool("isreached"));
}

// A warrior shown where no walkable ground is in reach (where a survivor stood on a deck) is set
// down on its spot and idles there, instead of standing stuck.
TEST(Garrison, WarriorShownOffTheGroundIsSetDownOnItsSpot) {
    GarrisonRig rig(1, 1);
    rig.engine.runFrames(1);
    rig.g[0]->transform().setPosition({80, 0, 80});
    rig.awm().activeListCount = 1;
    rig.awm().loadWarrior();
    ASSERT_FALSE(rig.g[0]->getComponent<NavMeshAgent>()->isOnNavMesh());
    rig.engine.runFrames(10);
    EXPECT_TRUE(rig.g[0]->getComponent<NavMeshAgent>()->isOnNavMesh());
    EXPECT_LE(distance(rig.g[0]->transform().position(), rig.s[0]->transform().position()), 0.5f);
    EXPECT_TRUE(rig.walker(0).isReched);
}

// Spots restore their listing every frame: an unclaimed spot missing from the list comes back,
// an occupied one leaves it.
TEST(Garrison, SpotsListThemselvesExactlyWhileFree) {
    GarrisonRig rig(0, 2);
    rig.awm().afkPosition.clear();
    rig.spot(1).isOccupied = true;
    rig.awm().afkPosition.push_back(&rig.s[1]->transform());
    rig.engine.runFrames(1);
    EXPECT_EQ(rig.awm().afkPosition, std::vector<Transform*>{&rig.s[0]->transform()});
    rig.engine.runFrames(5);
    EXPECT_EQ(rig.awm().afkPosition.size(), 1u);
}

// The count is of active children of the garrison parent, in child order, including any the
// scene left shown; it never shrinks.
TEST(Garrison, CountIsOfShownChildrenAndOnlyGrows) {
    GarrisonRig rig(5, 2, 1);  // g4 left shown by the scene
    rig.engine.runFrames(1);
    rig.awm().activeListCount = 2;
    rig.awm().loadWarrior();
    rig.awm().saveData();
    EXPECT_EQ(rig.awm().activeListCount, 3);
    EXPECT_EQ(rig.awm().activeAfkWarrior, (std::vector<GameObject*>{rig.g[0], rig.g[1], rig.g[4]}));
    rig.g[0]->setActive(false);
    rig.awm().saveData();
    EXPECT_EQ(rig.awm().activeListCount, 3);
}

// Shown at load: the count's warriors from the front of the pool. A count from a damaged or
// edited save that does not fit shows what the pool allows (all of it, or nobody) and is
// corrected to the number shown, with a warning.
TEST(Garrison, LoadShowsTheCountedWarriorsAndCopesWithCountsThatDoNotFit) {
    struct Row {
        int count, shown;
    };
    for (Row r : {Row{0, 0}, Row{3, 3}, Row{5, 5}, Row{99, 5}, Row{-2, 0}}) {
        SCOPED_TRACE(r.count);
        GarrisonRig rig(5, 5);
        rig.engine.runFrames(1);
        rig.awm().activeListCount = r.count;
        rig.awm().loadWarrior();
        for (int i = 0; i < 5; ++i) EXPECT_EQ(rig.g[i]->activeSelf(), i < r.shown) << "g" << i;
        EXPECT_EQ(rig.awm().afkWarrior.size(), static_cast<size_t>(5 - r.shown));
        EXPECT_EQ(rig.awm().activeListCount, r.shown);
        bool warned = false;
        for (const std::string& line : rig.engine.log().lines()) warned |= line.find("saved count") != std::string::npos;
        EXPECT_EQ(warned, r.count != r.shown);
        rig.engine.runFrames(1);
        rig.awm().saveData();
        EXPECT_EQ(rig.awm().activeListCount, r.shown) << "the next save writes what stands";
    }
}
