/*
 * Drops, pushes and freezes rigid bodies and checks their motion and the contact events they
 * cause. Most tests use Drop, a ball above a tagged ground box with a probe on each, and change it
 * before start() or between steps. A step lasts 0.02 s, so expected speeds and distances follow
 * from the number of steps. Lander adds a behaviour that switches its own body to a kinematic
 * trigger from inside a collision callback.
 */
#include <gtest/gtest.h>

#include "platform/core/type_builder.h"

#include <algorithm>

#include "support/physics_rig.h"

using namespace physics_test;

namespace {
constexpr float kG = 9.81f;

// Coin-like behaviour: bursts up when enabled, freezes as a kinematic trigger on touching "Ground".
class Lander : public Behaviour {
    PLATFORM_COMPONENT(Lander)
public:
    Vec3 burst{0.5f, 3, 0};
    int landings = 0;
    Vec3 landedAt{};
    // This runs before the first step, so the body has to accept an impulse that early; the coin
    // test checks the resulting speed straight after start().
    void OnEnable() override { gameObject().getComponent<Rigidbody>()->addImpulse(burst); }
    void OnCollisionEnter(Collider& other) override {
        if (!other.gameObject().compareTag("Ground")) return;
        auto* rb = gameObject().getComponent<Rigidbody>();
        // A landed body is kinematic, so this keeps a further ground contact from counting a
        // second landing or moving landedAt.
        if (rb->isKinematic) return;
        rb->isKinematic = true;
        rb->useGravity = false;
        gameObject().getComponent<Collider>()->isTrigger = true;
        landedAt = transform().position();
        ++landings;
    }
};
PLATFORM_REFLECT(Lander) { t.field("landings", &Lander::landings); }

// The ball has radius 0.5 over a ground top at y = 0, so it rests at y = 0.5. The constructor does
// not start the world, which lets a test adjust the body or add colliders first.
struct Drop : World {
    SphereCollider* ball = nullptr;
    Rigidbody* rb = nullptr;
    ContactProbe* ballProbe = nullptr;
    ContactProbe* groundProbe = nullptr;
    explicit Drop(Vec3 start = {0, 5, 0}) {
        auto& ground = box("ground", {0, -0.5f, 0}, {20, 1, 20});
        ground.gameObject().tag = "Ground";
        groundProbe = &ground.gameObject().addComponent<ContactProbe>();
        ball = &sphere("ball", start, 0.5f);
        rb = &ball->gameObject().addComponent<Rigidbody>();
        ballProbe = &ball->gameObject().addComponent<ContactProbe>();
    }
    Vec3 pos() const { return ball->transform().position(); }
};
}  // namespace

TEST(Rigidbody, FallsUnderGravityAndRestsOnTheGround) {
    Drop w;
    w.start();
    // 10 steps make 0.2 s, so the speed should be 9.81 * 0.2 = 1.962 downwards.
    w.steps(10);
    EXPECT_NEAR(w.rb->velocity().y, -kG * 0.2f, 1e-3f);
    EXPECT_LT(w.pos().y, 5.0f) << "the transform follows the body";
    EXPECT_EQ(w.ballProbe->collisions, 0);
    w.steps(140);
    EXPECT_NEAR(w.pos().y, 0.5f, 0.02f);
    EXPECT_NEAR(w.pos().x, 0.0f, 1e-3f);
    // One event each, although the ball then lies on the ground for many steps: a lasting contact
    // is not reported as a collision again.
    EXPECT_EQ(w.ballProbe->events, std::vector<std::string>{"Collision ground"});
    EXPECT_EQ(w.groundProbe->events, std::vector<std::string>{"Collision ball"});
}

