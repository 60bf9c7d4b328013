/*
 * Runs the scene contract against real level data from two sides: the levels in the build must
 * give an empty report, and a level with one edit must give exactly the expected lines. The build
 * test loads its scenes through the build list, while the other tests parse a level into JSON,
 * edit that document in memory and only then turn it into a scene. Reports are joined into one
 * string before comparison, so an extra, missing or reordered line fails a test just as a wrong
 * one does. No state passes from one check to the next, since the document, engine and scene are
 * made anew.
 */
#include "levels/scene_contract.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/scene_io/build_list.h"
#include "platform/scene_io/scene_loader.h"

using platform::json;

namespace {

// Ends each entry with a newline, the last one too, so an expected text needs its closing "\n" and
// an empty report becomes "". Comparing text makes a failed expectation print the breaches
// themselves.
std::string lines(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& l : v) s += l + "\n";
    return s;
}

json levelDocument(const std::string& file) {
    const std::string path = platform::assetDirectory({}) + "/scenes/" + file;
    return platform::parseJsonText(platform::readTextFile(path).value(), path).value();
}

// Returns a reference into the document, so edits through it change the fixture. Adding or erasing
// objects afterwards can invalidate it, so finish with the reference first.
json& objectById(json& doc, const std::string& id) {
    for (json& o : doc["objects"])
        if (o.value("id", "") == id) return o;
    // A misspelt or renamed id ends the test here, rather than letting an edit that changed
    // nothing go on to the comparison.
    throw std::runtime_error("no object " + id);
}

// Picks the first component of that type. If it has no "fields" yet, the lookup inserts a null
// that a later assignment can fill.
json& fieldsOf(json& object, const std::string& type) {
    for (json& c : object["components"])
        if (c["type"] == type) return c["fields"];
    throw std::runtime_error("no component " + type);
}

std::vector<std::string> breaches(const json& doc, bool first) {
    // Declared before the scene so that it outlives it: locals are destroyed in reverse order.
    platform::Engine engine;
    auto scene = platform::readSceneJson(engine, doc, "fixture").value();
    return scene_contract::check(*scene, first);
}

}  // namespace

TEST(SceneContract, EveryLevelOfTheBuildHoldsWhatItsComponentsNeed) {
    const auto names = platform::readBuildList(platform::assetDirectory({})).value();
    // Without a fixed count, an empty build list would skip the loop and pass with nothing
    // checked.
    ASSERT_EQ(names.size(), 3u);
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        platform::Engine engine;
        auto scene = platform::readBuildScene(engine, static_cast<int>(i)).value();
        // Only index 0 is held to the extra demands on a first scene.
        EXPECT_EQ(lines(scene_contract::check(*scene, i == 0)), "");
    }
}

