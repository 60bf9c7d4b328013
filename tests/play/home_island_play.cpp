// The home island of level 1, played through the headless runner with stick input and button
// presses only: warriors are spawned one by one into the waiting slots; the hero picks up coins
// (three dropped on his way, as a fallen defender would leave them), stands still at the first
// unlock point until it opens and its new slots fill, then stands on the follow plate and presses
// Follow; the whole squad follows him across the island without holding him up. The new balance
// and price are stored, and a second run starts from them.
#include <cmath>
#include <fstream>

#include "play/scenario.h"
#include "platform/scene_io/scene_loader.h"

namespace {

using namespace platform::build;

// Where the dropped coins lie, on the hero's way west from his start at (0, 0) (island top y = 1).
constexpr float kCoinX[] = {-2.5f, -4.5f, -6.5f};

play::json levelWithCoins() {
    play::json doc = platform::parseJsonText(platform::readTextFile(play::assetScene("level1.json")).value(), "level1.json").value();
    for (int i = 0; i < 3; ++i) {
        play::json root = {{"active", true},
                           {"transform", {{"position", {kCoinX[i], 1.5, 0}}}},
                           {"components", {{"coin", {{"fields", {{"coinValue", 5}}}}}}}};
        doc["objects"].push_back(instance("coin", "drop" + std::to_string(i + 1), {}, {{"", root}}));
    }
    return doc;
}

// Stick directions that walk along the world axes (the stick is turned by 45 degrees).
// 6 units per second: the times below are distances / 6.
constexpr const char* kScript = R"([
    {"t": 0.5,  "stick": [-1, 1]},
    {"t": 1.8333, "stick": [-1, -1]},
    {"t": 3.1667, "stick": [0, 0]},
    {"t": 5.5,  "stick": [1, -1]},
    {"t": 6.1667, "stick": [1, 1]},
    {"t": 8.0,  "stick": [0, 0]},
    {"t": 13.0, "press": "followButton"},
    {"t": 13.5, "stick": [1, -1]},
    {"t": 15.1667, "stick": [0, 0]}
])";
// -x 8 units through the coins to (-8, 0); -z 8 to the first unlock point at (-8, -8); stand.
// +x 4, +z 11 to the follow plate at (-4, 3); stand; Follow; +x 10 with the squad behind.

double flat(const play::json& a, const play::json& b) {
    return std::hypot(a[0].get<double>() - b[0].get<double>(), a[2].get<double>() - b[2].get<double>());
}

}  // namespace

