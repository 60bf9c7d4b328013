// An island won with both sides fighting for real: the town hall dispatches the squad, warriors
// and defenders trade blows through their animation events, the last defender falls, every
// survivor goes home leaving a garrison warrior that walks to a spot, the count is saved, and a
// restart on the same data directory shows the same garrison and no defenders.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/army/WarriorManager.h"
#include "game/enemy/TownHallManager.h"
#include "game/garrison/afkWManager.h"
#include "game/garrison/moveAFKW.h"
#include "platform/core/engine.h"
#include "platform/core/object_list.h"
#include "platform/scene_io/scene_builder.h"
#include "platform/scene_io/scene_loader.h"
#include "support/temp_dir.h"

using namespace platform;
using namespace platform::build;

namespace {

// Sizes the squad here and in the checks, but the test also spells out g1 to g3 and the count 3,
// so a new value means changing those lines too. It must not exceed kGarrison, since each survivor
// takes one warrior from the pool.
constexpr int kWarriors = 3;
constexpr int kGarrison = 5;  // more hidden garrison warriors than survivors

// Each reference names the warrior's own id, so no two warriors share an animator, health or move
// component. The destination is the hero, who has to be in the same scene under that id.
json warrior(const std::string& id, float x) {
    return object(id, {component("NavMeshAgent"), component("Animator", {{"controller", "warrior"}}),
                       component("aMemberMove", {{"anime", ref(id, "Animator")}, {"DestinationToMove", ref("hero")},
                                                 {"stoppingDistance", 2}, {"followingPlayer", true}}),
                       component("playerHealthControl", {{"health", {{"attackSpeed", 1.0}}}, {"warrior", {{"AttackRange", 3}}}}),
                       component("aMemberControl", {{"move", ref(id, "aMemberMove")},
                                                    {"hCon", ref(id, "playerHealthControl")},
                                                    {"animator", ref(id, "Animator")},
                                                    {"currentAttackDamage", 10}}),
                       component("aMemberHPManager", {{"HP", ref(id, "aMemberControl")}})})
        .name("warrior").layer("Army").at({x, 0, -9});
}

// Built like the warriors, with references to its own components only. The hall's eMan list names
// the ids, so a further defender must be added there as well as pushed into the scene.
json defender(const std::string& id, float x) {
    return object(id, {component("eMemberControlAi", {{"hCon", ref(id, "eMemberHealthControl")},
                                                      {"animator", ref(id, "Animator")},
                                                      {"warrior", {{"AttackRange", 3}}}}),
                       component("eMemberHealthControl", {{"health", {{"HP", 30}, {"attackDamage", 5}}}}),
                       component("eMemberHPManager", {{"HP", ref(id, "eMemberControlAi")}}),
                       component("Animator", {{"controller", "enemy"}}),
                       component("SphereCollider", {{"isTrigger", true}})})
        .tag("eCol").layer("Enemy").parent("hall").at({x, 0, 4});
}

// References are by id and may point forward: the managers name the hall well before it is pushed.
// Ids must therefore be unique, and renaming one means changing each reference to it.
json island() {
    json o = json::array();
    // The box is 1 high and centred at -0.5, so its top lies at height 0, where the units are
    // placed. It spans -30 to 30 both ways, which covers the landing at z -14 and the spots at z
    // 10.
    o.push_back(object("ground", {component("BoxCollider", {{"size", {60, 1, 60}}}), component("NavMeshSurface")})
                    .tag("Ground").at({0, -0.5f, 0}));
    o.push_back(object("audio", {component("AudioSource"),
                                 component("AM", {{"BattleVictory", "BattleVictory"}, {"WAttack", json::array({"swing"})},
                                                  {"WDeath", json::array({"death"})}})}));
    o.push_back(object("managers", {component("WarriorManager", {{"isArmyOnWar", true}}, false),
                                    component("SaveAndLoadData", {{"thm", refs({"hall"}, "TownHallManager")}, {"path", "/save.dat"}})}));
    o.push_back(object("pool").name("Warriors"));
    // Starts hidden, so the test can tell that the hall itself showed it.
    o.push_back(object("attackBtn", {component("Button", {{"target", ref("hall", "TownHallManager")}, {"operation", "AttackButton"}})},
                       false));
    o.push_back(object("winPanel", {component("UIWinPanal")}, false));
    o.push_back(object("rec"));
    o.push_back(object("blc", json::array(), false));
    o.push_back(object("landing").at({0, 0, -14}));
    std::vector<std::string> squad;
    // Gives w1 to w3. The hero gets the same list in both squad fields, and the warriors are built
    // from it further down.
    for (int k = 1; k <= kWarriors; ++k) squad.push_back("w" + std::to_string(k));
    o.push_back(object("hero", {component("playerControl", {{"aMan", refs(squad)}, {"aManWithPlayer", refs(squad)},
                                                            {"endPosition", ref("landing")}}),
                                component("playerHealthControl"), component("SphereCollider", {{"isTrigger", true}})})
                    .name("Player").tag("Player").layer("Player").at({0, 0, -6}));
    // Both lists have five entries, so three survivors leave two warriors hidden and two spots
    // free.
    std::vector<std::string> hidden, spots;
    for (int k = 1; k <= kGarrison; ++k) hidden.push_back("g" + std::to_string(k));
    for (int k = 1; k <= kGarrison; ++k) spots.push_back("s" + std::to_string(k));
    // awm is set in the scene: the save is read at creation, before the hall's first frame.
    o.push_back(object("hall", {component("TownHallManager", {{"eMan", refs({"d1", "d2"})}, {"awm", ref("hall", "afkWManager")},
                                                              {"eBase", {{"Player", {"Player"}}, {"LandRange", 15}, {"AttackRange", 10}}},
                                                              {"UI", ref("attackBtn")}, {"UIWinPanal", ref("winPanel")},
                                                              {"REC", ref("rec")}, {"BLC", ref("blc")}}),
                                component("afkWManager", {{"afkWarrior", refs(hidden)}, {"afkPosition", refs(spots, "Transform")},
                                                          {"afkList", ref("garrison")}})}));
    o.push_back(defender("d1", -3));
    o.push_back(defender("d2", 3));
    // The saved count is taken from the shown children of this object, so the garrison warriors
    // below must be parented to it.
    o.push_back(object("garrison").parent("hall"));
    for (int k = 1; k <= kGarrison; ++k) {
        const std::string& id = hidden[k - 1];
        o.push_back(object(id, {component("NavMeshAgent", {{"stoppingDistance", 0.3}}),
                                component("Animator", {{"controller", "garrison"}}),
                                component("moveAFKW", {{"awm", ref("hall", "afkWManager")}, {"anime", ref(id, "Animator")}})},
                           false)
                        .layer("Army").parent("garrison"));
        // The spots run along z 10 at x -8, -4, 0, 4 and 8. Index k pairs a warrior with a spot
        // only while building; at run time a shown warrior claims a free spot.
        o.push_back(object(spots[k - 1], {component("afkPositionControl", {{"afkWManager", ref("hall", "afkWManager")}})})
                        .parent("hall").at({-8.0f + 4 * (k - 1), 0, 10}));
    }
    // Puts the squad at x -2, 0 and 2, three units behind the hero.
    for (int k = 1; k <= kWarriors; ++k) o.push_back(warrior(squad[k - 1], 2.0f * k - 4));
    return sceneDoc(std::move(o), {"Default", "Player", "Enemy", "Army"}, -1, json::array({{"Player", "Army"}}));
}

// Members are destroyed in reverse order, so the engine goes before the directory it saves into.
struct Island {
    test_support::TempDir dir;
    std::unique_ptr<Engine> engine;

