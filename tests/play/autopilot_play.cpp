// Whole games under the bot, headless: it wins level 1; Next Level takes it through the three
// scenes and back to the first; a game quit in the middle of level 2 starts again where it was.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/autoplay_run.h"
#include "game/enemy/TownHallManager.h"
#include "play/scenario.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/scene_io/scene_loader.h"
#include "game/progress/LevelManager.h"
#include "game/progress/SaveAndLoadData.h"

namespace {

// A scene the run went through: its build index and the level number it started with.
struct Visit {
    int buildIndex;
    int levelCount;
    bool operator==(const Visit&) const = default;
    friend std::ostream& operator<<(std::ostream& o, const Visit& v) {
        return o << "{scene " << v.buildIndex << ", LevelCount " << v.levelCount << "}";
    }
};

// The bot, watched: it notes each scene loaded and can be stopped early, like a player quitting.
struct Watch {
    std::shared_ptr<bot::Autopilot> bot;
    std::vector<Visit> visits;
    std::vector<std::string> events;
    std::function<bool(platform::Engine&)> quitWhen;  // checked every frame
    bool quit = false;
};

class WatchedBot : public app::InputSource {
public:
    explicit WatchedBot(std::shared_ptr<Watch> w) : w_(std::move(w)) {}
    platform::FrameInput next(platform::Engine& engine, int64_t frame) override {
        // Noted once the scene has run a frame: its level manager reads the stored level then.
        if (engine.sceneLoads() != seen_) {
            seen_ = engine.sceneLoads();
            noted_ = false;
        } else if (!noted_) {
            noted_ = true;
            w_->visits.push_back({engine.scene().buildIndex, LevelManager::Instance ? LevelManager::Instance->LevelCount : -1});
        }
        if (w_->quitWhen && w_->quitWhen(engine)) w_->quit = true;
        return w_->bot->next(engine, frame);
    }
    bool finished() const override { return w_->quit || w_->bot->finished(); }

private:
    std::shared_ptr<Watch> w_;
    int seen_ = -1;
    bool noted_ = true;
};

std::shared_ptr<Watch> watchedBot(play::Scenario& s, int levels) {
    auto w = std::make_shared<Watch>();
    w->bot = std::make_shared<bot::Autopilot>(levels);
    w->bot->onEvent = [w = w.get()](const std::string& line) { w->events.push_back(line); };
    s.run.source = [w] { return std::make_unique<WatchedBot>(w); };
    s.run.frames = app::kAutoplayFramesPerLevel * levels;
    return w;
}

int countOf(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0;
    return n;
}

}  // namespace

PLAY_SCENARIO(autopilot_wins_level_1) {
    play::Scenario s;
    auto w = watchedBot(s, 1);
    s.check = [w](const play::Outcome& run) {
        ASSERT_EQ(w->bot->results().size(), 1u) << "the bot's last activity: " << w->bot->activity();
        EXPECT_EQ(w->bot->results()[0].levelCount, 0);
        // A win of a few minutes of play, not a crawl to the frame limit.
        EXPECT_LT(w->bot->results()[0].simulatedSeconds, 600);
        for (int i = 1; i <= 4; ++i) EXPECT_EQ(countOf(w->events, "island " + std::to_string(i) + " conquered"), 1) << i;
        EXPECT_GE(countOf(w->events, "coins +"), 4) << "a haul from every island";
        EXPECT_EQ(countOf(w->events, "level complete"), 1);
        // Next Level stored level 2 and loaded its scene.
        ASSERT_EQ(w->visits.size(), 2u);
        EXPECT_EQ(w->visits[1], (Visit{1, 1}));
        EXPECT_EQ(run.fields("managers", "LevelManager")["LevelCount"], 1);
        EXPECT_EQ(run.fields("levelText", "Text")["text"], "Level : 2");
    };
    return s;
}