TEST(Rigidbody, GravityOffVelocityAndImpulse) {
    Drop w;
    w.rb->useGravity = false;
    w.rb->mass = 2;
    w.start();
    w.steps(20);
    EXPECT_EQ(w.pos(), (Vec3{0, 5, 0}));
    w.rb->setVelocity({2, 0, 0});
    // 50 steps make 1 s, which at speed 2 carries the ball 2 units.
    w.steps(50);
    EXPECT_NEAR(w.pos().x, 2.0f, 1e-3f);
    // Divided by the mass, the impulse changes the velocity by (-2, 1.5, 0): it cancels the 2
    // along x and leaves 1.5 upwards. The checks follow without a step, so the change must be
    // visible at once.
    w.rb->addImpulse({-4, 3, 0});  // N·s on 2 kg
    EXPECT_NEAR(w.rb->velocity().x, 0.0f, 1e-4f);
    EXPECT_NEAR(w.rb->velocity().y, 1.5f, 1e-4f);
    // Switched on at run time, gravity pulls it down again.
    w.rb->useGravity = true;
    w.steps(10);
    EXPECT_NEAR(w.rb->velocity().y, 1.5f - kG * 0.2f, 1e-3f);
}

TEST(Rigidbody, KinematicFollowsItsTransformAndFallsWhenSwitchedBack) {
    Drop w;
    w.rb->isKinematic = true;
    w.start();
    w.steps(20);
    EXPECT_EQ(w.pos(), (Vec3{0, 5, 0}));
    w.rb->addImpulse({0, 10, 0});  // ignored while kinematic
    w.ball->transform().setPosition({3, 4, 0});
    w.steps(5);
    EXPECT_EQ(w.pos(), (Vec3{3, 4, 0}));
    w.rb->isKinematic = false;
    // The speed must come from these 0.2 s of gravity alone. Had the earlier impulse been stored
    // up, it would show here as an upward velocity.
    w.steps(10);
    EXPECT_NEAR(w.rb->velocity().y, -kG * 0.2f, 1e-3f);
    EXPECT_LT(w.pos().y, 4.0f);
}

// The pusher walks alone for a while before it meets the ball: what the ball takes is the speed it
// moves at now, not its whole way since it last touched something, nor nothing.
TEST(Rigidbody, AKinematicBodyPushesABallAtItsSpeedOfTheMoment) {
    // The ball starts at its resting height, so it stays put until the pusher arrives.
    Drop w({0, 0.5f, 0});
    auto& pusher = w.box("pusher", {-6, 0.5f, 0}, {1, 1, 1});
    pusher.gameObject().addComponent<Rigidbody>().isKinematic = true;
    w.start();
    constexpr float kSpeed = 2, kStep = 0.02f;  // one physics step a frame
    float x = -6;
    // The pusher covers 0.04 a frame, 5.6 in all, from x = -6 to -0.4. With half a unit of box and
    // half a unit of ball between the centres, they meet near x = -1, after about 125 frames,
    // which leaves some 15 frames of pushing.
    for (int i = 0; i < 140; ++i) {
        x += kSpeed * kStep;
        pusher.transform().setPosition({x, 0.5f, 0});
        w.engine.runFrames(1, kStep);
    }
    // Touching centres are 1 apart; the check allows 0.1 of overlap.
    EXPECT_GT(w.pos().x, x + 0.9f) << "the ball stays ahead of the pusher";
    // The band is 1.4 to 5. Taking the pusher's whole 5-unit approach as the movement of one 0.02
    // s step would give a speed of 250.
    EXPECT_GT(w.rb->velocity().x, 0.7f * kSpeed);
    EXPECT_LT(w.rb->velocity().x, 2.5f * kSpeed);
    EXPECT_NEAR(w.rb->velocity().z, 0.0f, 0.1f);
}

TEST(Rigidbody, BodiesFallThroughTriggersAndTheyReport) {
    Drop w;
    // The zone spans y from 1.5 to 2.5. The resting ball reaches up to y = 1, so it has left the
    // zone by the end.
    auto& zone = w.box("zone", {0, 2, 0}, {3, 1, 3}, true);
    auto& zoneProbe = zone.gameObject().addComponent<ContactProbe>();
    w.start();
    w.steps(150);
    EXPECT_NEAR(w.pos().y, 0.5f, 0.02f);
    EXPECT_EQ(zoneProbe.enters, 1);
    EXPECT_EQ(zoneProbe.exits, 1);
    EXPECT_EQ(zoneProbe.collisions, 0);
}

