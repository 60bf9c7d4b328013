// A battle far bigger than any level's, headless: N friendly warriors dispatched by the town halls
// of one enemy island onto N/2 defenders, with the game's own prefabs and components over real
// Bullet and Detour. The island grows with N so that every fighter has the same room:
//   - one town hall per 25 defenders (N/50 halls), each with a 30 x 30 sector of the island
//     holding its building, its defenders on a 5 x 5 grid, and the 50 warriors it will send;
//   - the sectors tile a 2:1 rectangle (2 x 1, 4 x 2, 8 x 4 sectors for N = 100, 400, 1600);
//   - the hero stands at the centre with the whole army in his squad, following him; the halls'
//     own objects stand beside him, so each notices him on its island and in its attack range
//     (their buildings sit in their sectors).
// Every hall's Attack is ordered before the first frame; each sends one warrior every 0.1 s, the
// first 25 one per defender, the other 25 onto its first defender still in play (the game's
// fallback). Hit points on both sides are raised far beyond what a minute of blows takes, so
// nobody dies: after the warm-up (the dispatch and the walk to the defenders, 8 simulated
// seconds) every warrior is at its defender and the battle goes on through the whole measured
// window (600 frames, 10 s at 60 Hz). Navigation runs on the frame's own thread only, so the
// shares are shares of the work on one core. Seed 1: the same run every time.
#include "frame_stats.h"

#include <cmath>
#include <filesystem>
#include <string>

#include "game/army/aMemberControl.h"
#include "game/enemy/TownHallManager.h"
#include "game/enemy/eMemberHealthControl.h"
#include "game/player/playerHealthControl.h"
#include "game/types.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/nav/navigation_service.h"
#include "platform/scene_io/scene_builder.h"
#include "platform/scene_io/scene_loader.h"