PLAY_SCENARIO(autopilot_next_level_cycles_through_the_three_scenes_and_back) {
    play::Scenario s;
    auto w = watchedBot(s, 3);
    s.check = [w](const play::Outcome& run) {
        ASSERT_EQ(w->bot->results().size(), 3u) << "the bot's last activity: " << w->bot->activity();
        EXPECT_EQ(w->visits, (std::vector<Visit>{{0, 0}, {1, 1}, {2, 2}, {0, 3}}));
        EXPECT_EQ(countOf(w->events, "level complete"), 3);
        // The fourth level is the first scene again, fresh: nothing conquered, the first prices.
        EXPECT_EQ(run.dump["scene"], 0);
        EXPECT_EQ(run.fields("levelText", "Text")["text"], "Level : 4");
        for (int i = 1; i <= 4; ++i)
            EXPECT_FALSE(run.fields("townhall" + std::to_string(i), "TownHallManager")["landConquer"].get<bool>()) << i;
        EXPECT_EQ(run.fields("unlock1", "waitingAreaUnlockPoint")["coinNeedToUnlock"], 15);
    };
    return s;
}

// Level 1 won, then level 2 played until its first island has fallen and the hero has had a few
// seconds to gather; there the player quits. A second start on the same data is level 2 again,
// with that island, its garrison, the waiting areas bought and the coins.
PLAY_SCENARIO(autopilot_game_quit_in_the_middle_of_a_level_starts_again_where_it_was) {
    play::Scenario s;
    auto w = watchedBot(s, 2);
    w->quitWhen = [since = -1.0](platform::Engine& e) mutable {
        const auto* save = SaveAndLoadData::instance;
        if (!LevelManager::Instance || LevelManager::Instance->LevelCount != 1 || !save || save->thm.empty() || !save->thm[0]) return false;
        if (!save->thm[0]->landConquer) return false;
        if (since < 0) since = e.time().time;
        return e.time().time - since > 8;
    };
    s.check = [w](const play::Outcome& first) {
        ASSERT_TRUE(w->quit) << "level 2's first island never fell; the bot's last activity: " << w->bot->activity();
        ASSERT_EQ(first.dump["scene"], 1);
        const auto hall = [](const play::Outcome& r, int i) { return r.object("townhall" + std::to_string(i)); };
        EXPECT_TRUE(first.fields("townhall1", "TownHallManager")["landConquer"].get<bool>());
        EXPECT_GT(first.fields("townhall1", "afkWManager")["activeListCount"].get<int>(), 0) << "a garrison stands";
        EXPECT_FALSE(first.fields("unlock1", "waitingAreaUnlockPoint")["isLocked"].get<bool>()) << "level 1's coins bought it";

        test_support::RunSetup again;  // the build's first scene, which goes on to the stored level
        again.dataDir = first.dataDir;
        again.frames = 30;
        const play::Outcome second = test_support::runScene(again);
        ASSERT_EQ(second.status, 0) << second.err;
        EXPECT_EQ(second.dump["scene"], 1);
        EXPECT_EQ(second.fields("managers", "LevelManager")["LevelCount"], 1);
        EXPECT_NEAR(second.fields("managers", "GameManager")["maxCoin"].get<double>(),
                    first.fields("managers", "GameManager")["maxCoin"].get<double>(), 0.5);
        for (int i = 1; i <= 4; ++i) {
            SCOPED_TRACE("town hall " + std::to_string(i));
            EXPECT_EQ(hall(second, i)["position"], hall(first, i)["position"]) << "the same level's island";
            EXPECT_EQ(second.fields("townhall" + std::to_string(i), "TownHallManager")["landConquer"],
                      first.fields("townhall" + std::to_string(i), "TownHallManager")["landConquer"]);
            EXPECT_EQ(second.fields("townhall" + std::to_string(i), "afkWManager")["activeListCount"],
                      first.fields("townhall" + std::to_string(i), "afkWManager")["activeListCount"]);
        }
        for (int i = 1; i <= 3; ++i) {
            SCOPED_TRACE("waiting area " + std::to_string(i));
            const std::string id = "unlock" + std::to_string(i);
            EXPECT_EQ(second.fields(id, "waitingAreaUnlockPoint")["isLocked"], first.fields(id, "waitingAreaUnlockPoint")["isLocked"]);
            EXPECT_NEAR(second.fields(id, "waitingAreaUnlockPoint")["coinNeedToUnlock"].get<double>(),
                        first.fields(id, "waitingAreaUnlockPoint")["coinNeedToUnlock"].get<double>(), 1.0);
        }
    };
    return s;
}

