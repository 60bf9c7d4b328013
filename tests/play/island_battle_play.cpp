// Level 1's first enemy island won by a squad that stands ready by its town hall (the level as
// generated, with the hero and five warriors moved there instead of sailing over): Attack is
// pressed, both sides fight through their animation events, every survivor goes home leaving a
// garrison warrior that walks to its spot, the count is saved; a second run on the same data
// directory shows that garrison again, no defenders and no Attack button.
#include <string>
#include <vector>

#include "platform/scene_io/scene_loader.h"
#include "platform/storage/files.h"
#include "game/progress/GameData.h"
#include "game/progress/SaveManager.h"
#include "play/scenario.h"

namespace {

using play::json;

constexpr int kSquad = 5;
constexpr int kPool = 6;  // garrison warriors per island

json& byId(json& doc, const std::string& id) {
    for (json& o : doc["objects"])
        if (o.value("id", "") == id) return o;
    throw std::runtime_error("level 1 has no object " + id);
}

std::string warriorId(int k) { return "warrior0" + std::to_string(k); }

// Level 1 with the hero 7 units in front of the first town hall and the first five pool warriors
// shown behind him, following him as his squad (and so no longer in the pool).
json readyOnTheFirstIsland() {
    json doc = platform::parseJsonText(
        platform::readTextFile(play::assetScene("level1.json")).value(), "level1.json").value();
    const json hall = byId(doc, "townhall1")["overrides"][""]["transform"]["position"];
    const float x = hall[0].get<float>(), y = hall[1].get<float>(), z = hall[2].get<float>();
    json squad = json::array();
    for (int k = 1; k <= kSquad; ++k) squad.push_back({{"ref", warriorId(k)}});
    json& hero = byId(doc, "hero")["overrides"][""];
    hero["transform"]["position"] = {x, y + 1.05f, z - 7};
    hero["components"]["playerControl"]["fields"]["aMan"] = squad;
    hero["components"]["playerControl"]["fields"]["aManWithPlayer"] = squad;
    for (int k = 1; k <= kSquad; ++k)
        byId(doc, warriorId(k))["overrides"][""] = {
            {"active", true},
            {"transform", {{"position", {x - 4 + 2 * k, y, z - 10}}}},
            {"components",
             {{"aMemberMove", {{"fields", {{"DestinationToMove", {{"ref", "hero"}}}, {"followingPlayer", true}, {"stoppingDistance", 2}}}}}}}};
    for (json& c : byId(doc, "warriorManager")["components"]) {
        if (c["type"] != "WarriorManager") continue;
        json pool = json::array();
        for (const json& r : c["fields"]["ArmyMembers"])
            if (r["ref"].get<std::string>() > warriorId(kSquad)) pool.push_back(r);
        c["fields"]["ArmyMembers"] = pool;
        c["fields"]["isArmyOnWar"] = true;
    }
    return doc;
}

bool active(const play::Outcome& run, const std::string& id) { return run.object(id)["activeSelf"].get<bool>(); }

int shownGarrison(const play::Outcome& run) {
    int n = 0;
    for (int k = 1; k <= kPool; ++k) n += active(run, "townhall1_afk" + std::to_string(k));
    return n;
}

}  // namespace

PLAY_SCENARIO(level1_squad_wins_the_first_island_and_its_garrison_stays) {
    play::Scenario s;
    s.run.sceneDoc = readyOnTheFirstIsland();
    s.run.script = R"([{"frame": 10, "press": "attack1"}])";
    s.run.frames = 60 * 30;
    s.run.dumpFrames = {9};
    s.check = [](const play::Outcome& won) {
        ASSERT_TRUE(won.object("attack1", &won.dumps.at(9))["activeSelf"].get<bool>()) << "Attack shows in the hall's range";
        EXPECT_TRUE(won.fields("townhall1", "TownHallManager")["landConquer"].get<bool>());
        for (int k = 1; k <= 3; ++k) EXPECT_FALSE(active(won, "townhall1/d" + std::to_string(k)));
        const int garrison = shownGarrison(won);
        EXPECT_GE(garrison, 1);
        EXPECT_LE(garrison, kSquad);
        EXPECT_EQ(won.fields("townhall1", "afkWManager")["activeListCount"], garrison) << "counted after the replacements";
        for (int k = 1; k <= garrison; ++k) {
            const std::string afk = "townhall1_afk" + std::to_string(k);
            EXPECT_TRUE(active(won, afk)) << "taken from the front";
            EXPECT_TRUE(won.fields(afk, "moveAFKW")["isReched"].get<bool>()) << afk << " stands at its spot";
        }
        const auto bytes = platform::readFile(won.dataDir + "/save.dat");
        ASSERT_TRUE(bytes) << bytes.status().message();
        const auto decoded = SaveManager::decode(*bytes);
        ASSERT_TRUE(decoded) << decoded.status().message();
        GameData saved = *decoded;
        EXPECT_TRUE(saved.conquered(0));
        EXPECT_EQ(saved.afkCount(0), garrison);
        EXPECT_FALSE(saved.conquered(1));

        // The second run, on the same data directory.
        test_support::RunSetup again;
        again.scene = play::assetScene("level1.json");
        again.dataDir = won.dataDir;
        again.frames = 600;
        const play::Outcome restart = test_support::runScene(again);
        ASSERT_EQ(restart.status, 0) << restart.err;
        EXPECT_TRUE(restart.fields("townhall1", "TownHallManager")["landConquer"].get<bool>());
        EXPECT_EQ(shownGarrison(restart), garrison);
        for (int k = 1; k <= garrison; ++k)
            EXPECT_TRUE(restart.fields("townhall1_afk" + std::to_string(k), "moveAFKW")["isReched"].get<bool>()) << k;
        for (int k = 1; k <= 3; ++k) EXPECT_FALSE(active(restart, "townhall1/d" + std::to_string(k)));
        EXPECT_FALSE(active(restart, "attack1"));
        EXPECT_FALSE(restart.fields("townhall2", "TownHallManager")["landConquer"].get<bool>());
    };
    return s;
}
