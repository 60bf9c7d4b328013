// A home island reduced to its parts: flat walkable ground, the managers (game, level, save,
// warriors), the cue holder, a main camera, the hero (controller, movePlayer under the joystick,
// playerControl, health), the spawner with its timer ring, waiting slots, the pool under
// "Warriors", the follow plate with its Follow button, and optionally an unlock point with two
// slots under its Unlocked content, a full boat and a guidance component.
//
//   HomeRig rig({.pool = 3, .slots = 2});
//   rig.run(1.0f);                       // the first warrior leaves the pool
//   rig.frame(stickInput(1, 0));         // one frame with the stick held
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/army/WarriorManager.h"
#include "game/army/aMemberMove.h"
#include "game/army/armyMemberSpwanner.h"
#include "game/army/waitingArea.h"
#include "platform/core/engine.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/scene_io/scene_builder.h"
#include "platform/scene_io/scene_loader.h"
#include "game/player/movePlayer.h"
#include "game/player/playerControl.h"
#include "game/progress/GameManager.h"
#include "support/scene_rig.h"
#include "support/stick.h"
#include "support/temp_dir.h"

namespace home_fixture {

using namespace platform::build;
namespace build = platform::build;
using platform::json;

struct Options {
    int pool = 3;                   // warriors w1..wN under "Warriors", inactive
    int slots = 3;                  // free waiting slots s1..sN in a row at z = 8
    float period = 2;               // floatWaitTimer
    std::vector<float> heroAt{0, 1.1f, 0};
    float plateAt = -6;             // x of the follow plate (a 3 x 3 trigger at z = 0)
    bool unlockPoint = false;       // "unlock" at x = 8, z = 0, with slots u1, u2 under its content
    float price = 15;               // its coinNeedToUnlock
    float coinSpeed = 10;
    float coins = 0;                // the balance before the preferences are read
    bool fullBoat = false;          // a "Boat" with a BoatControl and no free seat
    bool guidance = false;          // a disabled TutorialManager with win set
    std::vector<json> extra{};      // more objects, appended at the end (coins, say)
};

// A coin as a defender carries it: tag "coin", a rigid body and a sphere, its model and its
// pick-up effect (hidden) as children. Objects for the scene, the coin first.
inline std::vector<json> coinObjects(const std::string& id, std::initializer_list<float> at, float force = 1,
                                     int value = 1, bool active = true, const std::string& parent = {}) {
    Object c = object(id, {component("coin", {{"force", force},
                                              {"coinValue", value},
                                              {"GFX", build::ref(id + "/gfx")},
                                              {"particalEffect", build::ref(id + "/fx")}}),
                           component("Rigidbody", {{"mass", 1}}), component("SphereCollider", {{"radius", 0.3}})},
                          active)
                   .tag("coin")
                   .at(at);
    if (!parent.empty()) c.parent(parent);
    return {c, object(id + "/gfx").parent(id), object(id + "/fx", json::array(), false).parent(id)};
}

inline json sceneDocument(const Options& o) {
    json objects = json::array();
    objects.push_back(object("ground", {component("BoxCollider", {{"size", {60, 1, 60}}}), component("NavMeshSurface")})
                          .name("Ground").tag("Ground").layer("Ground").at({0, -0.5f, 0}));
    objects.push_back(object("joystick", {component("Joystick")}).layer("UI"));
    objects.push_back(object("camera", {component("Camera")}).name("Main Camera").tag("MainCamera").at({-12, 14, -12}).euler({40, 45, 0}));
    objects.push_back(object("audio", {component("AudioSource"),
                                       component("AM", {{"WSpwan", "WSpwan"}, {"CC", "CC"}, {"UnlockOrUpgrade", "UnlockOrUpgrade"}})}));
    objects.push_back(object("coinText", {component("Text")}).layer("UI"));

    json areas = json::array();
    if (o.unlockPoint) areas.push_back(ref("unlock", "waitingAreaUnlockPoint"));
    std::vector<std::string> pool;
    for (int i = 1; i <= o.pool; ++i) pool.push_back("w" + std::to_string(i));
    objects.push_back(object("managers",
                             {component("GameManager", {{"coinText", ref("coinText")}, {"maxCoin", o.coins}}),
                              component("LevelManager"),
                              component("SaveAndLoadData", {{"waitingAreas", areas}, {"path", "/save.dat"}}),
                              component("WarriorManager", {{"Player", ref("hero")}, {"ArmyMembers", refs(pool)}})}));

    objects.push_back(object("hero", {component("CharacterController", {{"radius", 0.5}, {"height", 2.0}}),
                                      component("movePlayer", {{"Joystick", ref("joystick", "Joystick")},
                                                               {"speed", 6},
                                                               {"isMove", true},
                                                               {"maintainDistanceFromArmy", 2}}),
                                      component("playerHealthControl"),
                                      component("Animator", {{"controller", "camera"}}),
                                      component("playerControl", {{"Cam", ref("hero", "Animator")}})})
                          .name("Player").tag("Player").layer("Player"));
    objects.back()["transform"]["position"] = o.heroAt;

    objects.push_back(object("spawnPoint").at({0, 0, 12}));
    objects.push_back(object("spawner", {component("armyMemberSpwanner", {{"objectWaitTimer", ref("ring")},
                                                                          {"floatWaitTimer", o.period},
                                                                          {"spwanPosition", ref("spawnPoint")}})}));
    objects.push_back(object("ring").at({0, 2, 12}));
    objects.push_back(object("ringFill", {component("Image")}).parent("ring"));
    for (int i = 1; i <= o.slots; ++i)
        objects.push_back(object("s" + std::to_string(i), {component("waitingArea", {{"rotatingFace", 180}})})
                              .at({-4.0f + 2.0f * static_cast<float>(i), 0, 8}));

    objects.push_back(object("warriors").name("Warriors"));
    for (const std::string& id : pool) {
        objects.push_back(object(id,
                                 {component("NavMeshAgent", {{"speed", 5}, {"acceleration", 40}}),
                                  component("CapsuleCollider", {{"radius", 0.4}, {"height", 2.0}, {"center", {0, 1, 0}}}),
                                  component("playerHealthControl", {{"health", {{"HP", 20}}}}), component("aMemberMove")},
                                 false)
                              .name("warrior").layer("Warrior").parent("warriors").at({0, 0, 12}));
    }

    objects.push_back(object("plate", {component("BoxCollider", {{"size", {3, 2, 3}}, {"isTrigger", true}}),
                                       component("followPlayer", {{"FollowButton", ref("followButton")}})})
                          .at({o.plateAt, 1, 0}));
    objects.push_back(object("followButton", {component("Button", {{"target", ref("managers", "WarriorManager")},
                                                                   {"operation", "SetPlayerPosition"}})},
                             false)
                          .layer("UI"));

    if (o.unlockPoint) {
        objects.push_back(object("unlock", {component("BoxCollider", {{"size", {4, 2, 4}}, {"isTrigger", true}}),
                                            component("waitingAreaUnlockPoint", {{"Locked", ref("locked")},
                                                                                 {"Unlocked", ref("unlocked")},
                                                                                 {"coinText", ref("priceText")},
                                                                                 {"coinNeedToUnlock", o.price},
                                                                                 {"coinSpeed", o.coinSpeed}})})
                              .at({8, 1, 0}));
        objects.push_back(object("priceText", {component("Text")}).layer("UI"));
        objects.push_back(object("locked").parent("unlock"));
        objects.push_back(object("unlocked", json::array(), false));
        objects.push_back(object("u1", {component("waitingArea")}).parent("unlocked").at({10, 0, 4}));
        objects.push_back(object("u2", {component("waitingArea")}).parent("unlocked").at({12, 0, 4}));
    }
    if (o.fullBoat)
        objects.push_back(object("boat", {component("BoatControl", json::object(), false)}).name("Boat").tag("Boat").at({20, 0, 20}));
    if (o.guidance)
        objects.push_back(object("guide", {component("TutorialManager", {{"win", true}}, false)}));
    for (const json& e : o.extra) objects.push_back(e);

    json doc = sceneDoc(std::move(objects), {"Default", "Player", "Ground", "Warrior", "UI"}, 0,
                        json::array({json::array({"Player", "Warrior"})}));
    return doc;
}

// An engine with the home scene loaded (Start runs at the first frame). The preferences and the
// save file go to `dir`, or to a fresh temporary directory of the rig's own. Frames take their
// input as given (by default the stick let go).
struct HomeRig : test_support::SceneRig {
    explicit HomeRig(Options o = {}, const std::string& dir = {})
        : SceneRig(sceneDocument(o), config(dir)), options(o) {}

    void frame(const platform::FrameInput& in = test_support::stickInput(0, 0)) { engine.frame(in); }
    void run(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60.0f + 0.5f); i < n; ++i) frame();
    }
    void press(const std::string& name) {
        platform::FrameInput in = test_support::stickInput(0, 0);
        in.presses.push_back(name);
        frame(in);
    }

    WarriorManager& wm() { return get<WarriorManager>("managers"); }
    armyMemberSpwanner& spawner() { return get<armyMemberSpwanner>("spawner"); }
    playerControl& hero() { return get<playerControl>("hero"); }
    GameManager& gm() { return get<GameManager>("managers"); }
    aMemberMove& move(const std::string& id) { return get<aMemberMove>(id); }
    float flatDistance(const std::string& a, const std::string& b) {
        return platform::distance(test_support::horizontal(obj(a).transform().position()),
                                  test_support::horizontal(obj(b).transform().position()));
    }

    static platform::EngineConfig config(const std::string& dir) {
        platform::EngineConfig c;
        c.dataDir = dir;
        return c;
    }

    Options options;
};

}  // namespace home_fixture
