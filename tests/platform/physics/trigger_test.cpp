/*
 * Follows trigger contacts through their enter, stay and exit callbacks: in which step each comes,
 * which side hears it and in what order. The tests build a world, start it, advance it by fixed
 * steps or whole frames, and compare what listener components on the colliders' objects recorded.
 * A change made between steps, such as moving, hiding or disabling something, is followed by
 * another step before its events are read.
 */
#include <gtest/gtest.h>

#include "support/physics_rig.h"
#include "platform/core/type_builder.h"
#include "platform/nav/nav_mesh_agent.h"

using namespace physics_test;

namespace {
// A trigger zone (box 2 x 2 x 2 at the origin) and a kinematic ball inside it, both probed.
struct Zone : World {
    BoxCollider* zone = nullptr;
    SphereCollider* ball = nullptr;
    ContactProbe* zoneProbe = nullptr;
    ContactProbe* ballProbe = nullptr;
    // Passing false makes the same box solid, so that a test can turn it into a trigger later.
    explicit Zone(bool zoneIsTrigger = true) {
        zone = &box("zone", {0, 0, 0}, {2, 2, 2}, zoneIsTrigger);
        zoneProbe = &zone->gameObject().addComponent<ContactProbe>();
        ball = &sphere("ball", {0, 0, 0}, 0.3f);
        // The body gives the pair the moving side it needs to report, and being kinematic the ball
        // stays in the zone until a test moves it.
        ball->gameObject().addComponent<Rigidbody>().isKinematic = true;
        ballProbe = &ball->gameObject().addComponent<ContactProbe>();
    }
};

using Events = std::vector<std::string>;
}  // namespace

TEST(Triggers, EnterOnceThenStayEveryStepThenExit) {
    struct Case { float dt; int fewestStays, mostStays; };  // stays seen by one frame
    // With a fixed step of 0.02 s a frame holds dt / 0.02 steps on average, here 0.83, 1.67 and
    // 2.5. In whole steps that is 0 or 1, 1 or 2, and 2 or 3.
    for (Case c : {Case{1.0f / 60, 0, 1}, Case{1.0f / 30, 1, 2}, Case{0.05f, 2, 3}}) {
        Zone w;
        w.start();
        w.frames(30, c.dt);
        const int steps = static_cast<int>(w.physics().stepCount());
        EXPECT_EQ(w.zoneProbe->enters, 1) << c.dt;
        // One step is spent on the enter, and every other one must give a stay, whatever the frame
        // rate.
        EXPECT_EQ(w.zoneProbe->stays, steps - 1) << c.dt;
        EXPECT_EQ(w.zoneProbe->exits, 0) << c.dt;
        EXPECT_EQ(w.ballProbe->enters, 1) << c.dt;
        EXPECT_EQ(w.ballProbe->count("Stay zone"), steps - 1) << c.dt;
        // Frames after the first see the expected number of steps' stays.
        const auto& perFrame = w.zoneProbe->staysPerFrame;
        // The first frame is left out because the step that reports the enter gives no stay.
        EXPECT_EQ(*std::min_element(perFrame.begin() + 1, perFrame.end()), c.fewestStays) << c.dt;
        EXPECT_EQ(*std::max_element(perFrame.begin() + 1, perFrame.end()), c.mostStays) << c.dt;
        EXPECT_FLOAT_EQ(w.zoneProbe->callbackDeltaTime, 0.02f) << "callbacks run with the fixed step";

        // The zone ends at x = 1 and the ball's radius is 0.3, so at x = 5 they are well apart.
        w.ball->transform().setPosition({5, 0, 0});
        w.steps(1);
        EXPECT_EQ(w.zoneProbe->exits, 1) << c.dt;
        EXPECT_EQ(w.ballProbe->events.back(), "Exit zone") << c.dt;
        // With the ball still away, five more steps may add neither a stay nor a second exit.
        const int stays = w.zoneProbe->stays;
        w.steps(5);
        EXPECT_EQ(w.zoneProbe->stays, stays) << c.dt;
        EXPECT_EQ(w.zoneProbe->exits, 1) << c.dt;
    }
}

TEST(Triggers, FirstStepReportsEnterToBothSides) {
    Zone w;
    w.start();
    w.steps(1);
    // The whole list is compared, so a stay in the same step as the enter would fail here.
    EXPECT_EQ(w.zoneProbe->events, Events{"Enter ball"});
    EXPECT_EQ(w.ballProbe->events, Events{"Enter zone"});
}