namespace {

using namespace platform;
using namespace platform::build;

constexpr int kDefendersPerHall = 25;  // on a 5 x 5 grid
constexpr int kWarriorsPerHall = 2 * kDefendersPerHall;
constexpr float kSector = 30;          // side of a hall's square of the island, units
constexpr float kGrid = 4;             // spacing of the defenders' grid, units
constexpr float kHitPoints = 1e6f;     // nobody falls within the run (and a blow still shows)

json at(float x, float y, float z) { return json::array({x, y, z}); }

struct Layout {
    int halls, cols, rows;
    float width, depth;  // of the island, units
    explicit Layout(int n) : halls(n / kWarriorsPerHall) {
        cols = 1;
        while (cols * (cols / 2 > 0 ? cols / 2 : 1) < halls) cols *= 2;
        rows = halls / cols > 0 ? halls / cols : 1;
        width = cols * kSector;
        depth = rows * kSector;
    }
    // Centre of hall h's sector, the island centred on the origin.
    Vec3 sector(int h) const {
        return {(static_cast<float>(h % cols) + 0.5f) * kSector - width / 2, 0,
                (static_cast<float>(h / cols) + 0.5f) * kSector - depth / 2};
    }
    // Defender k of a hall, from its sector's centre; the grid leaves the centre to the building.
    static Vec3 defender(int k) {
        return {(static_cast<float>(k % 5) - 2) * kGrid, 0, (static_cast<float>(k / 5) - 2) * kGrid + 2};
    }
};

std::string hallId(int h) { return "townhall" + std::to_string(h + 1); }

json stressScene(int n) {
    const Layout layout(n);
    json objects = json::array();
    auto add = [&](json j) { objects.push_back(std::move(j)); };

    add(object("ground", {component("BoxCollider", {{"size", {layout.width + 10, 1, layout.depth + 10}}}),
                          component("NavMeshSurface")})
            .name("Ground").tag("Ground").layer("Ground").at({0, -0.5f, 0}));
    add(object("ui").name("Canvas").layer("UI"));
    add(instance("joystick", "joystick", "ui"));
    add(instance("camera", "camera", {}, {{"", {{"transform", {{"position", at(14, 22, -14)}, {"euler", at(45, 315, 0)}}}}}}));
    add(object("retreat", json::array(), false).layer("UI").parent("ui"));
    add(instance("island_win_panel", "islandWinPanel", "ui"));
    add(object("audio", {component("AudioSource"),
                         component("AM", {{"CC", "CC"}, {"BattleVictory", "BattleVictory"}, {"WAttack", {"WAttack"}}, {"WDeath", {"WDeath"}}})})
            .name("AM"));
    json halls = json::array();
    for (int h = 0; h < layout.halls; ++h) halls.push_back(ref(hallId(h), "TownHallManager"));
    add(object("managers", {component("GameManager", {{"THM", halls}, {"RETREAT", ref("retreat")}}),
                            component("SaveAndLoadData", {{"thm", halls}, {"path", "/save.dat"}})})
            .name("Managers"));

    // The squad in the order the halls take it: warrior k goes to hall k % halls.
    json squad = json::array();
    for (int k = 0; k < n; ++k) squad.push_back(platform::build::ref("warrior" + std::to_string(k + 1)));
    json heroRoot = {{"transform", {{"position", at(0, 0, 0)}}},
                     {"components", {{"playerControl", {{"fields", {{"aMan", squad}, {"aManWithPlayer", squad}}}}},
                                     {"playerHealthControl", {{"fields", {{"health", {{"HP", kHitPoints}, {"MaxHealth", kHitPoints}}}}}}}}}};
    add(instance("hero", "hero", {}, {{"", heroRoot}}));
    add(object("warriorManager", {component("WarriorManager", {{"Player", ref("hero")}, {"isArmyOnWar", true}})})
            .name("WarriorManager"));

    for (int h = 0; h < layout.halls; ++h) {
        const std::string id = hallId(h);
        const Vec3 sector = layout.sector(h);
        const Vec3 hallAt{static_cast<float>(h % 8) * 0.5f - 2, 0, 3 + static_cast<float>(h / 8) * 0.5f};
        json eMan = json::array();
        for (int k = 0; k < kDefendersPerHall; ++k) eMan.push_back(platform::build::ref(id + "/d" + std::to_string(k + 1)));
        json root = {{"name", "TownHall" + std::to_string(h + 1)},
                     {"transform", {{"position", at(hallAt.x, 0, hallAt.z)}}},
                     {"components", {{"TownHallManager", {{"fields", {{"eMan", eMan},
                                                                      {"UIWinPanal", ref("islandWinPanel")},
                                                                      {"eBase", {{"Player", {"Player"}}, {"AttackRange", 9}, {"LandRange", 20}}},
                                                                      {"distanceForRETREAT", 12}}}}}}}};
        const Vec3 building = sector - hallAt + Vec3{11, 0, -11};
        add(instance("town_hall", id, {}, {{"", root}, {"model", {{"transform", {{"position", at(building.x, 1.5f, building.z)}}}}}}));
        for (int k = 0; k < kDefendersPerHall; ++k) {
            const Vec3 p = sector - hallAt + Layout::defender(k);
            json d = {{"transform", {{"position", at(p.x, 0, p.z)}}},
                      {"components", {{"eMemberHealthControl", {{"fields", {{"health", {{"HP", kHitPoints}, {"MaxHealth", kHitPoints}}}}}}}}}};
            add(instance("defender", id + "/d" + std::to_string(k + 1), id, {{"", d}}));
        }
    }

    add(object("warriors").name("Warriors").at({0, 0, 0}));
    for (int k = 0; k < n; ++k) {
        const int h = k % layout.halls, round = k / layout.halls;
        // Beside the defender it will be sent to; the fallback's share stands across from its own.
        const Vec3 p = layout.sector(h) + Layout::defender(round % kDefendersPerHall) + Vec3{round < kDefendersPerHall ? -1.5f : 1.5f, 0, 0};
        json w = {{"active", true},
                  {"transform", {{"position", at(p.x, 0, p.z)}}},
                  {"components", {{"NavMeshAgent", {{"fields", {{"stoppingDistance", 2}}}}},
                                  {"aMemberMove", {{"fields", {{"DestinationToMove", ref("hero")}, {"followingPlayer", true}, {"stoppingDistance", 2}}}}},
                                  {"playerHealthControl", {{"fields", {{"health", {{"HP", kHitPoints}, {"MaxHealth", kHitPoints}}}}}}}}}};
        add(instance("warrior", "warrior" + std::to_string(k + 1), "warriors", {{"", w}}));
    }
    return sceneDoc(std::move(objects), {"Default", "Player", "Ground", "UI", "Boat", "Army", "Enemy"});
}

double defendersHP(Scene& scene) {
    double hp = 0;
    for (const auto& o : scene.objects())
        if (auto* h = o->getComponent<eMemberHealthControl>()) hp += h->health.HP;
    return hp;
}

double warriorsInReach(Scene& scene) {
    double count = 0;
    for (const auto& o : scene.objects())
        if (auto* h = o->getComponent<aMemberControl>(); h && h->hCon) count += h->hCon->warrior.isEnemyInAttackRange;
    return count;
}

void BM_StressBattle(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    registerGameTypes();
    const EngineConfig config = bench::headlessConfig("isle-stress-bench");
    Engine engine(config);
    engine.log().echo = false;
    engine.workers().setThreads(0);
    engine.loadSceneNow(readSceneJson(engine, stressScene(n), "stress scene").value());
    for (int h = 0; h < Layout(n).halls; ++h)
        if (GameObject* hall = engine.scene().findById(hallId(h)))
            if (auto* thm = hall->getComponent<TownHallManager>()) thm->AttackButton();

    const FrameInput idle;
    for (int i = 0; i < 8 * 60; ++i) engine.frame(idle);
    const double hp0 = defendersHP(engine.scene());
    bench::FrameStats stats(engine);
    for (auto _ : state) stats.frame([&] { engine.frame(idle); });
    stats.report(state);
    // That the battle went on: warriors within reach of their defender, and the blows landed.
    state.counters["in_reach"] = warriorsInReach(engine.scene());
    state.counters["damage_per_s"] = (hp0 - defendersHP(engine.scene())) / (static_cast<double>(state.iterations()) / 60.0);
    std::filesystem::remove_all(config.dataDir);
}

BENCHMARK(BM_StressBattle)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