PLAY_SCENARIO(home_island_spawn_coins_unlock_and_follow) {
    play::Scenario s;
    s.run.sceneDoc = levelWithCoins();
    s.run.script = kScript;
    s.run.frames = 20 * 60;
    s.run.dumpFrames = {3 * 60 + 30, 4 * 60 + 30, 5 * 60 + 30, 7 * 60 + 30, 12 * 60 + 50, 13 * 60 + 10, 15 * 60 + 10};
    s.run.prepare = [](const std::string& dir) { std::ofstream(dir + "/prefs.json") << R"({"floats": {"coin": 10}})"; };
    s.check = [](const play::Outcome& run) {
        auto wm = [&](const play::json* d) { return run.fields("warriorManager", "WarriorManager", d); };
        auto at = [&](int frame) { return &run.dumps.at(frame); };

        // One by one: 1 s, then every 2 s, into the three slots in order.
        const play::json early[] = {wm(at(210)), wm(at(270)), wm(at(330))};
        EXPECT_EQ(early[0]["ActiveArmyMembers"], (play::json{"warrior01", "warrior02"}));
        EXPECT_EQ(early[1]["ActiveArmyMembers"].size(), 2u);
        EXPECT_EQ(early[2]["ActiveArmyMembers"], (play::json{"warrior01", "warrior02", "warrior03"}));
        for (int i = 1; i <= 3; ++i) {
            const std::string w = "warrior0" + std::to_string(i), slot = "slot0" + std::to_string(i);
            EXPECT_EQ(run.fields(w, "aMemberMove", at(330))["DestinationToMove"], slot);
        }
        EXPECT_LE(flat(run.object("warrior01", at(330))["position"], run.object("slot01", at(330))["position"]), 1.0);

        // Three coins of 5 picked up on the way, each once, the balance stored at once.
        for (int i = 1; i <= 3; ++i) {
            const std::string c = "drop" + std::to_string(i);
            EXPECT_FALSE(run.object(c + "/gfx")["activeSelf"].get<bool>()) << c;
            EXPECT_TRUE(run.object(c + "/fx")["activeSelf"].get<bool>()) << c;
        }
        const play::json& sounds = run.dump["sounds"];
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "CC"), 3);
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "UnlockOrUpgrade"), 1);

        // The first unlock point: 15 of the 25 coins paid while he stood there, then it opened.
        const play::json paying = run.fields("unlock1", "waitingAreaUnlockPoint", at(270));
        EXPECT_TRUE(paying["isPlayerNear"].get<bool>());
        EXPECT_GT(paying["coinNeedToUnlock"].get<double>(), 0.1);
        EXPECT_LT(paying["coinNeedToUnlock"].get<double>(), 15.0);
        const play::json opened = run.fields("unlock1", "waitingAreaUnlockPoint");
        EXPECT_FALSE(opened["isLocked"].get<bool>());
        EXPECT_EQ(opened["coinNeedToUnlock"], 0);
        EXPECT_TRUE(run.object("unlock1/unlocked")["activeSelf"].get<bool>());
        EXPECT_FALSE(run.object("unlock1/locked")["activeSelf"].get<bool>());
        EXPECT_TRUE(run.fields("unlock2", "waitingAreaUnlockPoint")["isLocked"].get<bool>());
        EXPECT_NEAR(run.fields("managers", "GameManager")["maxCoin"].get<double>(), 10.0, 1e-3);

        // Its slots filled before Follow: six warriors waiting.
        const play::json beforeFollow = wm(at(770));
        EXPECT_EQ(beforeFollow["ActiveArmyMembers"].size(), 6u);
        EXPECT_TRUE(beforeFollow["Position"].empty());
        EXPECT_EQ(run.fields("warrior04", "aMemberMove", at(770))["DestinationToMove"], "unlock1Slot1");
        EXPECT_TRUE(run.object("followButton", at(770))["activeSelf"].get<bool>());

        // Follow hands all six to the squad in spawn order; the army is at war, spawning pauses.
        const play::json afterFollow = wm(at(790));
        EXPECT_TRUE(afterFollow["ActiveArmyMembers"].empty());
        EXPECT_TRUE(afterFollow["isArmyOnWar"].get<bool>());
        const play::json squad = run.fields("hero", "playerControl", at(790))["aMan"];
        EXPECT_EQ(squad, (play::json{"warrior01", "warrior02", "warrior03", "warrior04", "warrior05", "warrior06"}));
        EXPECT_FALSE(run.object("followButton", at(790))["activeSelf"].get<bool>());

        // He walked 10 units east in 1.67 s with six warriors about him: not held up.
        const play::json start = run.object("hero", at(790))["position"], end = run.object("hero", at(910))["position"];
        EXPECT_NEAR(end[0].get<double>() - start[0].get<double>(), 10.0, 0.3);
        EXPECT_NEAR(end[2].get<double>(), start[2].get<double>(), 0.3);
        const play::json hero = run.object("hero")["position"];
        for (const auto& w : squad) {
            EXPECT_LE(flat(run.object(w.get<std::string>())["position"], hero), 4.5) << w << " follows";
            EXPECT_TRUE(run.fields(w.get<std::string>(), "aMemberMove")["followingPlayer"].get<bool>());
        }
        EXPECT_EQ(run.fields("hero", "playerControl")["aManWithPlayer"].size(), 6u);
        EXPECT_EQ(wm(nullptr)["ArmyMembers"].size(), 18u) << "no spawn while at war: the pool of 24 less the six";

        // The next run starts from the stored balance and price: the point opens in its first frame.
        test_support::RunSetup again;
        again.scene = play::assetScene("level1.json");
        again.dataDir = run.dataDir;
        again.frames = 2;
        const play::Outcome second = test_support::runScene(again);
        ASSERT_EQ(second.status, 0) << second.err;
        EXPECT_NEAR(second.fields("managers", "GameManager")["maxCoin"].get<double>(), 10.0, 1e-3);
        EXPECT_FALSE(second.fields("unlock1", "waitingAreaUnlockPoint")["isLocked"].get<bool>());
        EXPECT_TRUE(second.object("unlock1/unlocked")["activeSelf"].get<bool>());
        EXPECT_EQ(second.fields("unlock2", "waitingAreaUnlockPoint")["coinNeedToUnlock"], 30);
    };
    return s;
}
