// The boat trip on level 1, played through the headless runner with stick input and button presses
// only: three warriors spawn, the hero calls them on the follow plate, walks to the port and
// boards; the squad is seated one by one, the stick steers the boat across to the first enemy
// island, where the shore stops it at the landing deck; Land sends the hero and then every warrior
// ashore, following him, and the stick walks the hero again. The deck is a port too: back on it,
// he boards again with the squad.
#include <cmath>

#include "play/scenario.h"

namespace {

// Stick directions that walk or sail along the world axes (the stick is turned by 45 degrees):
// [-1, 1] -x, [1, -1] +x, [1, 1] +z. The hero walks 6 units per second, the boat sails 8.
constexpr const char* kScript = R"([
    {"t": 0.5, "stick": [-1, 1]}, {"t": 1.1667, "stick": [1, 1]}, {"t": 1.6667, "stick": [0, 0]},
    {"t": 7.5, "press": "followButton"},
    {"t": 8.0, "stick": [1, -1]}, {"t": 8.6667, "stick": [1, 1]}, {"t": 10.8333, "stick": [0, 0]},
    {"t": 12.0, "press": "boardButton"},
    {"t": 15.0, "stick": [-1, 1]}, {"t": 18.75, "stick": [1, 1]}, {"t": 22.75, "stick": [0, 0]},
    {"t": 24.0, "press": "landButton1"},
    {"t": 27.0, "stick": [-1, 1]}, {"t": 27.5, "stick": [0, 0]},
    {"t": 28.0, "stick": [1, -1]}, {"t": 28.5, "stick": [0, 0]},
    {"t": 29.5, "press": "deckBoardButton1"}
])";
// -x 4, +z 3 to the follow plate at (-4, 3); Follow once the three wait at their slots; +x 4, +z 13
// to the port's shore at (0, 16); Board; sail -x 30 from the port at (0, 21), then +z into the
// first enemy island's south shore (z 51.5 there), its deck around (-30, 50); Land; walk -x 3 and
// back; Board again at that deck.

constexpr int kPorted = 714, kBoardFrom = 720, kSeated = 894, kCrossing = 1200, kAtDeck = 1434, kLanded = 1614,
              kWalked = 1674, kEnd = 2040;

double flat(const play::json& a, const play::json& b) {
    return std::hypot(a[0].get<double>() - b[0].get<double>(), a[2].get<double>() - b[2].get<double>());
}

bool enabled(const play::json& object, const std::string& type) {
    for (const play::json& c : object["components"])
        if (c["type"] == type) return c["enabled"].get<bool>();
    ADD_FAILURE() << "no " << type << " on " << object["id"];
    return false;
}

}  // namespace

