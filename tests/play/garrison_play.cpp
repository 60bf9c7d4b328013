// Level 1 started on a save file that holds islands already conquered: each shows its counted
// garrison at its spots, no defenders and no Attack button. The counts of the save are taken as a
// damaged or edited file may give them: one that fits, one larger than the island's garrison pool
// (the whole pool shows, and the count becomes what stands), one negative (nobody shows).
#include <fstream>
#include <string>

#include "play/scenario.h"
#include "game/progress/GameData.h"
#include "game/progress/SaveManager.h"

namespace {

constexpr int kPool = 6;  // garrison warriors per island on level 1

void writeSave(const std::string& dataDir) {
    GameData data;
    const int counts[] = {4, 99, -3};
    for (int i = 0; i < 3; ++i) {
        data.conquered(i) = true;
        data.afkCount(i) = counts[i];
    }
    const std::vector<uint8_t> bytes = SaveManager::encode(data);
    std::ofstream(dataDir + "/save.dat", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                static_cast<std::streamsize>(bytes.size()));
}

int shown(const play::Outcome& run, int hall) {
    int n = 0;
    for (int k = 1; k <= kPool; ++k)
        n += run.object("townhall" + std::to_string(hall) + "_afk" + std::to_string(k))["activeSelf"].get<bool>();
    return n;
}

}  // namespace

PLAY_SCENARIO(level1_starts_with_the_saved_garrisons_standing) {
    play::Scenario s;
    s.run.scene = play::assetScene("level1.json");
    s.run.prepare = writeSave;
    s.run.frames = 600;
    s.check = [](const play::Outcome& run) {
        const int expected[] = {4, kPool, 0, 0};
        for (int hall = 1; hall <= 4; ++hall) {
            SCOPED_TRACE("townhall" + std::to_string(hall));
            const std::string id = "townhall" + std::to_string(hall);
            EXPECT_EQ(run.fields(id, "TownHallManager")["landConquer"], hall <= 3);
            EXPECT_EQ(shown(run, hall), expected[hall - 1]);
            if (hall <= 3) {
                EXPECT_EQ(run.fields(id, "afkWManager")["activeListCount"], expected[hall - 1]);
                EXPECT_FALSE(run.object(id + "/d1")["activeSelf"].get<bool>()) << "no defenders";
                EXPECT_FALSE(run.object("attack" + std::to_string(hall))["activeSelf"].get<bool>());
            }
            // The shown ones are the first of the pool, and each stands at its spot.
            for (int k = 1; k <= expected[hall - 1]; ++k) {
                const std::string afk = id + "_afk" + std::to_string(k);
                EXPECT_TRUE(run.object(afk)["activeSelf"].get<bool>()) << afk;
                EXPECT_TRUE(run.fields(afk, "moveAFKW")["isReched"].get<bool>()) << afk;
                EXPECT_EQ(run.fields(afk, "moveAFKW")["destinationPosition"], id + "_spot" + std::to_string(k));
            }
        }
        bool warned = false;
        for (const play::json& line : run.log())
            warned |= line.get<std::string>().find("garrison 'townhall2': saved count 99") != std::string::npos;
        EXPECT_TRUE(warned) << "the count that did not fit is reported";
    };
    return s;
}
