// Friendly melee: the attack timer that starts full, blows through the attack clip's events, the
// damage boost near the hero, the rejoin once the target has fallen, the death sequence back to
// the pool and the way home from a won island, leaving garrison warriors behind. Real Detour
// agents and the real warrior animation controller; the defenders' and the town hall's own
// behaviour is switched off, so the test sets what the dispatch would.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/army/WarriorManager.h"
#include "game/army/aMemberControl.h"
#include "game/army/aMemberMove.h"
#include "game/enemy/TownHallManager.h"
#include "game/enemy/eMemberHealthControl.h"
#include "game/garrison/afkWManager.h"
#include "game/garrison/moveAFKW.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_service.h"
#include "platform/core/engine.h"
#include "platform/core/object_list.h"
#include "platform/fx/particle_system.h"
#include "platform/scene_io/scene_builder.h"
#include "game/player/playerControl.h"
#include "game/player/playerHealthControl.h"
#include "support/scene_fixture.h"

using namespace platform;
using namespace platform::build;

namespace {

// Ground with a navigation mesh; the hero (boost 25 within 4 units) far off at (0, 0, -20); the
// warrior manager, the "Warriors" pool parent, the cue holder; warriors w0.. at the given places
// (reach 3, normal damage 10, 1.2 s between blows); defenders d0.. (100 HP) at theirs; a town
// hall whose garrison pool holds `garrison` hidden warriors and two free spots.
struct BattleRig {
    Engine engine;
    std::vector<GameObject*> w, d, g;

    BattleRig(std::vector<Vec3> warriors, std::vector<Vec3> defenders, int garrison = 0) {
        json objects = json::array();
        objects.push_back(object("ground", {component("BoxCollider", {{"size", {60, 1, 60}}}), component("NavMeshSurface")})
                              .at({0, -0.5f, 0}));
        objects.push_back(object("hero", {component("playerControl", {{"boostingArea", 4}, {"boostedAttackDamage", 25}})})
                              .name("Player").at({0, 0, -20}));
        objects.push_back(object("wm", {component("WarriorManager")}));
        objects.push_back(object("pool").name("Warriors"));
        objects.push_back(object("audio", {component("AudioSource"),
                                           component("AM", {{"WAttack", json::array({"swing"})}, {"WDeath", json::array({"die"})}})}));
        for (size_t i = 0; i < warriors.size(); ++i) {
            std::string id = "w" + std::to_string(i);
            Vec3 p = warriors[i];
            objects.push_back(
                object(id, {component("NavMeshAgent"), component("Animator", {{"controller", "warrior"}}),
                            component("aMemberMove", {{"anime", ref(id, "Animator")}, {"stoppingDistance", 2.5}}),
                            component("playerHealthControl",
                                      {{"health", {{"attackSpeed", 1.2}}}, {"warrior", {{"AttackRange", 3}}}}),
                            component("aMemberControl", {{"move", ref(id, "aMemberMove")},
                                                         {"hCon", ref(id, "playerHealthControl")},
                                                         {"animator", ref(id, "Animator")},
                                                         {"deathEffect", ref(id + "/death", "ParticleSystem")},
                                                         {"currentAttackDamage", 10}}),
                            component("aMemberHPManager", {{"HP", ref(id, "aMemberControl")}})})
                    .name("warrior").at({p.x, p.y, p.z}));
            objects.push_back(object(id + "/death", {component("ParticleSystem", {{"playOnAwake", false}})}).parent(id));
        }
        std::vector<std::string> defenderIds;
        for (size_t i = 0; i < defenders.size(); ++i) {
            std::string id = "d" + std::to_string(i);
            defenderIds.push_back(id);
            Vec3 p = defenders[i];
            objects.push_back(object(id, {component("eMemberControlAi", json::object(), false),
                                          component("eMemberHealthControl",
                                                    {{"health", {{"blood", ref(id + "/blood", "ParticleSystem")}}}})})
                                  .at({p.x, p.y, p.z}));
            objects.push_back(object(id + "/blood", {component("ParticleSystem", {{"playOnAwake", false}})}).parent(id));
        }
        std::vector<std::string> garrisonIds;
        for (int i = 0; i < garrison; ++i) garrisonIds.push_back("g" + std::to_string(i));
        objects.push_back(object("th", {component("TownHallManager", {{"awm", ref("th", "afkWManager")},
                                                           {"cEnemyUnitAlive", refs(defenderIds)}},
                                                 false),
                                        component("afkWManager", {{"afkWarrior", refs(garrisonIds)},
                                                                  {"afkPosition", refs({"s0", "s1"})},
                                                                  {"afkList", ref("garrison")}})})
                              .at({0, 0, 12}));
        objects.push_back(object("garrison"));
        for (const std::string& id : garrisonIds)
            objects.push_back(object(id, {component("NavMeshAgent"), component("Animator", {{"controller", "garrison"}}),
                                          component("moveAFKW", {{"awm", ref("th", "afkWManager")},
                                                                 {"anime", ref(id, "Animator")}})},
                                     false)
                                  .parent("garrison"));
        objects.push_back(object("s0", {component("afkPositionControl", {{"afkWManager", ref("th", "afkWManager")}})})
                              .at({-4, 0, 12}));
        objects.push_back(object("s1", {component("afkPositionControl", {{"afkWManager", ref("th", "afkWManager")}})})
                              .at({4, 0, 12}));
        engine.loadSceneNow(sceneFromJson(engine, sceneDoc(objects).dump()));
        for (size_t i = 0; i < warriors.size(); ++i) w.push_back(find("w" + std::to_string(i)));
        for (size_t i = 0; i < defenders.size(); ++i) d.push_back(find("d" + std::to_string(i)));
        for (int i = 0; i < garrison; ++i) g.push_back(find("g" + std::to_string(i)));
    }