TEST(Triggers, ExitWhenAnObjectIsDeactivatedOrAColliderDisabled) {
    {
        Zone w;
        w.start();
        w.steps(3);
        w.ball->gameObject().setActive(false);
        w.steps(1);
        EXPECT_EQ(w.zoneProbe->events.back(), "Exit ball");
        EXPECT_EQ(w.ballProbe->exits, 0) << "a hidden object gets no callbacks";
        w.steps(3);
        EXPECT_EQ(w.zoneProbe->exits, 1);
        // Coming back starts a new contact, so the zone hears a second enter and not a stay.
        w.ball->gameObject().setActive(true);
        w.steps(1);
        EXPECT_EQ(w.zoneProbe->events.back(), "Enter ball");
        EXPECT_EQ(w.zoneProbe->enters, 2);
    }
    {
        Zone w;
        w.start();
        w.steps(3);
        // The mirror of the case above: now the collider goes off while its object stays active,
        // and again only the other side hears the exit.
        w.zone->setEnabled(false);
        w.steps(1);
        EXPECT_EQ(w.ballProbe->events.back(), "Exit zone");
        EXPECT_EQ(w.zoneProbe->exits, 0) << "the side whose collider is off gets no exit";
        w.zone->setEnabled(true);
        w.steps(1);
        EXPECT_EQ(w.ballProbe->events.back(), "Enter zone");
    }
    {
        // Off and on again between two steps: the contact ends and begins anew.
        Zone w;
        w.start();
        w.steps(3);
        // Emptied so that only the effect of the switching is compared. Looking at the enabled
        // flag just once per step would show no change and give a plain stay.
        w.zoneProbe->events.clear();
        w.zone->setEnabled(false);
        w.zone->setEnabled(true);
        w.steps(1);
        EXPECT_EQ(w.zoneProbe->events, (Events{"Exit ball", "Enter ball"}));
    }
}

TEST(Triggers, IsTriggerSwitchedAtRunTime) {
    Zone w(false);  // the zone starts solid
    w.start();
    w.steps(5);
    // Overlapping is not enough: while both colliders are solid, five steps bring no trigger
    // events.
    EXPECT_TRUE(w.zoneProbe->events.empty());
    // The overlap is already there, yet it counts as new from the moment one side is a trigger, so
    // an enter comes first.
    w.zone->isTrigger = true;
    w.steps(2);
    EXPECT_EQ(w.zoneProbe->events, (Events{"Enter ball", "Stay ball"}));
    // The shapes still overlap. The exit comes only because neither side is a trigger any more.
    w.zone->isTrigger = false;
    w.steps(2);
    EXPECT_EQ(w.zoneProbe->events.back(), "Exit ball");
    EXPECT_EQ(w.zoneProbe->exits, 1);
    // The ball itself may be the trigger, too.
    w.ball->isTrigger = true;
    w.steps(1);
    EXPECT_EQ(w.zoneProbe->events.back(), "Enter ball");
}