PLAY_SCENARIO(boat_trip_board_sail_and_land_on_the_first_enemy_island) {
    play::Scenario s;
    s.run.scene = play::assetScene("level1.json");
    s.run.script = kScript;
    s.run.frames = kEnd;
    s.run.dumpFrames = {kPorted, kSeated, kCrossing, kAtDeck, kLanded, kWalked};
    for (int f = kBoardFrom; f <= kBoardFrom + 60; f += 6) s.run.dumpFrames.push_back(f);
    s.check = [](const play::Outcome& run) {
        auto at = [&](int frame) { return &run.dumps.at(frame); };
        auto passengers = [&](const play::json* d) { return run.fields("boat", "BoatControl", d)["aMan"]; };

        const play::json squad = run.fields("hero", "playerControl", at(kPorted))["aMan"];
        ASSERT_EQ(squad.size(), 3u) << "three warriors follow the hero to the port";
        const play::json boatStart = run.object("boat", at(kPorted))["position"];

        // Seated one by one: at most one more every 0.1 s, last of the squad first, all three in 0.7 s.
        size_t seated = 0;
        for (int f = kBoardFrom; f <= kBoardFrom + 60; f += 6) {
            const play::json now = passengers(at(f));
            EXPECT_GE(now.size(), seated) << "frame " << f;
            EXPECT_LE(now.size(), seated + 1) << "frame " << f;
            seated = now.size();
            for (size_t k = 0; k < now.size(); ++k) {
                EXPECT_EQ(now[k], squad[squad.size() - 1 - k]) << "frame " << f;
                EXPECT_EQ(run.object(now[k].get<std::string>(), at(f))["parent"], "boat");
            }
        }
        EXPECT_EQ(seated, 3u);

        // The crossing: the hero at the helm, the squad in its seats, the stick steering the boat.
        for (int f : {kSeated, kCrossing, kAtDeck}) {
            SCOPED_TRACE(f);
            const play::json* d = at(f);
            EXPECT_EQ(run.object("hero", d)["parent"], "boat/driver");
            EXPECT_TRUE(run.fields("hero", "playerControl", d)["isPlayerOnBoat"].get<bool>());
            EXPECT_TRUE(enabled(run.object("joystick", d), "Joystick"));
            EXPECT_TRUE(enabled(run.object("boat", d), "BoatMove"));
            EXPECT_NEAR(run.object("boat", d)["position"][1].get<double>(), 0.15, 1e-6) << "afloat";
            EXPECT_EQ(passengers(d).size(), 3u);
            for (const play::json& w : passengers(d)) {
                const play::json warrior = run.object(w.get<std::string>(), d);
                EXPECT_EQ(warrior["parent"], "boat") << w;
                EXPECT_TRUE(run.fields(w.get<std::string>(), "aMemberMoveOnBoat", d)["isReachedDestination"].get<bool>()) << w;
                EXPECT_FALSE(enabled(warrior, "aMemberMove")) << w;
            }
        }
        const play::json crossing = run.object("boat", at(kCrossing))["position"];
        EXPECT_LT(crossing[0].get<double>(), boatStart[0].get<double>() - 25) << "steered west";
        EXPECT_GT(crossing[2].get<double>(), boatStart[2].get<double>() + 5) << "then north";
        // Pushed north into the shore for half a second: held at the water's edge, below the deck's
        // side of the island (its shore runs at z 51.5 there).
        const play::json berth = run.object("boat", at(kAtDeck))["position"];
        EXPECT_LT(berth[2].get<double>(), 51.0);
        EXPECT_GT(berth[2].get<double>(), 49.5);
        EXPECT_EQ(run.fields("deck1", "deboardDeck", at(kAtDeck))["Boat"], "boat");

        // Landed: every warrior back in the squad, on the island, following the hero; seats free.
        for (int f : {kLanded, kWalked}) {
            SCOPED_TRACE(f);
            const play::json* d = at(f);
            const play::json hero = run.object("hero", d);
            const play::json pc = run.fields("hero", "playerControl", d);
            EXPECT_EQ(hero["parent"], nullptr);
            EXPECT_FALSE(pc["isPlayerOnBoat"].get<bool>());
            EXPECT_EQ(pc["aMan"].size(), 3u);
            EXPECT_EQ(pc["aManWithPlayer"].size(), 3u);
            EXPECT_TRUE(passengers(d).empty());
            EXPECT_EQ(run.fields("boat", "BoatControl", d)["BoatSeattingPosition"].size(), 4u);
            EXPECT_FALSE(enabled(run.object("boat", d), "BoatMove"));
            for (const play::json& w : pc["aMan"]) {
                const std::string id = w.get<std::string>();
                const play::json warrior = run.object(id, d);
                EXPECT_EQ(warrior["parent"], nullptr) << id;
                EXPECT_TRUE(enabled(warrior, "aMemberMove")) << id;
                EXPECT_FALSE(enabled(warrior, "aMemberMoveOnBoat")) << id;
                EXPECT_EQ(run.fields(id, "aMemberMove", d)["DestinationToMove"], "hero") << id;
                EXPECT_GT(warrior["position"][2].get<double>(), 51.5) << id << " on the island";
                EXPECT_LE(flat(warrior["position"], hero["position"]), 4.5) << id << " follows";
            }
        }
        // The arrows: to the boat while the squad walks with the hero, to the first town hall from
        // the boat, none on the island still to conquer.
        struct Arrows { int frame; bool player, boat; const char* target; };
        for (const Arrows& a : {Arrows{kPorted, true, false, "boat"}, Arrows{kCrossing, false, true, "townhall1"},
                                Arrows{kWalked, false, false, "boat"}}) {
            SCOPED_TRACE(a.frame);
            const play::json* d = at(a.frame);
            EXPECT_EQ(run.object("playerArrow", d)["activeSelf"].get<bool>(), a.player);
            EXPECT_EQ(run.object("boatArrow", d)["activeSelf"].get<bool>(), a.boat);
            EXPECT_EQ(run.fields("tutorial", "TutorialManager", d)["lookTowards"], a.target);
        }
        const play::json arrow = run.object("boatArrow", at(kCrossing)), hall = run.object("townhall1", at(kCrossing));
        const double toHall = std::atan2(hall["position"][0].get<double>() - arrow["position"][0].get<double>(),
                                         hall["position"][2].get<double>() - arrow["position"][2].get<double>()) * 180 / M_PI;
        EXPECT_NEAR(std::remainder(arrow["euler"][1].get<double>() - toHall, 360.0), 0, 0.5) << "points at the hall";

        const play::json landed = run.object("hero", at(kLanded))["position"], walked = run.object("hero", at(kWalked))["position"];
        EXPECT_NEAR(landed[0].get<double>() - walked[0].get<double>(), 3.0, 0.2) << "the stick walks the hero";
        EXPECT_FALSE(enabled(run.object("hero", at(kWalked)), "movePlayerAi"));

        // Aboard again from the enemy deck, the three seated, the stick back for the boat.
        EXPECT_EQ(run.object("hero")["parent"], "boat/driver");
        EXPECT_EQ(passengers(nullptr).size(), 3u);
        EXPECT_TRUE(run.fields("hero", "playerControl")["aMan"].empty());
        EXPECT_TRUE(enabled(run.object("joystick"), "Joystick"));
        EXPECT_TRUE(enabled(run.object("boat"), "BoatMove"));
    };
    return s;
}
