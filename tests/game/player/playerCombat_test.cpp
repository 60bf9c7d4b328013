// The hero's own melee (lock on "eCol" stay reports, the swing timer run by the physics step per
// report, blows through the swing's animation events), his damage overlay and the healing zone.
// Real Bullet contacts and the real hero animation controller.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/enemy/eMemberControlAi.h"
#include "game/enemy/eMemberHealthControl.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/fx/particle_system.h"
#include "platform/scene_io/scene_builder.h"
#include "platform/ui/widgets.h"
#include "game/player/PlayerBase.h"
#include "game/player/playerAutoAttack.h"
#include "game/player/playerControl.h"
#include "game/player/playerHPManager.h"
#include "game/player/playerHealthControl.h"
#include "support/scene_fixture.h"
#include "support/stick.h"

using namespace platform;
using namespace platform::build;

namespace {

// Flat ground, the hero at the origin (standing still: his walking speed is 0, so a pushed stick
// only turns him), and enemies with "eCol" volumes of radius 1.5 at the given places. The
// defenders' own behaviour is switched off: here they only carry the records the hero reads.
struct HeroRig {
    Engine engine;
    playerAutoAttack* melee = nullptr;
    playerHPManager* events = nullptr;
    playerControl* control = nullptr;
    Animator* anim = nullptr;
    std::vector<GameObject*> enemies;

    explicit HeroRig(std::vector<Vec3> enemyAt, const std::string& controller = "hero", float attackSpeed = 1.2f) {
        json objects = json::array();
        objects.push_back(object("ground", {component("BoxCollider", {{"size", {40, 1, 40}}})}).at({0, -0.5f, 0}));
        objects.push_back(object("joystick", {component("Joystick")}));
        json health = {{"attackSpeed", attackSpeed}, {"attackDamage", 7}};
        objects.push_back(
            object("hero", {component("CharacterController", {{"radius", 0.5}, {"height", 2.0}}),
                            component("Animator", {{"controller", controller}}),
                            component("movePlayer", {{"Joystick", ref("joystick", "Joystick")}, {"speed", 0},
                                                     {"isMove", true}}),
                            component("playerControl"),
                            component("playerHealthControl", {{"health", health}}),
                            component("playerAutoAttack", {{"animator", ref("hero", "Animator")}}),
                            component("playerHPManager", {{"pA", ref("hero", "playerAutoAttack")}})})
                .name("Player").tag("Player").at({0, 1.1f, 0}));
        for (size_t i = 0; i < enemyAt.size(); ++i) {
            std::string id = "e" + std::to_string(i);
            objects.push_back(
                object(id, {component("SphereCollider", {{"radius", 1.5}, {"isTrigger", true}}),
                            component("eMemberControlAi", json::object(), false),
                            component("eMemberHealthControl",
                                      {{"health", {{"HP", 30}, {"blood", ref(id + "/blood", "ParticleSystem")}}}})})
                    .tag("eCol").at({enemyAt[i].x, 1, enemyAt[i].z}));
            objects.push_back(object(id + "/blood", {component("ParticleSystem", {{"playOnAwake", false}})}).parent(id));
        }
        engine.loadSceneNow(sceneFromJson(engine, sceneDoc(objects).dump()));
        GameObject* hero = engine.scene().findById("hero");
        melee = hero->getComponent<playerAutoAttack>();
        events = hero->getComponent<playerHPManager>();
        control = hero->getComponent<playerControl>();
        anim = hero->getComponent<Animator>();
        for (size_t i = 0; i < enemyAt.size(); ++i) enemies.push_back(engine.scene().findById("e" + std::to_string(i)));
    }

    float hp(size_t i) const { return enemies[i]->getComponent<eMemberHealthControl>()->health.HP; }
    eMemberControlAi& ai(size_t i) const { return *enemies[i]->getComponent<eMemberControlAi>(); }
    ParticleSystem& blood(size_t i) {
        return *engine.scene().findById("e" + std::to_string(i) + "/blood")->getComponent<ParticleSystem>();
    }
    bool swinging() const { return anim->isInState("Standing Melee Attack Downward"); }
};

}  // namespace