TEST(Triggers, OnlyPairsWithAMovingSideReport) {
    struct Case { const char* what; int moverKind; bool reports; };
    // 0: a plain box that nothing moves; 1: the same box moved by code after the start;
    // 2: a box on an object with a navigation agent; 3: a controller.
    const Case cases[] = {{"two static colliders", 0, false},
                          {"moved by code", 1, true},
                          {"agent", 2, true},
                          {"controller", 3, true}};
    for (const Case& c : cases) {
        World w;
        auto& zone = w.box("zone", {0, 0, 0}, {2, 2, 2}, true);
        auto& probe = zone.gameObject().addComponent<ContactProbe>();
        if (c.moverKind == 3) {
            w.hero("other", {0, 0, 0}, 0.3f, 1.0f);
        } else {
            auto& other = w.box("other", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
            if (c.moverKind == 2) other.gameObject().addComponent<NavMeshAgent>();
        }
        w.start();
        w.steps(3);
        // Moving by 0.1 keeps the small box well within the zone, so the enter is caused by the
        // move itself and not by crossing the zone's surface.
        if (c.moverKind == 1) {
            w.scene().findById("other")->transform().setPosition({0.1f, 0, 0});
            w.steps(1);
        }
        EXPECT_EQ(probe.enters, c.reports ? 1 : 0) << c.what;
    }
}

TEST(Triggers, IgnoredLayerPairsNeverReport) {
    World w;
    w.scene().layers = {"Default", "Army", "Zones"};
    // The ball is on layer 1 and the zones are on 2 and 0, so this pair silences one zone and
    // leaves the other.
    w.scene().ignoredLayerPairs = {{1, 2}};
    auto& ball = w.sphere("ball", {0, 0, 0}, 0.3f, false, 1);
    ball.gameObject().addComponent<Rigidbody>().isKinematic = true;
    auto& probe = ball.gameObject().addComponent<ContactProbe>();
    w.box("ignored", {0, 0, 0}, {2, 2, 2}, true, 2);
    w.box("seen", {0, 0, 0}, {2, 2, 2}, true, 0);
    w.start();
    w.steps(3);
    // Shows that the ball does report; without it the two zero counts would also pass if no
    // callbacks came at all.
    EXPECT_EQ(probe.count("Enter seen"), 1);
    EXPECT_EQ(probe.count("Enter ignored"), 0);
    EXPECT_EQ(probe.count("Stay ignored"), 0);
}

TEST(Triggers, CallbacksReachEnabledComponentsOfBothObjectsInRegistrationOrder) {
    World w;
    auto& ball = w.sphere("ball", {0, 0, 0}, 0.3f);
    ball.gameObject().addComponent<Rigidbody>().isKinematic = true;
    auto& first = ball.gameObject().addComponent<ContactProbe>();
    auto& off = ball.gameObject().addComponent<ContactProbe>();
    off.setEnabled(false);
    for (const char* name : {"z1", "z2", "z3"}) w.box(name, {0, 0, 0}, {2, 2, 2}, true);
    // Only z2 gets a listener of its own, which shows that the far side is called as well as the
    // ball.
    auto& z2probe = w.scene().findById("z2")->addComponent<ContactProbe>();
    w.start();
    w.steps(2);
    EXPECT_EQ(first.events, (Events{"Enter z1", "Enter z2", "Enter z3", "Stay z1", "Stay z2", "Stay z3"}));
    EXPECT_TRUE(off.events.empty());
    EXPECT_EQ(z2probe.events, (Events{"Enter ball", "Stay ball"}));
}

TEST(Triggers, AListenerAddedToAQuietObjectHearsTheNextStep) {
    World w;
    auto& zone = w.box("zone", {0, 0, 0}, {2, 2, 2}, true);  // nothing on it listens yet
    auto& ball = w.sphere("ball", {0, 0, 0}, 0.3f);
    ball.gameObject().addComponent<Rigidbody>().isKinematic = true;
    w.start();
    w.steps(3);
    // The contact is three steps old by now, so the newcomer hears a stay and no enter: contacts
    // are followed even while nobody listens.
    auto& late = zone.gameObject().addComponent<ContactProbe>();
    w.steps(1);
    EXPECT_EQ(late.events, Events{"Stay ball"});
    ball.transform().setPosition({5, 0, 0});
    w.steps(1);
    EXPECT_EQ(late.events.back(), "Exit ball");
}

namespace {
// Appends "receiver<other" to a log shared by every object that carries it.
class EnterLog : public Behaviour {
    PLATFORM_COMPONENT(EnterLog)
public:
    // Not owned. It must be set before the first contact, since the callback writes through it
    // unconditionally.
    std::vector<std::string>* log = nullptr;
    void OnTriggerEnter(Collider& other) override { log->push_back(gameObject().name + "<" + other.gameObject().name); }
};
PLATFORM_REFLECT(EnterLog) {}
}  // namespace

TEST(Triggers, ABigCrowdIsReportedInRegistrationOrder) {
    World w;
    // At x = 50 it is far from the crowd around the origin, so it adds no contacts to the log.
    auto& spinner = w.sphere("spinner", {50, 0, 0}, 0.1f);
    w.start();
    // Each registration takes a new id: push them past 250, so the crowd's ids cross 255.
    for (int i = 0; i < 250; ++i) {
        spinner.setEnabled(false);
        spinner.setEnabled(true);
        w.physics().overlapSphere({50, 0, 0}, 0.1f, LayerMask{~0u});
    }
    // Balls and three zones they all stand in, made in an order that mixes the two kinds.
    std::vector<std::string> log, made;
    // Keeps the names in the order the colliders were made, from which the expected log is worked
    // out below.
    auto add = [&](Collider& c) {
        c.gameObject().addComponent<EnterLog>().log = &log;
        made.push_back(c.gameObject().name);
    };
    for (int i = 0; i < 40; ++i) {
        // True for i = 7, 22 and 37, so each zone has balls made before it and after it. The balls
        // stand from x = -2 to 1.9, inside the zones' -4 to 4.
        if (i % 15 == 7) add(w.box("zone" + std::to_string(i), {0, 0, 0}, {8, 8, 8}, true));
        auto& ball = w.sphere("ball" + std::to_string(i), {0.1f * i - 2, 0, 0}, 0.2f);
        ball.gameObject().addComponent<Rigidbody>().isKinematic = true;
        add(ball);
    }
    std::vector<std::string> expected;  // pairs by the earlier-made side, then the later; both sides told
    // Only pairs of a zone and a ball count. Neighbouring balls overlap as well, but neither is a
    // trigger, and two zones have no moving side.
    for (size_t i = 0; i < made.size(); ++i)
        for (size_t j = i + 1; j < made.size(); ++j)
            if ((made[i][0] == 'z') != (made[j][0] == 'z')) {
                // For example, ball0 is older than zone7, so that pair logs "ball0<zone7" and then
                // "zone7<ball0".
                expected.push_back(made[i] + "<" + made[j]);
                expected.push_back(made[j] + "<" + made[i]);
            }
    // Checks the expected list itself: 3 zones with 40 balls each and two entries a pair make 240.
    ASSERT_EQ(expected.size(), 2u * 3 * 40);
    w.steps(1);
    EXPECT_EQ(log, expected);
}
