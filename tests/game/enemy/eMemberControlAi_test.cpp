// A defender on its island: swings on its timer with blows through the swing's animation events,
// gives up opponents that fell, left or are a hero out of reach, lists itself as free, and dies:
// cue, fall and fade, coins, the death effect left behind, gone after 0.45 s + deathDealyTime.
#include <gtest/gtest.h>

#include "battle_fixture.h"
#include "game/enemy/eMemberHPManager.h"
#include "game/enemy/materialFadeOut.h"
#include "platform/anim/animator.h"
#include "platform/core/object_list.h"
#include "platform/fx/particle_system.h"
#include "platform/render/renderer.h"

using namespace platform;
using battle::Island;
using battle::Options;

namespace {
// One defender d1 at (8, 0, 0) with reach 3; warriors w1, w2 wait out of reach.
Options oneDefender() { return {.defenders = {{8, 0, 0}}, .warriors = 2}; }

float hpOf(GameObject* o) { return o->getComponent<playerHealthControl>()->health.HP; }
bool bleeds(GameObject* o) { return o->getComponent<playerHealthControl>()->health.blood->isPlaying(); }

// Gives d1 the opponent at `at`, as the dispatch would (off the free list).
void engage(Island& is, GameObject* opponent, Vec3 at) {
    opponent->transform().setPosition(at);
    list::remove(is.hall().eMan, is.d(1));
    is.ai(1).pWarrior = opponent;
}
}  // namespace

// The first swing comes on the frame the opponent is in reach, the next after attackSpeed (1.2 s)
// at the earliest; each swing's events, half-way through it, cost the opponent attackDamage and
// draw its blood. The aura stops at the first swing; the defender turns to face its opponent.
TEST(eMemberControlAi, SwingsAtOnceThenOnItsTimerAndStrikesThroughTheAnimation) {
    Island is;
    is.start(oneDefender());
    is.frame();
    auto& ai = is.ai(1);
    ASSERT_NE(ai.Aura, nullptr) << "bound by its binder";
    ASSERT_EQ(ai.Aura, is.obj("d1/aura").getComponent<ParticleSystem>());
    ASSERT_EQ(ai.deathEffect, is.obj("d1/fx").getComponent<ParticleSystem>());
    EXPECT_TRUE(ai.Aura->isPlaying());

    engage(is, is.w(1), {6, 0, 0});
    std::vector<double> swings, blows;
    float hp = hpOf(is.w(1));
    for (int f = 0; f < 200; ++f) {
        int before = is.sounds("swing");
        is.frame();
        if (is.sounds("swing") > before) swings.push_back(is.engine->time().time);
        if (hpOf(is.w(1)) < hp) {
            EXPECT_FLOAT_EQ(hp - hpOf(is.w(1)), 10);
            EXPECT_TRUE(bleeds(is.w(1)));
            blows.push_back(is.engine->time().time);
            hp = hpOf(is.w(1));
        }
        if (f == 0) {
            ASSERT_EQ(swings.size(), 1u) << "first swing on the first frame in reach";
            EXPECT_FALSE(ai.Aura->isPlaying());
            EXPECT_EQ(is.get<Animator>("d1").currentState(), "Standing Melee Attack Downward");
            EXPECT_NEAR(is.d(1)->transform().eulerAngles().y, 270, 0.01) << "facing the opponent";
        }
    }
    ASSERT_GE(swings.size(), 3u);
    for (size_t k = 1; k < swings.size(); ++k) {
        EXPECT_GE(swings[k] - swings[k - 1], 1.2 - 1e-6);
        EXPECT_LT(swings[k] - swings[k - 1], 1.2 + 1.5 / 60);
    }
    ASSERT_EQ(blows.size(), swings.size());
    for (size_t k = 0; k < blows.size(); ++k) EXPECT_NEAR(blows[k] - swings[k], 0.5, 1.5 / 60);
    EXPECT_TRUE(ai.warrior.isWarriorInAttackRange);
}