TEST(Rigidbody, CoinLikeBodyLandsFreezesAndIsWalkedThrough) {
    World w;
    auto& ground = w.groundMesh("ground", 0, 20);
    ground.gameObject().tag = "Ground";
    // A crate in the flight path: the coin bounces off it and goes on falling.
    w.box("crate", {0.6f, 0.1f, 0}, {0.4f, 0.2f, 2});
    auto& coin = w.sphere("coin", {0, 0.5f, 0}, 0.15f);
    coin.gameObject().addComponent<Rigidbody>();
    auto& lander = coin.gameObject().addComponent<Lander>();
    auto& coinProbe = coin.gameObject().addComponent<ContactProbe>();
    auto& hero = w.hero("hero", {-4, 0.98f, 0}, 0.4f, 1.8f);
    auto& heroProbe = hero.gameObject().addComponent<ContactProbe>();
    w.start();
    EXPECT_NEAR(coin.attachedRigidbody()->velocity().y, 3.0f, 1e-4f) << "the impulse waits for the body";
    w.steps(5);
    EXPECT_GT(coin.transform().position().y, 0.5f) << "it bursts upwards first";
    w.steps(100);
    ASSERT_EQ(lander.landings, 1);
    const Vec3 rest = coin.transform().position();
    EXPECT_NEAR(rest.y, 0.15f, 0.08f);
    // The crate's near face is at x = 0.4 and the coin's radius is 0.15, so a centre below 0.25 is
    // clear of it.
    EXPECT_LT(rest.x, 0.4f - 0.15f) << "landed in front of the crate";
    const auto& ev = coinProbe.events;
    const auto crateHit = std::find(ev.begin(), ev.end(), "Collision crate");
    ASSERT_NE(crateHit, ev.end());
    EXPECT_LT(crateHit, std::find(ev.begin(), ev.end(), "Collision ground"));
    w.steps(50);
    EXPECT_EQ(coin.transform().position(), rest) << "frozen where it landed";
    EXPECT_TRUE(coin.isTrigger);

    // The driver is added once the coin has landed, so the hero stands at x = -4 until then and
    // meets it as a trigger.
    auto& driver = hero.gameObject().addComponent<ControllerDriver>();
    driver.velocity = {4, 0, 0};
    w.frames(150);
    EXPECT_GT(hero.transform().position().x, rest.x + 1) << "a trigger does not block";
    EXPECT_EQ(heroProbe.count("Enter coin"), 1);
    EXPECT_EQ(coinProbe.count("Enter hero"), 1);
    EXPECT_EQ(coinProbe.count("Exit hero"), 1);
    EXPECT_EQ(lander.landings, 1);
}

TEST(Rigidbody, ABodyAtRestMeetsStaticCollidersMadeWhereItLies) {
    for (bool trigger : {true, false}) {
        Drop w({0, 0.6f, 0});
        w.start();
        w.steps(200);  // fallen, at rest long enough to sleep
        const Vec3 rest = w.pos();
        // The box spans y from -0.5 to 1.5 and so encloses the sleeping ball.
        auto& zone = w.box("zone", {0, 0.5f, 0}, {2, 2, 2}, trigger);
        auto& zoneProbe = zone.gameObject().addComponent<ContactProbe>();
        w.steps(3);
        // Exact equality: the new collider must not shift the ball, even when it is solid and
        // surrounds it.
        EXPECT_EQ(w.pos(), rest) << trigger;
        // Three steps give a trigger one Enter and then a Stay for each further step, while a
        // solid box reports its collision once.
        const std::vector<std::string> seen =
            trigger ? std::vector<std::string>{"Enter ball", "Stay ball", "Stay ball"} : std::vector<std::string>{"Collision ball"};
        EXPECT_EQ(zoneProbe.events, seen) << trigger;
        EXPECT_EQ(w.ballProbe->events.back(), trigger ? "Stay zone" : "Collision zone") << trigger;
    }
}
