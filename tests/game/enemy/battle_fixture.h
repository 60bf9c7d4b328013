// An enemy island reduced to what its battle touches: flat ground with a navigation mesh, the cue
// holder, the save component (one town hall listed), the retreat banner, the Attack button, the
// win panel, the town hall at the origin with its garrison manager and defenders in its hierarchy,
// the hero and a squad of friendly warriors. The friendly side's components are disabled: tests
// set their fields, so only the enemy side acts.
//
// Each defender dK has an animator on the "enemy" controller, an inactive coin dK/coin, an aura
// dK/aura, a death effect dK/fx (bound by the two binders) and a faded body dK/body.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/enemy/TownHallManager.h"
#include "game/enemy/eMemberControlAi.h"
#include "game/enemy/eMemberHealthControl.h"
#include "platform/audio/audio_service.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/scene_io/scene_builder.h"
#include "platform/scene_io/scene_loader.h"
#include "game/player/playerControl.h"
#include "game/player/playerHealthControl.h"
#include "support/scene_rig.h"
#include "support/temp_dir.h"

namespace battle {

using namespace platform::build;
using platform::json;
using platform::Vec3;

struct Options {
    std::vector<Vec3> defenders{{8, 0, -3}, {8, 0, 0}, {8, 0, 3}};  // positions, listed in eMan in this order
    int warriors = 5;                    // w1..wN, all in the squad and the follower list
    Vec3 hero{0, 0, -6};                 // inside the attack range (10) of the hall at the origin
    Vec3 landing{0, 0, -14};             // the hero's endPosition
    float defenderReach = 3;             // EnemyWarrior.AttackRange
    float defenderHP = 100;
    int garrison = 3;                    // hidden garrison warriors g1..gN under "garrison"
    bool panelOpen = false;              // the win panel is already showing
};

inline json vec(Vec3 v) { return json::array({v.x, v.y, v.z}); }

inline json defender(const std::string& id, Vec3 at, const Options& o) {
    json objs = json::array();
    objs.push_back(object(id, {component("eMemberControlAi", {{"hCon", ref(id, "eMemberHealthControl")},
                                                              {"animator", ref(id, "Animator")},
                                                              {"Coin", refs({id + "/coin"})},
                                                              {"warrior", {{"AttackRange", o.defenderReach}}}}),
                               component("eMemberHealthControl", {{"health", {{"HP", o.defenderHP}, {"attackSpeed", 1.2}, {"attackDamage", 10}}}}),
                               component("eMemberHPManager", {{"HP", ref(id, "eMemberControlAi")}}),
                               component("eMemberAi"),
                               component("Animator", {{"controller", "enemy"}}),
                               component("SphereCollider", {{"isTrigger", true}})})
                       .tag("eCol").layer("Enemy").parent("hall").at({at.x, at.y, at.z}));
    objs.push_back(object(id + "/coin", json::array(), false).tag("coin").parent(id).at({0, 1, 0}));
    objs.push_back(object(id + "/aura", {component("ParticleSystem", {{"looping", true}}),
                                         component("eManVFXAura", {{"con", ref(id, "eMemberControlAi")}})})
                       .parent(id));
    objs.push_back(object(id + "/fx", {component("ParticleSystem", {{"playOnAwake", false}, {"duration", 2}}),
                                       component("eManVFXBuff", {{"con", ref(id, "eMemberControlAi")}})})
                       .parent(id).at({0, 0.5f, 0}));
    objs.push_back(object(id + "/body", {component("SkinnedMeshRenderer", {{"materials", json::array({"skin", "cloth"})}}),
                                         component("materialFadeOut")})
                       .parent(id));
    return objs;
}

inline json sceneDocument(const Options& o) {
    json objects = json::array();
    auto add = [&](json j) { objects.push_back(std::move(j)); };
    add(object("ground", {component("BoxCollider", {{"size", {80, 1, 80}}}), component("NavMeshSurface")})
            .tag("Ground").at({0, -0.5f, 0}));
    add(object("audio", {component("AudioSource"),
                         component("AM", {{"BattleVictory", "BattleVictory"}, {"WAttack", {"swing"}}, {"WDeath", {"death"}}})}));
    add(object("managers", {component("GameManager", {{"RETREAT", ref("retreat")}}, false),
                            component("WarriorManager", {{"isArmyOnWar", true}}, false),
                            component("SaveAndLoadData", {{"thm", refs({"hall"}, "TownHallManager")}, {"path", "/save.dat"}})}));
    add(object("retreat", json::array(), false));
    add(object("attackBtn", {component("Button", {{"target", ref("hall", "TownHallManager")}, {"operation", "AttackButton"}})}, false));
    add(object("winPanel", {component("UIWinPanal")}, o.panelOpen));
    add(object("rec"));
    add(object("blc", json::array(), false));
    add(object("landing").at({o.landing.x, o.landing.y, o.landing.z}));

    // The hero comes before the town hall, so a component the hall enables waits for the next frame.
    json squad = json::array();
    for (int k = 1; k <= o.warriors; ++k) squad.push_back(platform::build::ref("w" + std::to_string(k)));
    add(object("hero", {component("playerControl", {{"aMan", squad}, {"aManWithPlayer", squad}, {"endPosition", ref("landing")}}, false),
                        component("movePlayer", json::object(), false),
                        component("movePlayerAi", {{"anime", ref("hero", "Animator")}, {"moveP", ref("hero", "movePlayer")}}, false),
                        component("playerHealthControl"),
                        component("Animator", {{"controller", "hero"}}),
                        component("SphereCollider", {{"isTrigger", true}})})
            .name("Player").tag("Player").layer("Player").at({o.hero.x, o.hero.y, o.hero.z}));

    json eMan = json::array();
    for (size_t k = 0; k < o.defenders.size(); ++k) eMan.push_back(platform::build::ref("d" + std::to_string(k + 1)));
    json spare = json::array();
    for (int k = 1; k <= o.garrison; ++k) spare.push_back(platform::build::ref("g" + std::to_string(k)));
    add(object("hall", {component("TownHallManager", {{"eMan", eMan},
                                                      {"awm", ref("hall", "afkWManager")},
                                                      {"eBase", {{"Player", {"Player"}}, {"LandRange", 15}, {"AttackRange", 10}}},
                                                      {"UI", ref("attackBtn")},
                                                      {"UIWinPanal", ref("winPanel")},
                                                      {"REC", ref("rec")},
                                                      {"BLC", ref("blc")}}),
                        component("afkWManager", {{"afkWarrior", spare}, {"afkList", ref("garrison")}})}));
    for (size_t k = 0; k < o.defenders.size(); ++k)
        for (json& j : defender("d" + std::to_string(k + 1), o.defenders[k], o)) add(std::move(j));
    add(object("garrison").parent("hall"));
    for (int k = 1; k <= o.garrison; ++k) add(object("g" + std::to_string(k), json::array(), false).parent("garrison").at({-6, 0, float(k)}));

    for (int k = 1; k <= o.warriors; ++k) {
        const std::string id = "w" + std::to_string(k);
        add(object(id, {component("NavMeshAgent"),
                        component("aMemberMove", json::object(), false),
                        component("aMemberControl", json::object(), false),
                        component("playerHealthControl", {{"health", {{"blood", ref(id + "/blood", "ParticleSystem")}}}})})
                .at({float(k) - 3, 0, -8}));
        add(object(id + "/blood", {component("ParticleSystem", {{"playOnAwake", false}})}).parent(id));
    }
    return sceneDoc(std::move(objects), {"Default", "Player", "Enemy"});
}

// One island on disk: a data directory that survives restarts of the engine.
struct Island {
    test_support::TempDir dir;
    std::unique_ptr<test_support::SceneRig> rig;
    platform::Engine* engine = nullptr;  // the running one

