// The battle for the first island of level 1, played through the headless runner with stick input
// and button presses only: spawn and Follow on the home island, Board at the port, sail north-west
// to the first island's landing deck, Land, Attack near its town hall. Three warriors beat its
// three defenders; the island is conquered, its garrison stands where the survivors were sent from,
// the hero walks over the nine dropped coins, the win panel opens and the save file holds the
// island with its garrison count; a second run on the same data starts with it conquered. With a
// single warrior the fight is lost, and the hero who then walks off is carried back.
#include <cmath>
#include <fstream>
#include <iterator>

#include "play/scenario.h"
#include "game/progress/GameData.h"
#include "game/progress/SaveManager.h"

namespace {

struct Point {
    double x, z;
};

// Stick entries that walk the hero (6 units per second) from `from` through `points`, starting at
// `t`, then let go of the stick. The stick is turned by 45 degrees on screen: world (x, z) is the
// stick (x + z, z - x), scaled so its larger axis is 1 (the speed does not depend on deflection).
play::json walk(Point from, std::initializer_list<Point> points, double t) {
    play::json out = play::json::array();
    for (Point p : points) {
        const double wx = p.x - from.x, wz = p.z - from.z, d = std::hypot(wx, wz);
        const double h = wx + wz, v = wz - wx, m = std::max(std::abs(h), std::abs(v));
        out.push_back({{"t", t}, {"stick", {h / m, v / m}}});
        t += d / 6;
        from = p;
    }
    out.push_back({{"t", t}, {"stick", {0, 0}}});
    return out;
}

void append(play::json& script, const play::json& entries) {
    for (const auto& e : entries) script.push_back(e);
}

// Home island to the first town hall: on the follow plate at (-4, 3) while the spawner fills the
// slots, Follow at `followAt` (1.8 s: one warrior waits; 7 s: three), to the port at (0, 17),
// Board, sail 5.13 s north-west to the deck at (-30, 50), Land (the hero is set down at (-30, 54),
// 8 units from the hall), Attack at 23 s.
play::json toTheFirstTownHall(double followAt) {
    play::json s = play::json::array();
    append(s, walk({0, 0}, {{-4, 0}, {-4, 3}}, 0.5));
    s.push_back({{"t", followAt}, {"press", "followButton"}});
    append(s, walk({-4, 3}, {{0, 3}, {0, 17}}, 7.5));
    s.push_back({{"t", 11.5}, {"press", "boardButton"}});
    s.push_back({{"t", 14.0}, {"stick", {0, 1}}});
    s.push_back({{"t", 19.13}, {"stick", {0, 0}}});
    s.push_back({{"t", 20.0}, {"press", "landButton1"}});
    s.push_back({{"t", 23.0}, {"press", "attack1"}});
    return s;
}

constexpr int64_t kBeforeAttack = 1374;  // 22.9 s
constexpr int64_t kAfterAttack = 1392;   // 23.2 s

GameData savedGame(const std::string& dataDir) {
    std::ifstream in(dataDir + "/save.dat", std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const auto data = SaveManager::decode(bytes);
    EXPECT_TRUE(data) << data.status().message();
    return data ? *data : GameData{};
}

int count(const play::json& list, const std::string& item) {
    return static_cast<int>(std::count(list.begin(), list.end(), item));
}

bool active(const play::Outcome& run, const std::string& id, const play::json* d = nullptr) {
    return run.object(id, d)["activeSelf"].get<bool>();
}

}  // namespace

PLAY_SCENARIO(island_battle_conquers_the_first_island) {
    play::Scenario s;
    s.run.scene = play::assetScene("level1.json");
    play::json script = toTheFirstTownHall(7.0);
    // Once the last defender has fallen (by 34 s): through the coins of the three defenders, east of
    // the hall, behind it and west of it (they settle where the seeded burst left them).
    append(script, walk({-30, 54}, {{-25.86, 59.70}, {-26.94, 60.14}, {-27.70, 60.14}, {-27.0, 60.6}, {-27.0, 64.6},
                                    {-29.12, 65.95}, {-29.88, 66.0}, {-31.10, 66.52}, {-33.0, 64.6}, {-33.0, 61.2},
                                    {-33.51, 60.57}, {-32.48, 59.93}, {-33.33, 59.10}},
                        34.5));
    s.run.script = script.dump();
    s.run.frames = 42 * 60;
    s.run.dumpFrames = {kBeforeAttack, kAfterAttack};
    s.check = [](const play::Outcome& run) {
        const play::json* before = &run.dumps.at(kBeforeAttack);
        EXPECT_TRUE(active(run, "attack1", before)) << "the hero stands in attack range with his squad";
        EXPECT_EQ(run.fields("townhall1", "TownHallManager", before)["player"], "hero");
        EXPECT_EQ(run.fields("hero", "playerControl", before)["aMan"].size(), 3u);
        const play::json* after = &run.dumps.at(kAfterAttack);
        EXPECT_FALSE(active(run, "attack1", after));
        EXPECT_TRUE(run.fields("townhall1", "TownHallManager", after)["attackInProgress"].get<bool>());

        // Fought and won: the defenders gone, the island conquered, the panel open with its cue.
        const play::json hall = run.fields("townhall1", "TownHallManager");
        EXPECT_TRUE(hall["landConquer"].get<bool>());
        EXPECT_TRUE(hall["cEnemyUnitAlive"].empty());
        for (int k = 1; k <= 3; ++k) EXPECT_FALSE(active(run, "townhall1/d" + std::to_string(k))) << k;
        EXPECT_TRUE(active(run, "islandWinPanel"));
        EXPECT_EQ(count(run.dump["sounds"], "BattleVictory"), 1);
        EXPECT_FALSE(active(run, "townhall1/rec"));
        EXPECT_TRUE(active(run, "townhall1/blc"));
        EXPECT_EQ(count(run.log(), "DATA SAVED"), 1);
        for (int h = 2; h <= 4; ++h) EXPECT_FALSE(run.fields("townhall" + std::to_string(h), "TownHallManager")["landConquer"].get<bool>());

        // One garrison warrior for each of the three survivors, standing at its spot.
        EXPECT_EQ(run.fields("townhall1", "afkWManager")["activeListCount"], 3);
        for (int k = 1; k <= 3; ++k) {
            const std::string g = "townhall1_afk" + std::to_string(k);
            EXPECT_TRUE(active(run, g)) << g;
            EXPECT_TRUE(run.fields(g, "moveAFKW")["isReched"].get<bool>()) << g;
        }
        EXPECT_FALSE(active(run, "townhall1_afk4"));

        // The nine coins picked up, each once; the balance stored.
        for (int d = 1; d <= 3; ++d)
            for (int c = 1; c <= 3; ++c) {
                const std::string id = "townhall1/d" + std::to_string(d) + "/coin" + std::to_string(c);
                EXPECT_FALSE(active(run, id + "/gfx")) << id;
                EXPECT_TRUE(active(run, id + "/fx")) << id;
            }
        EXPECT_EQ(count(run.dump["sounds"], "CC"), 9);
        EXPECT_NEAR(run.fields("managers", "GameManager")["maxCoin"].get<double>(), 9, 1e-4);

        GameData saved = savedGame(run.dataDir);
        EXPECT_TRUE(saved.conquered(0));
        EXPECT_EQ(saved.afkCount(0), 3);
        EXPECT_FALSE(saved.conquered(1));

        // A second run on the same data: conquered from the start, garrison standing, no defender
        // and no Attack button, the coins kept.
        test_support::RunSetup again;
        again.scene = play::assetScene("level1.json");
        again.dataDir = run.dataDir;
        again.frames = 180;
        const play::Outcome second = test_support::runScene(again);
        ASSERT_EQ(second.status, 0) << second.err;
        EXPECT_TRUE(second.fields("townhall1", "TownHallManager")["landConquer"].get<bool>());
        for (int k = 1; k <= 3; ++k) {
            EXPECT_FALSE(active(second, "townhall1/d" + std::to_string(k))) << k;
            EXPECT_TRUE(active(second, "townhall1_afk" + std::to_string(k))) << k;
        }
        EXPECT_FALSE(active(second, "townhall1_afk4"));
        EXPECT_FALSE(active(second, "attack1"));
        EXPECT_FALSE(active(second, "islandWinPanel"));
        EXPECT_TRUE(active(second, "townhall1/blc"));
        EXPECT_EQ(count(second.dump["sounds"], "BattleVictory"), 0);
        EXPECT_NEAR(second.fields("managers", "GameManager")["maxCoin"].get<double>(), 9, 1e-4);
    };
    return s;
}

namespace {
constexpr int64_t kStrayed = 2550;   // 42.5 s: 10.7 units from the landing point
constexpr int64_t kSentBack = 2580;  // 43 s
constexpr int64_t kBack = 2670;      // 44.5 s
}  // namespace

// One warrior is no match for three defenders: it falls (by 38 s) with two of them alive. The
// hero, alone, walks west and north; past 12 units from his landing point the town hall hands
// him to the scripted move, which carries him back, and shows the retreat banner.
PLAY_SCENARIO(island_battle_retreat_when_the_hero_strays_without_warriors) {
    play::Scenario s;
    s.run.scene = play::assetScene("level1.json");
    play::json script = toTheFirstTownHall(1.8);
    append(script, walk({-30, 54}, {{-38, 54}, {-38, 66}}, 40.0));
    s.run.script = script.dump();
    s.run.frames = 47 * 60;
    s.run.dumpFrames = {kStrayed, kSentBack, kBack};
    s.check = [](const play::Outcome& run) {
        auto distanceFromLanding = [&](const play::json* d) {
            const play::json p = run.object("hero", d)["position"];
            return std::hypot(p[0].get<double>() + 30, p[2].get<double>() - 54);
        };
        auto ai = [&](const play::json* d) {
            const play::json hero = run.object("hero", d);
            for (const play::json& c : hero["components"])
                if (c["type"] == "movePlayerAi") return c;
            return play::json();
        };
        const play::json* strayed = &run.dumps.at(kStrayed);
        EXPECT_TRUE(run.fields("hero", "playerControl", strayed)["aManWithPlayer"].empty()) << "his warrior fell";
        EXPECT_FALSE(run.fields("townhall1", "TownHallManager", strayed)["cEnemyUnitAlive"].empty());
        EXPECT_GT(distanceFromLanding(strayed), 10);
        EXPECT_FALSE(ai(strayed)["enabled"].get<bool>());
        EXPECT_FALSE(active(run, "retreat", strayed));

        const play::json* sentBack = &run.dumps.at(kSentBack);
        EXPECT_TRUE(ai(sentBack)["enabled"].get<bool>());
        EXPECT_TRUE(ai(sentBack)["fields"]["isDeboard"].get<bool>());
        EXPECT_TRUE(active(run, "retreat", sentBack));
        EXPECT_LT(distanceFromLanding(sentBack), 12) << "on his way back";

        EXPECT_LT(distanceFromLanding(&run.dumps.at(kBack)), 0.05);
        EXPECT_LT(distanceFromLanding(nullptr), 0.05) << "and he stays there";
        EXPECT_FALSE(active(run, "retreat")) << "the banner hides itself";
        EXPECT_FALSE(run.fields("townhall1", "TownHallManager")["landConquer"].get<bool>());
    };
    return s;
}
