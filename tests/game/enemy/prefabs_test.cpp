// The enemy prefabs as a level uses them: a town hall with two defenders in its hierarchy, the
// island win panel and the retreat banner. The defenders' coins, effects and looks are wired
// inside the prefab; killing both conquers the island.
#include <gtest/gtest.h>

#include "game/enemy/TownHallManager.h"
#include "game/enemy/eMemberControlAi.h"
#include "game/enemy/eMemberHealthControl.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/fx/particle_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/renderer.h"
#include "platform/scene_io/scene_builder.h"
#include "platform/scene_io/scene_loader.h"
#include "platform/ui/widgets.h"

using namespace platform;
using namespace platform::build;

namespace {

json islandScene() {
    json objects = json::array();
    objects.push_back(object("ground", {component("BoxCollider", {{"size", {40, 1, 40}}}), component("NavMeshSurface")})
                          .tag("Ground").layer("Ground").at({0, -0.5f, 0}));
    objects.push_back(object("audio", {component("AudioSource"), component("AM", {{"BattleVictory", "BattleVictory"}, {"WDeath", {"WDeath"}}})}));
    objects.push_back(object("ui").layer("UI"));
    objects.push_back(instance("island_win_panel", "winPanel", "ui"));
    objects.push_back(instance("retreat_banner", "retreat", "ui"));
    json hall = {{"components", {{"TownHallManager", {{"fields", {{"eMan", refs({"th/d1", "th/d2"})}, {"UIWinPanal", ref("winPanel")}}}}}}}};
    objects.push_back(instance("town_hall", "th", "", {{"", hall}}));
    objects.push_back(instance("defender", "th/d1", "th", {{"", {{"transform", {{"position", {5, 0, 0}}}}}}}));
    objects.push_back(instance("defender", "th/d2", "th", {{"", {{"transform", {{"position", {-5, 0, 0}}}}}}}));
    return sceneDoc(std::move(objects), {"Default", "Player", "Ground", "UI", "Enemy"});
}

struct PrefabIsland {
    Engine engine;
    PrefabIsland() { engine.loadSceneNow(readSceneJson(engine, islandScene(), "prefab island").value()); }
    GameObject& obj(const std::string& id) {
        GameObject* o = engine.scene().findById(id);
        if (!o) throw std::runtime_error("no object " + id);
        return *o;
    }
};

}  // namespace

// A defender finds its hall, gets its effects from the binders and its look on the first frame;
// its death bursts three coins that settle on the ground and leaves the effect where it fell;
// with both gone the island falls and the shared win panel opens, and its close button shuts it.
TEST(EnemyPrefabs, DefendersDieIntoCoinsAndTheHallOpensItsPanel) {
    PrefabIsland is;
    is.engine.runFrames(2);
    auto& hall = *is.obj("th").getComponent<TownHallManager>();
    auto& ai = *is.obj("th/d1").getComponent<eMemberControlAi>();
    EXPECT_EQ(ai.hallManager, &hall);
    EXPECT_EQ(ai.Aura, is.obj("th/d1/aura").getComponent<ParticleSystem>());
    EXPECT_EQ(ai.deathEffect, is.obj("th/d1/deathFx").getComponent<ParticleSystem>());
    EXPECT_EQ(is.obj("th/d1/body").getComponent<SkinnedMeshRenderer>()->materials[1].name, "Enemy_1");
    EXPECT_TRUE(is.obj("th/d1/badge1").activeSelf());
    EXPECT_EQ(hall.cEnemyUnitAlive.size(), 2u);

    for (const char* d : {"th/d1", "th/d2"}) is.obj(d).getComponent<eMemberHealthControl>()->health.HP = 0;
    is.engine.runFrames(240);  // 0.95 s dying, the cleanup, the panel 1 s later, the banners 1.5 s after
    EXPECT_FALSE(is.obj("th/d1").activeSelf());
    for (const char* c : {"th/d1/coin1", "th/d1/coin2", "th/d1/coin3"}) {
        SCOPED_TRACE(c);
        GameObject& coin = is.obj(c);
        EXPECT_TRUE(coin.activeInHierarchy()) << "a root of its own by now";
        EXPECT_TRUE(coin.getComponent<Rigidbody>()->isKinematic) << "settled on the ground";
        EXPECT_TRUE(coin.getComponent<SphereCollider>()->isTrigger);
    }
    GameObject& fx = is.obj("th/d1/deathFx");
    EXPECT_EQ(fx.transform().parent(), nullptr);
    EXPECT_NEAR(distance(fx.transform().position(), {5, 0.5f, 0}), 0, 1e-4);

    EXPECT_TRUE(hall.landConquer);
    EXPECT_TRUE(is.obj("winPanel").activeSelf());
    EXPECT_TRUE(is.obj("th/blc").activeSelf());
    EXPECT_FALSE(is.obj("th/rec").activeSelf());
    FrameInput close;
    close.presses = {"winPanel/close"};
    is.engine.frame(close);
    EXPECT_FALSE(is.obj("winPanel").activeSelf());
}

// The retreat banner hides itself 2 s after it is shown, each time.
TEST(EnemyPrefabs, RetreatBannerHidesItselfAfterTwoSeconds) {
    PrefabIsland is;
    is.engine.runFrames(1);
    GameObject& banner = is.obj("retreat");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        banner.setActive(true);
        is.engine.runFrames(118);
        EXPECT_TRUE(banner.activeSelf());
        is.engine.runFrames(4);
        EXPECT_FALSE(banner.activeSelf());
    }
}
