// Coin drops: the burst when a coin is shown, and freezing only where it touches "Ground". Real
// Bullet bodies underneath.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/army/home_fixture.h"
#include "game/enemy/coin.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

using namespace platform;
using namespace platform::build;
using home_fixture::HomeRig;

namespace {
bool frozen(HomeRig& rig, const std::string& id) {
    const coin& c = rig.get<coin>(id);
    return c.rb->isKinematic && !c.rb->useGravity && rig.obj(id).getComponent<Collider>()->isTrigger;
}
}  // namespace

// Shown coins leave their defender as roots where they were, with an impulse (a, 3b, c): a and c
// in [-force, force], b in [1, force]. Hiding the defender afterwards leaves them out.
TEST(CoinDrop, BurstImpulseRangesAndDetachFromTheDefender) {
    for (float force : {1.0f, 4.0f}) {
        SCOPED_TRACE(testing::Message() << "force " << force);
        constexpr int kCoins = 40;
        std::vector<json> extra{object("defender").at({3, 1, 3})};
        for (int i = 0; i < kCoins; ++i)
            for (json& o : home_fixture::coinObjects("c" + std::to_string(i), {0, 0.5f, 0}, force, 1, false, "defender"))
                extra.push_back(std::move(o));
        HomeRig rig({.pool = 0, .slots = 0, .extra = extra});
        rig.frame();
        Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (int i = 0; i < kCoins; ++i) {
            GameObject& c = rig.obj("c" + std::to_string(i));
            c.setActive(true);
            EXPECT_EQ(c.transform().parent(), nullptr);
            EXPECT_NEAR(distance(c.transform().position(), {3, 1.5f, 3}), 0.0f, 1e-5f) << "kept its world place";
            const Vec3 v = rig.get<coin>(c.id).rb->velocity();  // mass 1: the impulse itself
            lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
            hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
        }
        EXPECT_GE(lo.x, -force);
        EXPECT_LE(hi.x, force);
        EXPECT_GE(lo.z, -force);
        EXPECT_LE(hi.z, force);
        EXPECT_GE(lo.y, 3.0f);
        EXPECT_LE(hi.y, 3 * force);
        if (force == 1) {
            EXPECT_EQ(lo.y, hi.y) << "exactly 3 upward";
        }
        // Spread over the range, not stuck at one value.
        EXPECT_LT(lo.x, -force / 2);
        EXPECT_GT(hi.x, force / 2);
        if (force > 1) {
            EXPECT_GT(hi.y - lo.y, force);
        }

        rig.obj("defender").setActive(false);
        rig.frame();
        EXPECT_TRUE(rig.obj("c0").activeInHierarchy());
    }
}

// Only "Ground" freezes a coin. One lands on the ground; one on an untagged crate, and one on top of
// that coin: both stay dynamic and solid under physics.
TEST(CoinDrop, FreezesOnGroundOnlyAndKeepsMovingOnAnotherCoin) {
    std::vector<json> extra{object("crate", {component("BoxCollider", {{"size", {4, 1, 4}}})}).at({8, 0.5f, 8})};
    for (auto& list : {home_fixture::coinObjects("onGround", {-8, 1, -8}), home_fixture::coinObjects("onCrate", {8, 2, 8}),
                       home_fixture::coinObjects("onCoin", {8, 3.5f, 8}, 1, 1, false)})
        for (const json& o : list) extra.push_back(o);
    HomeRig rig({.pool = 0, .slots = 0, .extra = extra});
    rig.frame();
    rig.get<coin>("onCrate").rb->setVelocity({0, 0, 0});  // straight down, so the next lands on it
    rig.run(1.5f);
    ASSERT_TRUE(frozen(rig, "onGround"));
    EXPECT_NEAR(rig.obj("onGround").transform().position().y, 0.3f, 0.05f) << "frozen where it touched";
    EXPECT_FALSE(frozen(rig, "onCrate"));
    EXPECT_NEAR(rig.obj("onCrate").transform().position().y, 1.3f, 0.05f) << "resting on the crate";

    GameObject& top = rig.obj("onCoin");
    top.setActive(true);
    rig.get<coin>("onCoin").rb->setVelocity({0, 0, 0});
    float closest = 1e9f;
    for (int i = 0; i < 120; ++i) {
        rig.frame();
        closest = std::min(closest, distance(top.transform().position(), rig.obj("onCrate").transform().position()));
        ASSERT_FALSE(frozen(rig, "onCoin")) << "frame " << i;
    }
    EXPECT_LT(closest, 0.65f) << "it did land on the other coin";
    EXPECT_FALSE(frozen(rig, "onCrate"));
    EXPECT_GT(top.transform().position().y, 1.0f) << "still above the crate top, under physics";

    // A frozen coin touching the ground again changes nothing: it no longer collides.
    const Vec3 rest = rig.obj("onGround").transform().position();
    rig.run(1);
    EXPECT_EQ(rig.obj("onGround").transform().position(), rest);
}