// Fixtures from the first level, each with one thing broken: the check names exactly that.
TEST(SceneContract, ReportsTheOneThingAFixtureBreaks) {
    // The edits are plain function pointers, so the lambdas cannot capture anything; each gets all
    // it needs from the document. An expected text holds the whole report, including the second
    // line where one edit causes two breaches.
    struct Case { const char* what; void (*edit)(json&); std::string breach; } cases[] = {
        {"a reference removed",
         [](json& d) { fieldsOf(objectById(d, "managers"), "GameManager").erase("coinText"); },
         "object 'managers': component 'GameManager': field 'coinText': required, but missing\n"},
        {"a list one short",
         [](json& d) { fieldsOf(objectById(d, "managers"), "SaveAndLoadData")["waitingAreas"].erase(0); },
         "managers: SaveAndLoadData.waitingAreas: 2 entries, expected 3\n"},
        {"a looked-up name twice among active objects",
         [](json& d) { d["objects"].push_back({{"id", "decoy"}, {"name", "Player"}}); },
         "name 'Player': 2 active objects (hero, decoy), expected 1\n"},
        {"a button without its operation",
         [](json& d) { fieldsOf(objectById(d, "nextLevel"), "Button")["operation"] = "NextLvl"; },
         "nextLevel: Button: target managers#LevelManager has no operation 'NextLvl'\n"},
        {"a Land button that calls another deck",
         [](json& d) { fieldsOf(objectById(d, "landButton2"), "Button")["target"] = {{"ref", "deck1"}, {"component", "deboardDeck"}}; },
         "deck2: deboardDeck.UI: its button does not call this deboardDeck\n"},
        {"a shore the hero can board at but not come back to",
         [](json& d) {
             // The spare deck gets a button that calls it correctly, which leaves only the raised
             // count (5 + 1 = 6) and the lacking deboardDeck to report.
             d["objects"].push_back({{"id", "spareDeck"}, {"components", {{{"type", "BoardDeck"}, {"fields", {{"UI", {{"ref", "spareButton"}}}}}}}}});
             d["objects"].push_back({{"id", "spareButton"}, {"parent", "ui"}, {"active", false},
                                     {"components", {{{"type", "Button"}, {"fields", {{"target", {{"ref", "spareDeck"}, {"component", "BoardDeck"}}},
                                                                                       {"operation", "boardOnBoat"}}}}}}});
         },
         "BoardDeck: 6 in the scene, expected 5\nspareDeck: a BoardDeck without a deboardDeck beside it\n"},
        {"a defender left out of its town hall's list",
         [](json& d) { objectById(d, "townhall4")["overrides"][""]["components"]["TownHallManager"]["fields"]["eMan"].erase(1); },
         "townhall4/d2: not listed in townhall4's TownHallManager.eMan\n"},
        {"a waiting slot in the warrior pool",
         [](json& d) { fieldsOf(objectById(d, "warriorManager"), "WarriorManager")["ArmyMembers"][0] = {{"ref", "slot01"}}; },
         "warriorManager: WarriorManager.ArmyMembers: \"slot01\": not a warrior (aMemberMove, NavMeshAgent, playerHealthControl, aMemberControl)\n"},
        {"an unlock point opening no slots",
         [](json& d) {
             auto& objects = d["objects"];
             // Walks backwards because an erase shifts only later elements, which have been
             // visited already. The test comes before the decrement, so the unsigned index stops
             // at 0 without wrapping.
             for (size_t i = objects.size(); i-- > 0;)
                 if (objects[i].value("parent", "") == "unlock2/unlocked") objects.erase(i);
         },
         "unlock2: waitingAreaUnlockPoint.Unlocked holds no waiting slot\n"},
        {"a pool too small to fill the slots and the boat",
         [](json& d) { fieldsOf(objectById(d, "warriorManager"), "WarriorManager")["ArmyMembers"].erase(0); },
         "warriorManager: WarriorManager.ArmyMembers: 23 warriors, expected at least 24\n"},
        {"an island with two defenders",
         [](json& d) {
             auto& eMan = objectById(d, "townhall1")["overrides"][""]["components"]["TownHallManager"]["fields"]["eMan"];
             // The list goes from three entries to two. The defender's object must go as well, or
             // it would add a "not listed" breach like the one in the townhall4 case.
             eMan.erase(2);
             auto& objects = d["objects"];
             for (size_t i = objects.size(); i-- > 0;)
                 if (objects[i].value("id", "") == "townhall1/d3") objects.erase(i);
         },
         "townhall1: TownHallManager.eMan: 2 defenders, expected 3 to 8\n"},
        {"a building on a waiting slot",
         [](json& d) {
             // Having a collider but no look, the shed breaks two rules at once. The tree in the
             // next case has only a mesh and gives just the first line.
             d["objects"].push_back({{"id", "shed"}, {"name", "Building"},
                                     {"transform", {{"position", {-9, 2, 8}}, {"euler", {0, 45, 0}}}},
                                     {"components", {{{"type", "BoxCollider"}}}}});
         },
         "shed: stands in the way of slot01 (waitingArea)\nshed: no look hides it\n"},
        {"a tree on a waiting slot",
         [](json& d) {
             d["objects"].push_back({{"id", "tree"}, {"name", "Scenery"}, {"transform", {{"position", {-9, 1, 8}}}},
                                     {"components", {{{"type", "MeshRenderer"}, {"fields", {{"mesh", "cube"}}}}}}});
         },
         "tree: stands in the way of slot01 (waitingArea)\n"},
        {"a stone in the port's mooring volume",
         [](json& d) {
             d["objects"].push_back({{"id", "stone"}, {"name", "Scenery"}, {"transform", {{"position", {3, 1, 15}}}},
                                     {"components", {{{"type", "MeshRenderer"}, {"fields", {{"mesh", "cube"}}}}}}});
         },
         "stone: stands in port's volume\n"},
        {"an island's look that the hero would bump into",
         [](json& d) { objectById(d, "homeLook")["components"].push_back({{"type", "BoxCollider"}}); },
         "homeLook: a look with a Collider\n"},
        {"a rock without its look",
         [](json& d) {
             auto& objects = d["objects"];
             for (size_t i = objects.size(); i-- > 0;)
                 if (objects[i].value("id", "") == "rock1Look") objects.erase(i);
         },
         "rock1: no look hides it\n"},
        {"a look too small to hide its rock",
         [](json& d) { fieldsOf(objectById(d, "rock2Look"), "MeshRenderer")["mesh"] = "sphere"; },
         "rock2Look: rock2 shows through it\n"},
        {"a house that leaves its building's walls bare",
         [](json& d) { objectById(d, "building1House")["transform"]["scale"] = {0.2, 0.2, 0.2}; },
         "building1House: building1 shows through it\n"},
        {"a garrison warrior shown at start",
         [](json& d) { objectById(d, "townhall2_afk3")["overrides"][""]["active"] = true; },
         "townhall2: afkWManager.afkWarrior: \"townhall2_afk3\": shown at start\n"},
        {"a garrison spot of another island",
         [](json& d) {
             // The spot stays in townhall1's list while its own reference points to townhall3, so
             // the mismatch is reported under townhall1.
             objectById(d, "townhall1_spot2")["overrides"][""]["components"]["afkPositionControl"]["fields"]["afkWManager"] =
                 {{"ref", "townhall3"}, {"component", "afkWManager"}};
         },
         "townhall1: afkWManager.afkPosition: \"townhall1_spot2\": belongs to another manager\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Parsed again for each case, so edits never add up.
        json doc = levelDocument("level1.json");
        // Shows that the untouched level is clean, so whatever is reported below comes from the
        // edit. A failure here ends the whole test, whereas a mismatch after the edit lets the
        // remaining cases run.
        ASSERT_EQ(lines(breaches(doc, true)), "");
        c.edit(doc);
        EXPECT_EQ(lines(breaches(doc, true)), c.breach);
    }
}

// Counterpart of the decoy case above: that object has no "active" key and counts as active, while
// this one is switched off and must not count towards the name "Boat".
TEST(SceneContract, AnInactiveNamesakeIsNoDuplicate) {
    json doc = levelDocument("level1.json");
    doc["objects"].push_back({{"id", "oldBoat"}, {"name", "Boat"}, {"active", false}});
    EXPECT_EQ(lines(breaches(doc, true)), "");
}