    GameObject* find(const std::string& id) { return engine.scene().findById(id); }
    aMemberControl& fighter(size_t i) { return *w[i]->getComponent<aMemberControl>(); }
    aMemberMove& move(size_t i) { return *w[i]->getComponent<aMemberMove>(); }
    HealthAttribute& health(size_t i) { return w[i]->getComponent<playerHealthControl>()->health; }
    HealthAttribute& enemy(size_t i) { return d[i]->getComponent<eMemberHealthControl>()->health; }
    TownHallManager& hall() { return *find("th")->getComponent<TownHallManager>(); }
    playerControl& hero() { return *playerControl::instance; }
    std::vector<GameObject*>& pool() { return WarriorManager::instance->ArmyMembers; }
    Animator& anim(size_t i) { return *w[i]->getComponent<Animator>(); }

    // What the town hall's dispatch does: the defender becomes the warrior's destination.
    void dispatch(size_t warrior, size_t defender) {
        move(warrior).DestinationToMove = &d[defender]->transform();
        fighter(warrior).hallManager = &hall();
    }
    int played(const std::string& clip) {
        const auto& all = engine.get<AudioService>()->played();
        return static_cast<int>(std::count(all.begin(), all.end(), clip));
    }
};

}  // namespace

// The timer starts full: the first blow starts in the first frame in reach and lands at the
// clip's hit frame; the next waits attackSpeed.
TEST(WarriorCombat, FirstBlowAtOnceThenOneEveryAttackSpeed) {
    BattleRig rig({{0, 0, 0}}, {{2, 0, 0}});
    rig.dispatch(0, 0);
    rig.engine.runFrames(1);
    EXPECT_TRUE(rig.fighter(0).isOnAttack);
    EXPECT_EQ(rig.played("swing"), 1);
    EXPECT_EQ(rig.fighter(0).x, 0);
    rig.engine.runFrames(1);
    EXPECT_TRUE(rig.anim(0).isInState("Standing Melee Attack Downward"));
    EXPECT_TRUE(rig.anim(0).getBool("isAttacking"));

    rig.engine.runFrames(35);  // past 0.5 s into the swing
    EXPECT_FLOAT_EQ(rig.enemy(0).HP, 90);
    EXPECT_TRUE(rig.enemy(0).blood->isPlaying());
    rig.engine.runFrames(30);  // 1.12 s
    EXPECT_EQ(rig.played("swing"), 1);
    rig.engine.runFrames(10);  // 1.28 s
    EXPECT_EQ(rig.played("swing"), 2);
    rig.engine.runFrames(35);
    EXPECT_FLOAT_EQ(rig.enemy(0).HP, 80);
}