    platform::EngineConfig config() const {
        platform::EngineConfig c;
        c.dataDir = dir.path();
        return c;
    }
    // (Re)starts the engine on the same data directory and loads the island.
    platform::Engine& start(const Options& o = {}) {
        rig.reset();
        rig = std::make_unique<test_support::SceneRig>(sceneDocument(o), config());
        engine = &rig->engine;
        return *engine;
    }

    platform::GameObject& obj(const std::string& id) const { return rig->obj(id); }
    template <class T> T& get(const std::string& id) const { return rig->get<T>(id); }
    TownHallManager& hall() const { return get<TownHallManager>("hall"); }
    eMemberControlAi& ai(int k) const { return get<eMemberControlAi>("d" + std::to_string(k)); }
    float& hp(int k) const { return get<eMemberHealthControl>("d" + std::to_string(k)).health.HP; }
    playerControl& hero() const { return get<playerControl>("hero"); }
    platform::GameObject* w(int k) const { return &obj("w" + std::to_string(k)); }
    platform::GameObject* d(int k) const { return &obj("d" + std::to_string(k)); }

    void frame(std::vector<std::string> presses = {}) {
        platform::FrameInput in;
        in.presses = std::move(presses);
        engine->frame(in);
    }
    void frames(int n) { engine->runFrames(n); }
    int sounds(const std::string& cue) const { return rig->sounds(cue); }
    int logged(const std::string& line) const { return rig->logged(line); }
};

}  // namespace battle
