// Land pressed on level 1 while the squad still walks to its seats: the hero boards at the port
// with three warriors and presses the port's own Land the first frame it shows, then boards again
// and does the same. Every warrior unloaded in the middle of his seat move ends on the home
// island, back in the squad and following the hero, and the stick is there after each landing.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/script_input_source.h"
#include "game/army/aMemberMove.h"
#include "game/boat/aMemberMoveOnBoat.h"
#include "game/boat/BoatControl.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/ui/widgets.h"
#include "play/scenario.h"
#include "game/player/playerControl.h"

namespace {

// To the follow plate, Follow once three wait, to the port's shore at (0, 16), Board at 12 s (the
// walk of boat_trip_play.cpp).
constexpr const char* kScript = R"([
    {"t": 0.5, "stick": [-1, 1]}, {"t": 1.1667, "stick": [1, 1]}, {"t": 1.6667, "stick": [0, 0]},
    {"t": 7.5, "press": "followButton"},
    {"t": 8.0, "stick": [1, -1]}, {"t": 8.6667, "stick": [1, 1]}, {"t": 10.8333, "stick": [0, 0]},
    {"t": 12.0, "press": "boardButton"}
])";

struct Press {
    std::string button;
    int64_t frame = -1;
    int walkingToSeats = 0;   // passengers whose seat move still ran at the press
    bool stickOn = false;     // the joystick at the press
    int squad = 0;            // the hero's squad at the press
    int onTheMesh = 0;        // squad members off the boat, navigating on the walkable ground
    float farthest = 0;       // the squad member farthest from the hero
};

// The script, then each button of `presses` in turn, pressed in the first frame after it shows.
class PressWhenShown : public app::InputSource {
public:
    PressWhenShown(std::shared_ptr<std::vector<Press>> presses, int64_t from)
        : script_(platform::InputScript::fromText(kScript, "script", app::kHeadlessFrameTime).value()),
          presses_(std::move(presses)), from_(from) {}

    platform::FrameInput next(platform::Engine& engine, int64_t frame) override {
        platform::FrameInput in = script_.next(engine, frame);
        if (frame <= from_ || next_ == presses_->size()) return in;
        Press& p = (*presses_)[next_];
        platform::GameObject* button = engine.scene().findById(p.button);
        if (!button || !button->activeInHierarchy()) return in;
        in.presses.push_back(p.button);
        p.frame = frame;
        for (platform::GameObject* w : engine.scene().findById("boat")->getComponent<BoatControl>()->aMan)
            p.walkingToSeats += w->getComponent<aMemberMoveOnBoat>()->s == 1.0f;
        p.stickOn = engine.scene().findById("joystick")->getComponent<platform::Joystick>()->enabled();
        platform::GameObject* hero = engine.scene().findById("hero");
        for (platform::GameObject* w : hero->getComponent<playerControl>()->aMan) {
            const auto* agent = w->getComponent<platform::NavMeshAgent>();
            ++p.squad;
            p.onTheMesh += !w->transform().parent() && agent->enabled() && agent->isOnNavMesh() &&
                           w->getComponent<aMemberMove>()->enabled();
            p.farthest = std::max(p.farthest, platform::distance(w->transform().position(), hero->transform().position()));
        }
        ++next_;
        return in;
    }

private:
    app::ScriptInputSource script_;
    std::shared_ptr<std::vector<Press>> presses_;
    int64_t from_;
    size_t next_ = 0;
};

}  // namespace

PLAY_SCENARIO(land_pressed_while_the_squad_walks_to_its_seats_sets_everyone_ashore) {
    play::Scenario s;
    auto presses = std::make_shared<std::vector<Press>>(
        std::vector<Press>{{"portLandButton"}, {"boardButton"}, {"portLandButton"}, {"boardButton"}});
    s.run.scene = play::assetScene("level1.json");
    s.run.source = [presses] { return std::make_unique<PressWhenShown>(presses, 720); };
    s.run.frames = 1800;
    s.check = [presses](const play::Outcome& run) {
        const std::vector<Press>& p = *presses;
        for (const Press& press : p) ASSERT_GT(press.frame, 0) << press.button << " never showed";
        EXPECT_GT(p[0].walkingToSeats, 0) << "the first Land comes while seat moves run";
        EXPECT_GT(p[2].walkingToSeats, 0) << "and so does the second";
        // Board shows again once the landing is over: the squad is ashore and the stick is back.
        for (int k : {1, 3}) {
            SCOPED_TRACE("Board pressed at frame " + std::to_string(p[k].frame));
            EXPECT_TRUE(p[k].stickOn);
            EXPECT_EQ(p[k].squad, 3);
            EXPECT_EQ(p[k].onTheMesh, 3);
            EXPECT_LT(p[k].farthest, 4.0f) << "they follow the hero";
        }

        // The last Board was pressed with the whole squad ashore, around the hero.
        const play::json pc = run.fields("hero", "playerControl");
        const play::json passengers = run.fields("boat", "BoatControl")["aMan"];
        EXPECT_EQ(passengers.size() + pc["aMan"].size(), 3u);
        EXPECT_EQ(pc["aManWithPlayer"].size(), 3u);
        for (const play::json& w : pc["aManWithPlayer"]) {
            const std::string id = w.get<std::string>();
            EXPECT_TRUE(run.fields(id, "aMemberMoveOnBoat")["isReachedDestination"].get<bool>()) << id << " seated";
        }
        for (const play::json& line : run.log())
            EXPECT_EQ(line.get<std::string>().find("no navigation mesh in reach"), std::string::npos) << line;
    };
    return s;
}