// The boost needs a fight: a warrior next to the hero without a target hits normally, one
// fighting within boostingArea of him hits with boostedAttackDamage, one fighting farther off
// normally. Out of reach, the warrior goes back to idle and normal damage but keeps its target.
TEST(WarriorCombat, BoostOnlyWhileFightingNearTheHero) {
    struct Row {
        const char* name;
        bool fighting;
        Vec3 hero;
        float damage;
    };
    for (Row r : {Row{"near, no fight", false, {1, 0, 0}, 10}, Row{"near, fighting", true, {1, 0, 3}, 25},
                  Row{"far, fighting", true, {0, 0, -20}, 10}}) {
        SCOPED_TRACE(r.name);
        BattleRig rig({{0, 0, 0}}, {{2, 0, 0}});
        if (r.fighting) rig.dispatch(0, 0);
        rig.hero().transform().setPosition(r.hero);
        rig.engine.runFrames(40);
        EXPECT_EQ(rig.health(0).attackDamage, r.damage);
        EXPECT_FLOAT_EQ(rig.enemy(0).HP, r.fighting ? 100 - r.damage : 100) << "the blow dealt it";
    }

    BattleRig rig({{0, 0, 0}}, {{2, 0, 0}});
    rig.dispatch(0, 0);
    rig.hero().transform().setPosition({1, 0, 3});
    rig.engine.runFrames(5);
    ASSERT_EQ(rig.health(0).attackDamage, 25);
    rig.d[0]->transform().setPosition({14, 0, 0});
    rig.engine.runFrames(1);
    EXPECT_FALSE(rig.fighter(0).isOnAttack);
    EXPECT_EQ(rig.health(0).attackDamage, 10);
    EXPECT_TRUE(rig.anim(0).isInState("Unarmed Idle"));
    EXPECT_EQ(rig.move(0).DestinationToMove, &rig.d[0]->transform()) << "it goes after its target";
    rig.engine.runFrames(400);
    EXPECT_TRUE(rig.fighter(0).isOnAttack) << "caught up and fighting again";
}

// A target at 0.01 HP or less sends the warrior back into the squad (once, and only while the
// warrior lives); above 0.01 up to 0.1 it is dropped without a rejoin; above 0.1 it is kept.
TEST(WarriorCombat, RejoinsTheSquadOnlyOnceItsTargetIsDown) {
    struct Row {
        float targetHP, ownHP;
        bool alreadyInSquad, rejoins, dropped;
    };
    for (Row r : {Row{0.01f, 100, false, true, true}, Row{-5, 100, false, true, true}, Row{0.01f, 100, true, false, true},
                  Row{0.05f, 100, false, false, true}, Row{0.1f, 100, false, false, true},
                  Row{0.2f, 100, false, false, false}, Row{0.01f, 0, false, false, true}}) {
        SCOPED_TRACE(testing::Message() << "target " << r.targetHP << ", own " << r.ownHP
                                        << (r.alreadyInSquad ? ", in squad" : ""));
        BattleRig rig({{0, 0, 0}}, {{2, 0, 0}});
        rig.engine.runFrames(1);
        rig.dispatch(0, 0);
        if (r.alreadyInSquad) rig.hero().aMan.push_back(rig.w[0]);
        rig.enemy(0).HP = r.targetHP;
        rig.health(0).HP = r.ownHP;
        rig.engine.runFrames(1);
        long inSquad = std::count(rig.hero().aMan.begin(), rig.hero().aMan.end(), rig.w[0]);
        EXPECT_EQ(inSquad, r.rejoins || r.alreadyInSquad ? 1 : 0);
        EXPECT_EQ(rig.move(0).DestinationToMove == nullptr, r.dropped) << "in the same frame";
    }
}