// The timer starts full, so the first stay report starts a swing; the blow lands at the swing's
// hit frame, and the enemy, free until now, takes the hero as its opponent.
TEST(PlayerMelee, FirstSwingAtOnceAndTheBlowLandsThroughTheSwingEvents) {
    HeroRig rig({{1, 0, 0}});
    rig.engine.runFrames(4);
    EXPECT_EQ(rig.melee->enemyToAttack, rig.enemies[0]);
    EXPECT_TRUE(rig.melee->isAttacking);
    EXPECT_EQ(rig.ai(0).pWarrior, rig.engine.scene().findById("hero"));
    EXPECT_TRUE(rig.swinging());
    EXPECT_EQ(rig.hp(0), 30);

    rig.engine.runFrames(30);  // past the hit frame at 0.5 s
    EXPECT_FLOAT_EQ(rig.hp(0), 23);
    EXPECT_TRUE(rig.blood(0).isPlaying());
    EXPECT_LT(rig.melee->x, 0.05f) << "the timer stands still during the swing";
}

// An enemy that already fights someone keeps its opponent; the hero still locks onto it.
TEST(PlayerMelee, AnEngagedEnemyKeepsItsOpponent) {
    HeroRig rig({{1, 0, 0}});
    GameObject& other = rig.engine.scene().createObject("someone", "someone");
    rig.ai(0).pWarrior = &other;
    rig.engine.runFrames(4);
    EXPECT_EQ(rig.melee->enemyToAttack, rig.enemies[0]);
    EXPECT_EQ(rig.ai(0).pWarrior, &other);
}

// Pushing the stick, or sitting on the boat, locks nothing and starts no swing; a dead target is
// locked but never swung at.
TEST(PlayerMelee, NoSwingWhileMovingOnTheBoatOrAtADeadTarget) {
    struct Case {
        const char* name;
        bool stick, onBoat, dead;
    };
    for (Case c : {Case{"stick pushed", true, false, false}, Case{"on the boat", false, true, false},
                   Case{"target dead", false, false, true}}) {
        SCOPED_TRACE(c.name);
        HeroRig rig({{1, 0, 0}});
        rig.control->isPlayerOnBoat = c.onBoat;
        if (c.dead) rig.enemies[0]->getComponent<eMemberHealthControl>()->health.HP = 0;
        for (int i = 0; i < 30; ++i) rig.engine.frame(test_support::stickInput(c.stick ? 1.0f : 0.0f, 0));
        EXPECT_FALSE(rig.swinging());
        EXPECT_EQ(rig.melee->enemyToAttack, c.dead ? rig.enemies[0] : nullptr);
        EXPECT_FLOAT_EQ(rig.melee->x, 1.2f) << "the timer did not run";
    }
}

// Each "eCol" volume the hero stands in reports once per physics step, and every report advances
// the timer: among three enemies it runs three times as fast. (No controller here, so no swing
// state holds the timer still.)
TEST(PlayerMelee, TimerRunsThreeTimesAsFastAmongThreeEnemies) {
    auto timerGain = [](std::vector<Vec3> enemies) {
        HeroRig rig(std::move(enemies), "", 100.0f);
        rig.engine.runFrames(10);
        EXPECT_TRUE(rig.anim->getTrigger("attack")) << "first swing at once";
        float before = rig.melee->x;
        rig.engine.runFrames(30);
        return rig.melee->x - before;
    };
    float one = timerGain({{1, 0, 0}});
    float three = timerGain({{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}});
    EXPECT_NEAR(one, 0.5f, 0.03f) << "30 frames of 1/60 s are 25 physics steps";
    EXPECT_NEAR(three, 3 * one, 1e-4f);
}

