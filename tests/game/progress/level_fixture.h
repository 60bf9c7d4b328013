// A level scene reduced to what the progress components touch: the three managers, the cue holder,
// the HUD widgets, the level-complete panel with its Next Level button, four town halls with their
// garrison managers, three unlock points and a hero with two followers. The town halls, unlock
// points and the hero are disabled so that only the progress components act on them.
#pragma once

#include <string>

#include "platform/core/engine.h"
#include "support/scene_fixture.h"
#include "support/scene_rig.h"
#include "support/temp_dir.h"

namespace level_fixture {

using platform::json;
using namespace test_support::scene;

struct Options {
    int buildIndex = 0;
    int hallsListed = 4;     // how many of the four town halls GameManager's THM lists
    float maxCoin = 0;       // the scene's balance before the preferences are read
    float sliderSpeed = 2;   // bar units per second
    float maxThm = 0;
    std::string path = "/save.dat";
};

inline json sceneDocument(const Options& o) {
    json objects = json::array();
    objects.push_back(object("audio", {component("AudioSource"), component("AM", {{"BattleVictory", "BattleVictory"}})}));
    json hero = object("hero", {component("playerControl", {{"aManWithPlayer", {ref("w1"), ref("w2")}}}, false)});
    hero["name"] = "Player";
    hero["tag"] = "Player";
    objects.push_back(hero);
    objects.push_back(object("w1"));
    objects.push_back(object("w2"));
    json halls = json::array(), listed = json::array(), areas = json::array();
    for (int i = 1; i <= 4; ++i) {
        const std::string id = "th" + std::to_string(i);
        objects.push_back(object(id, {component("TownHallManager", {{"awm", ref(id)}}, false), component("afkWManager", json::object(), false)}));
        halls.push_back(ref(id));
        if (i <= o.hallsListed) listed.push_back(ref(id));
    }
    for (int i = 1; i <= 3; ++i) {
        const std::string id = "wa" + std::to_string(i);
        objects.push_back(object(id, {component("waitingAreaUnlockPoint", json::object(), false)}));
        areas.push_back(ref(id));
    }
    for (const char* id : {"coins", "halls", "followers", "level"}) objects.push_back(object(id, {component("Text")}));
    objects.push_back(object("bar", {component("Slider")}));
    objects.push_back(object("winPanal", json::array(), false));
    json next = object("next", {component("Button", {{"target", ref("managers", "LevelManager")},
                                                     {"operation", "NextLevel"}})});
    next["parent"] = "winPanal";
    objects.push_back(next);
    objects.push_back(object("winFx", json::array(), false));
    objects.push_back(object(
        "managers",
        {component("GameManager", {{"coinText", ref("coins")},
                                   {"TownHallCountText", ref("halls")},
                                   {"playerWarriorCountText", ref("followers")},
                                   {"progressBar", ref("bar")},
                                   {"WinPartical", ref("winFx")},
                                   {"THM", listed},
                                   {"maxCoin", o.maxCoin},
                                   {"maxThm", o.maxThm},
                                   {"sliderSpeed", o.sliderSpeed}}),
         component("LevelManager", {{"WinPanal", ref("winPanal")}, {"levelText", ref("level")}}),
         component("SaveAndLoadData", {{"thm", halls}, {"waitingAreas", areas}, {"path", o.path}})}));
    return json{{"buildIndex", o.buildIndex}, {"objects", std::move(objects)}};
}

inline std::unique_ptr<platform::Scene> levelScene(platform::Engine& engine, const Options& o) {
    return platform::readSceneJson(engine, sceneDocument(o), "level fixture").value();
}

// Installs a build list of three fixture scenes and loads `o.buildIndex` now.
inline void startLevel(platform::Engine& engine, Options o) {
    engine.setSceneFactory([o](platform::Engine& e, int index) {
        Options at = o;
        at.buildIndex = index;
        return levelScene(e, at);
    });
    engine.loadSceneNow(levelScene(engine, o));
}

inline platform::EngineConfig onDisk(const test_support::TempDir& dir) {
    platform::EngineConfig c;
    c.dataDir = dir.path();
    return c;
}

template <class T>
T& get(platform::Engine& engine, const std::string& id) {
    platform::GameObject* o = engine.scene().findById(id);
    EXPECT_NE(o, nullptr) << id;
    T* c = o ? o->getComponent<T>() : nullptr;
    EXPECT_NE(c, nullptr) << id;
    return *c;
}

}  // namespace level_fixture