// Death: at once the component stops, the fall and fade play, target and island are dropped; the
// effect plays after 1 s; after 1 s + deathDealyTime the warrior is inactive at the front of the
// pool, under "Warriors", off the follower list, enabled again, with one death cue.
TEST(WarriorCombat, DeathSequenceReturnsTheWarriorToTheFrontOfThePool) {
    BattleRig rig({{0, 0, 0}, {5, 0, 5}}, {{2, 0, 0}});
    rig.engine.runFrames(1);
    rig.dispatch(0, 0);
    rig.pool().push_back(rig.w[1]);
    rig.move(0).followingPlayer = true;  // so that only the return takes it off the follower list
    rig.hero().aManWithPlayer.push_back(rig.w[0]);
    rig.fighter(0).deathDealyTime = 0.5f;
    rig.health(0).HP = 0;
    rig.engine.runFrames(1);
    aMemberControl& f = rig.fighter(0);
    EXPECT_TRUE(f.isDead);
    EXPECT_FALSE(f.enabled());
    EXPECT_EQ(rig.move(0).DestinationToMove, nullptr);
    EXPECT_EQ(f.hallManager, nullptr);
    rig.engine.runFrames(1);
    EXPECT_TRUE(rig.anim(0).isInState("Falling Back Death", 0));
    EXPECT_TRUE(rig.anim(0).isInState("FadeOut", 1));

    auto* effect = rig.find("w0/death")->getComponent<ParticleSystem>();
    rig.engine.runFrames(57);  // 0.983 s
    EXPECT_FALSE(effect->isPlaying());
    rig.engine.runFrames(2);
    EXPECT_TRUE(effect->isPlaying());
    rig.engine.runFrames(28);  // 1.45 s
    EXPECT_TRUE(rig.w[0]->activeSelf());
    EXPECT_EQ(rig.played("die"), 0);
    rig.engine.runFrames(4);  // 1.52 s
    EXPECT_FALSE(rig.w[0]->activeSelf());
    ASSERT_EQ(rig.pool().size(), 2u);
    EXPECT_EQ(rig.pool()[0], rig.w[0]);
    EXPECT_EQ(rig.w[0]->transform().parent(), &rig.find("pool")->transform());
    EXPECT_FALSE(list::contains(rig.hero().aManWithPlayer, rig.w[0]));
    EXPECT_TRUE(f.enabled());
    EXPECT_FALSE(f.isDead);
    EXPECT_EQ(rig.played("die"), 1);
    rig.engine.runFrames(120);
    EXPECT_EQ(rig.played("die"), 1) << "one sequence per death";
}

// The frame after the island's last defender is gone, every living warrior sent there goes home,
// the first ones leaving garrison warriors where they stood while the garrison pool lasts. A
// warrior that dies in that frame returns through its death instead; a squad member never sent
// there keeps following the hero.
TEST(WarriorCombat, WonIslandSendsSurvivorsHomeAndLeavesAGarrison) {
    BattleRig rig({{-6, 0, 0}, {6, 0, 0}, {0, 0, 6}, {0, 0, -6}}, {{-8, 0, 0}, {8, 0, 0}, {0, 0, 8}}, 1);
    rig.engine.runFrames(1);
    rig.dispatch(0, 0);
    rig.dispatch(1, 1);
    rig.dispatch(2, 2);
    rig.move(3).DestinationToMove = &rig.hero().transform();
    for (size_t i = 0; i < 4; ++i) rig.move(i).followingPlayer = true;
    rig.hero().aManWithPlayer = {rig.w[0], rig.w[1], rig.w[2], rig.w[3]};
    rig.engine.runFrames(30);
    std::vector<Vec3> stood{rig.w[0]->transform().position(), rig.w[1]->transform().position()};
    Vec3 stoodEuler = rig.w[0]->transform().eulerAngles();

    rig.hall().cEnemyUnitAlive.clear();
    rig.health(2).HP = 0;
    rig.engine.runFrames(1);
    for (size_t i : {0u, 1u}) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(rig.w[i]->activeSelf());
        EXPECT_TRUE(list::contains(rig.pool(), rig.w[i]));
        EXPECT_FALSE(list::contains(rig.hero().aManWithPlayer, rig.w[i]));
        EXPECT_EQ(rig.w[i]->transform().parent(), &rig.find("pool")->transform());
        EXPECT_EQ(rig.move(i).DestinationToMove, nullptr);
        EXPECT_EQ(rig.fighter(i).hallManager, nullptr);
    }
    EXPECT_EQ(rig.pool().size(), 2u);
    // One garrison warrior for two survivors: the first to go home took it, the other went without.
    EXPECT_TRUE(rig.g[0]->activeSelf());
    EXPECT_TRUE(rig.g[0]->getComponent<moveAFKW>()->isOccupied);
    EXPECT_TRUE(rig.find("th")->getComponent<afkWManager>()->afkWarrior.empty());
    Vec3 at = rig.g[0]->transform().position();
    EXPECT_TRUE(distance(at, stood[0]) < 1e-4f || distance(at, stood[1]) < 1e-4f);
    if (distance(at, stood[0]) < 1e-4f) {
        EXPECT_NEAR(deltaAngle(rig.g[0]->transform().eulerAngles().y, stoodEuler.y), 0, 1e-3);
    }

    EXPECT_TRUE(rig.w[2]->activeSelf()) << "dying, not gone home";
    EXPECT_TRUE(rig.w[3]->activeSelf());
    EXPECT_EQ(rig.move(3).DestinationToMove, &rig.hero().transform());
    rig.engine.runFrames(100);
    EXPECT_FALSE(rig.w[2]->activeSelf());
    EXPECT_EQ(rig.pool().front(), rig.w[2]) << "back through its death";
}