// The bot brings the boat up against the first island's shore before it lands, so every passenger
// is set down on the island's ground and joins the fight (from seats out at sea they would stay
// in the water, out of the navigation mesh's reach).
PLAY_SCENARIO(autopilot_lands_the_whole_squad_on_the_island) {
    play::Scenario s;
    auto w = watchedBot(s, 1);
    w->quitWhen = [since = -1.0](platform::Engine& e) mutable {
        const auto* save = SaveAndLoadData::instance;
        if (!save || save->thm.empty() || !save->thm[0] || !save->thm[0]->attackInProgress) return false;
        if (since < 0) since = e.time().time;
        return e.time().time - since > 3;
    };
    s.check = [w](const play::Outcome& run) {
        ASSERT_TRUE(w->quit) << "no attack on the first island; the bot's last activity: " << w->bot->activity();
        const play::json squad = run.fields("hero", "playerControl")["aManWithPlayer"];
        ASSERT_EQ(squad.size(), 3u);
        for (const auto& id : squad) {
            const play::json at = run.object(id.get<std::string>())["position"];
            EXPECT_NEAR(at[1].get<double>(), 1.0, 0.1) << id << " stands on the island's top";
            EXPECT_GT(at[2].get<double>(), 51.5) << id << " is past the shore";
        }
        for (const auto& line : run.log())
            EXPECT_EQ(line.dump().find("NavMeshAgent 'warrior"), std::string::npos) << line;
    };
    return s;
}

// Level 1 with deadly defenders on the first island: the first squad falls within seconds. The
// bot leaves the lost fight, sails home, gathers a new squad, comes back and takes the island.
PLAY_SCENARIO(autopilot_goes_home_for_a_new_squad_when_its_squad_falls) {
    play::Scenario s;
    play::json doc = platform::parseJsonText(platform::readTextFile(play::assetScene("level1.json")).value(), "level1.json").value();
    for (play::json& o : doc["objects"]) {
        const std::string id = o.value("id", "");
        if (id.rfind("townhall1/d", 0) == 0 && id.find('/', 11) == std::string::npos)
            o["overrides"][""]["components"]["eMemberHealthControl"]["fields"]["health"] = {{"HP", 300}, {"MaxHealth", 300}, {"attackDamage", 500}};
    }
    s.run.sceneDoc = doc;
    auto w = watchedBot(s, 1);
    auto trace = std::make_shared<std::vector<std::string>>();
    w->bot->onTrace = [trace](const std::string& line) { trace->push_back(line.substr(line.find(' ') + 1)); };
    w->quitWhen = [](platform::Engine&) {
        const auto* save = SaveAndLoadData::instance;
        return save && !save->thm.empty() && save->thm[0] && save->thm[0]->landConquer;
    };
    s.check = [w, trace](const play::Outcome& run) {
        ASSERT_TRUE(w->quit) << "the first island never fell; the bot's last activity: " << w->bot->activity();
        // Attack, home, a new squad, Attack again.
        std::vector<std::string> steps;
        for (const std::string& t : *trace)
            if (t == "Attack" || t == "sailing home" || t.rfind("waiting for warriors", 0) == 0)
                if (steps.empty() || steps.back().substr(0, 7) != t.substr(0, 7)) steps.push_back(t);
        ASSERT_GE(steps.size(), 5u);
        EXPECT_EQ(steps[1], "Attack");
        EXPECT_EQ(steps[2], "sailing home");
        EXPECT_EQ(steps[3].substr(0, 20), "waiting for warriors");
        EXPECT_EQ(steps[4], "Attack");
        for (const char* fallen : {"warrior01", "warrior02", "warrior03"})
            EXPECT_FALSE(run.object(fallen)["activeSelf"].get<bool>()) << fallen << " fell in the first attack";
        EXPECT_TRUE(run.fields("townhall1", "TownHallManager")["landConquer"].get<bool>());
    };
    return s;
}