    // The old engine is destroyed first. Assigning the new one directly would construct it while
    // the old one still existed, with both on the same data directory.
    void start() {
        engine.reset();
        EngineConfig c;
        c.dataDir = dir.path();
        engine = std::make_unique<Engine>(c);
        engine->loadSceneNow(readSceneJson(*engine, island(), "island").value());
    }
    GameObject& obj(const std::string& id) { return *engine->scene().findById(id); }
    // Looked up on each call, because a reference kept across start() would point into the
    // destroyed scene.
    TownHallManager& hall() { return *obj("hall").getComponent<TownHallManager>(); }
    afkWManager& garrison() { return *obj("hall").getComponent<afkWManager>(); }
    // Also advances the game by one frame.
    void press(const std::string& button) {
        FrameInput in;
        in.presses = {button};
        engine->frame(in);
    }
    // Walks the pool in order g1 to g5, so the result does not tell in which order the warriors
    // appeared.
    std::vector<std::string> shownGarrison() {
        std::vector<std::string> ids;
        for (int k = 1; k <= kGarrison; ++k)
            if (obj("g" + std::to_string(k)).activeSelf()) ids.push_back("g" + std::to_string(k));
        return ids;
    }
};

}  // namespace

TEST(Conquest, SurvivorsLeaveTheirGarrisonWhichIsSavedAndStandsAgainAfterARestart) {
    Island isle;
    isle.start();
    // Gives the hall time to show the button: the hero stands 6 from it, inside the attack range
    // of 10.
    isle.engine->runFrames(3);
    ASSERT_TRUE(isle.obj("attackBtn").activeSelf()) << "the hero stands in the attack range with a squad";
    isle.press("attackBtn");

    int frames = 0;
    // Stepping one frame at a time lets the check below run after each one. The limit of 1800
    // frames ends the loop if the fight stalls.
    while (!isle.hall().landConquer && frames < 60 * 30) {
        isle.engine->runFrames(1);
        ++frames;
        // Until the count, every survivor that has gone home has left its garrison warrior.
        if (!isle.hall().landConquer) {
            // A warrior who has gone home is inactive. Hiding him and showing his replacement must
            // fall in the same frame, or the two numbers differ: with w1 home, exactly one
            // garrison warrior may stand.
            int home = 0;
            for (int k = 1; k <= kWarriors; ++k) home += !isle.obj("w" + std::to_string(k)).activeSelf();
            ASSERT_EQ(static_cast<int>(isle.shownGarrison().size()), home) << "frame " << frames;
        }
    }
    // The loop also ends on the frame limit, so this tells a win from a timeout.
    ASSERT_TRUE(isle.hall().landConquer) << "never conquered";
    EXPECT_FALSE(isle.obj("d1").activeSelf());
    EXPECT_FALSE(isle.obj("d2").activeSelf());
    // Holds copied ids, not pointers, so the list can still be compared after the restart.
    const std::vector<std::string> garrison = isle.shownGarrison();
    EXPECT_EQ(garrison, (std::vector<std::string>{"g1", "g2", "g3"})) << "one per survivor, from the front";
    EXPECT_EQ(isle.garrison().activeListCount, 3);
    EXPECT_EQ(WarriorManager::instance->ArmyMembers.size(), static_cast<size_t>(kWarriors));
    EXPECT_GE(isle.engine->log().count("DATA SAVED"), 1);

    // The conquest can come while the last garrison warriors are still walking, so they get time
    // to arrive.
    isle.engine->runFrames(600);
    for (const std::string& id : garrison) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(isle.obj(id).getComponent<moveAFKW>()->isReched) << "walked to its spot";
    }

    // island() again describes an unconquered hall, shown defenders and a hidden garrison, so
    // whatever differs below must come from the save.
    isle.start();  // the same data directory
    isle.engine->runFrames(2);
    EXPECT_TRUE(isle.hall().landConquer);
    EXPECT_EQ(isle.shownGarrison(), garrison);
    EXPECT_EQ(isle.garrison().activeListCount, 3);
    EXPECT_FALSE(isle.obj("d1").activeSelf());
    EXPECT_FALSE(isle.obj("d2").activeSelf());
    // The hero is back within attack range with a full squad, yet a conquered hall must not offer
    // the attack.
    EXPECT_FALSE(isle.obj("attackBtn").activeSelf());
    // The components are new and the scene does not set isReched, so each warrior has to reach a
    // spot again.
    isle.engine->runFrames(600);
    for (const std::string& id : garrison) EXPECT_TRUE(isle.obj(id).getComponent<moveAFKW>()->isReched) << id;
}