// The end of a contact drops the target; a hit event that comes after that does nothing, and
// the next stay report locks afresh (the timer went on from what it kept).
TEST(PlayerMelee, LeavingTheVolumeDropsTheTargetAndLateHitsDoNothing) {
    HeroRig rig({{1, 0, 0}, {8, 0, 0}});
    rig.engine.runFrames(4);
    ASSERT_EQ(rig.melee->enemyToAttack, rig.enemies[0]);
    rig.enemies[0]->transform().setPosition({-8, 1, 0});
    rig.engine.runFrames(4);
    EXPECT_EQ(rig.melee->enemyToAttack, nullptr);
    rig.events->HPReducer();
    rig.events->hitBlood();
    EXPECT_EQ(rig.hp(0), 30);
    EXPECT_FALSE(rig.blood(0).isPlaying());

    rig.enemies[1]->transform().setPosition({0, 1, 1});
    rig.engine.runFrames(4);
    EXPECT_EQ(rig.melee->enemyToAttack, rig.enemies[1]);
    EXPECT_EQ(rig.ai(1).pWarrior, rig.engine.scene().findById("hero"));
}

// The overlay shows once half the hit points are gone, keeping its colour; below 0 the alpha
// passes 1.
TEST(PlayerDamageOverlay, AlphaFollowsLostHitPointsFromHalfOn) {
    Engine engine;
    loadJson(engine, R"([
      {"id": "overlay", "components": [{"type": "Image", "fields": {"color": [0.8, 0.1, 0.2, 0.3]}}]},
      {"id": "hero", "components": [{"type": "playerHealthControl",
          "fields": {"healthIndicator": {"ref": "overlay", "component": "Image"}}}]},
      {"id": "warrior", "components": [{"type": "playerHealthControl"}]}])");
    auto& hero = *engine.scene().findById("hero")->getComponent<playerHealthControl>();
    auto& image = *engine.scene().findById("overlay")->getComponent<Image>();
    struct Row {
        float hp, a, alpha;
    };
    for (Row r : {Row{100, 0, 0}, Row{51, 0.49f, 0}, Row{50, 0.5f, 0.5f}, Row{20, 0.8f, 0.8f}, Row{0, 1, 1},
                  Row{-20, 1.2f, 1.2f}}) {
        SCOPED_TRACE(r.hp);
        hero.health.HP = r.hp;
        engine.runFrames(1);
        EXPECT_NEAR(hero.a, r.a, 1e-6f);
        EXPECT_NEAR(image.color.a, r.alpha, 1e-6f);
        EXPECT_FLOAT_EQ(image.color.r, 0.8f);
        EXPECT_FLOAT_EQ(image.color.b, 0.2f);
    }
    auto& warrior = *engine.scene().findById("warrior")->getComponent<playerHealthControl>();
    warrior.health.HP = 10;
    engine.runFrames(1);
    EXPECT_EQ(warrior.a, 0) << "no overlay, nothing computed";
}

// The zone refills the hero at once, at exactly HealingRange too, and not one unit further; a
// friendly warrior in the zone is not healed.
TEST(HealingZone, RefillsTheHeroUpToAndIncludingItsRange) {
    for (float dx : {0.0f, 3.0f, 4.0f}) {
        SCOPED_TRACE(dx);
        Engine engine;
        json objects = json::array();
        objects.push_back(object("zone", {component("PlayerBase", {{"HealingRange", 3}})}).at({5, 0, 2}));
        objects.push_back(object("hero", {component("playerControl"),
                                          component("playerHealthControl", {{"health", {{"HP", 12}, {"MaxHealth", 80}}}})})
                              .at({5 + dx, 0, 2}));
        objects.push_back(object("warrior", {component("playerHealthControl", {{"health", {{"HP", 12}}}})}).at({5, 0, 2}));
        engine.loadSceneNow(sceneFromJson(engine, sceneDoc(objects).dump()));
        engine.runFrames(1);
        auto& hero = engine.scene().findById("hero")->getComponent<playerHealthControl>()->health;
        EXPECT_EQ(hero.HP, dx <= 3 ? 80 : 12);
        EXPECT_EQ(engine.scene().findById("warrior")->getComponent<playerHealthControl>()->health.HP, 12);
        hero.HP = 40;
        engine.runFrames(1);
        EXPECT_EQ(hero.HP, dx <= 3 ? 80 : 40) << "every frame inside";
    }
}