// The swing's events deal damage and draw blood only while the opponent is in reach and alive.
TEST(eMemberControlAi, BlowsLandOnlyOnAnOpponentInReachThatStillLives) {
    struct Case {
        const char* name;
        float opponentHP;
        bool inReach;
        float hpAfter;
        bool blood;  // drawn after the blow: a killing blow draws none
    } cases[] = {{"in reach, alive", 50, true, 40, true}, {"in reach, at 0", 0, true, 0, false},
                 {"out of reach", 50, false, 50, false}, {"killing blow", 0.5f, true, -9.5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Island is;
        is.start(oneDefender());
        is.frame();
        is.ai(1).pWarrior = is.w(1);
        is.ai(1).warrior.isWarriorInAttackRange = c.inReach;
        is.w(1)->getComponent<playerHealthControl>()->health.HP = c.opponentHP;
        auto& events = is.get<eMemberHPManager>("d1");
        events.invoke("reduceHP");
        events.invoke("hitBlood");
        EXPECT_FLOAT_EQ(hpOf(is.w(1)), c.hpAfter);
        EXPECT_EQ(bleeds(is.w(1)), c.blood);
    }
}

// Out of reach, a hero opponent is dropped on the first frame (and the defender offers itself
// again at the end of eMan); a friendly warrior is kept, it is on its way.
TEST(eMemberControlAi, HeroOutOfReachIsDroppedAtOnceAWarriorIsNot) {
    for (bool hero : {true, false}) {
        SCOPED_TRACE(hero ? "hero" : "warrior");
        Island is;
        is.start({.defenders = {{8, 0, 0}, {8, 0, 4}}, .warriors = 1, .hero = {0, 0, 0}});
        is.frame();
        GameObject* opponent = hero ? &is.obj("hero") : is.w(1);
        engage(is, opponent, {4.9f, 0, 0});  // 3.1 from d1, beyond its reach of 3
        ASSERT_EQ(is.hall().eMan, std::vector<GameObject*>{is.d(2)});
        is.frame();
        EXPECT_FALSE(is.ai(1).warrior.isWarriorInAttackRange);
        EXPECT_EQ(is.sounds("swing"), 0);
        EXPECT_EQ(is.get<Animator>("d1").currentState(), "Unarmed Idle");
        if (hero) {
            EXPECT_EQ(is.ai(1).pWarrior, nullptr);
            EXPECT_EQ(is.hall().eMan, (std::vector<GameObject*>{is.d(2), is.d(1)}));
        } else {
            EXPECT_EQ(is.ai(1).pWarrior, is.w(1));
            EXPECT_EQ(is.hall().eMan, std::vector<GameObject*>{is.d(2)});
        }
    }
}

// An opponent cut down to 0.1 or less in reach frees the defender at the front of eMan; one that
// has been deactivated out of reach is dropped and the defender goes to the end.
TEST(eMemberControlAi, FallenOpponentFreesTheDefenderFrontInReachBackOtherwise) {
    for (bool inReach : {true, false}) {
        SCOPED_TRACE(inReach ? "fell in reach" : "deactivated out of reach");
        Island is;
        is.start({.defenders = {{8, 0, 0}, {8, 0, 4}}, .warriors = 1});
        is.frame();
        engage(is, is.w(1), inReach ? Vec3{6, 0, 0} : Vec3{0, 0, -8});
        is.w(1)->getComponent<playerHealthControl>()->health.HP = 0.1f;
        is.frame();
        if (inReach) {
            EXPECT_EQ(is.ai(1).pWarrior, nullptr);
            EXPECT_EQ(is.hall().eMan, (std::vector<GameObject*>{is.d(1), is.d(2)}));
            continue;
        }
        EXPECT_EQ(is.ai(1).pWarrior, is.w(1)) << "kept until it is gone";
        is.w(1)->setActive(false);
        is.frame();
        EXPECT_EQ(is.ai(1).pWarrior, nullptr);
        EXPECT_EQ(is.hall().eMan, (std::vector<GameObject*>{is.d(2), is.d(1)}));
    }
}

// Death: cue, fall and fade requested together, opponent dropped, coins shown; the death effect
// plays and is left in the world at 0.45 s; the defender is gone at 0.95 s (deathDealyTime 0.5).
// It never swings again nor lists itself while dying, and its body fades meanwhile.
TEST(eMemberControlAi, DeathSequenceLeavesCoinsAndEffectAndEndsAfterItsDelay) {
    Island is;
    is.start(oneDefender());
    is.frame();
    engage(is, is.w(1), {6, 0, 0});
    is.frame();
    ASSERT_EQ(is.sounds("swing"), 1);
    const Vec3 fxAt = is.obj("d1/fx").transform().position();

    is.hp(1) = 0;
    is.frame();
    const double died = is.engine->time().time;
    auto& ai = is.ai(1);
    auto& anim = is.get<Animator>("d1");
    EXPECT_TRUE(ai.isDead);
    EXPECT_EQ(is.sounds("death"), 1);
    EXPECT_EQ(anim.currentState(0), "Falling Back Death");
    EXPECT_EQ(anim.currentState(1), "FadeOut");
    EXPECT_EQ(ai.pWarrior, nullptr);
    EXPECT_TRUE(is.obj("d1/coin").activeSelf());

    // The fallback dispatch may still name a dying defender: it does not swing at it.
    ai.pWarrior = is.w(2);
    is.w(2)->transform().setPosition({8, 0, 2});
    auto& body = is.get<SkinnedMeshRenderer>("d1/body");
    GameObject& fx = is.obj("d1/fx");
    while (is.engine->time().time < died + 0.45 - 1e-6) {
        EXPECT_FALSE(fx.getComponent<ParticleSystem>()->isPlaying());
        is.frame();
    }
    EXPECT_TRUE(fx.getComponent<ParticleSystem>()->isPlaying());
    EXPECT_EQ(fx.transform().parent(), nullptr);
    EXPECT_NEAR(distance(fx.transform().position(), fxAt), 0, 1e-4);
    EXPECT_LT(body.materials[0].color.a, 0.7f) << "the body fades while it falls";
    EXPECT_EQ(body.materials[1].color.a, 1.0f) << "only the main material";

    while (is.engine->time().time < died + 0.95 - 1e-6) {
        EXPECT_TRUE(is.d(1)->activeSelf());
        is.frame();
    }
    EXPECT_FALSE(is.d(1)->activeSelf());
    EXPECT_FALSE(ai.isDead);
    EXPECT_EQ(is.sounds("swing"), 1) << "no swing while dying";
    EXPECT_EQ(is.sounds("death"), 1);
    EXPECT_FALSE(list::contains(is.hall().eMan, is.d(1))) << "never listed as free while dying";
    EXPECT_FLOAT_EQ(hpOf(is.w(2)), 100);
    is.frames(10);
    EXPECT_TRUE(fx.getComponent<ParticleSystem>()->isPlaying()) << "outlives the defender";
}
