// A warrior's steering on land: arrival one frame after stopping, the turn and aura at a waiting
// slot, and the aura's effect held off while following. Real Detour agents on a real mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/army/aMemberMove.h"
#include "game/army/waitingArea.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/fx/particle_system.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "support/headless_run.h"
#include "support/scene_rig.h"

using namespace platform;

namespace {

// Flat walkable ground, a warrior at the origin (agent, animator, aMemberMove, an inactive aura
// child with a particle effect), a waiting slot and a plain target object.
json warriorScene(Vec3 slotAt, Vec3 targetAt, float stoppingDistance) {
    using namespace test_support::scene;
    // The slot's waitingArea is off: only its facing matters here, not its own bookkeeping.
    return sceneDoc({object("ground", {component("BoxCollider", {{"size", {40, 1, 40}}}), component("NavMeshSurface")})
                         .name("Ground").at({0, -0.5f, 0}),
                     object("slot", {component("waitingArea", {{"rotatingFace", 200}}, false)}).name("slot").at(slotAt),
                     object("hero").name("Player").at(targetAt),
                     object("w1", {component("NavMeshAgent"), component("Animator"),
                                   component("aMemberMove", {{"anime", ref("w1", "Animator")},
                                                             {"stoppingDistance", stoppingDistance},
                                                             {"aura", ref("w1/aura")}})})
                         .name("warrior"),
                     object("w1/aura", {component("ParticleSystem")}, false).name("aura").parent("w1")});
}

struct WarriorRig : SceneRig {
    GameObject* warrior = &obj("w1");
    aMemberMove* move = &get<aMemberMove>("w1");
    GameObject* aura = &obj("w1/aura");
    ParticleSystem* auraFx = &get<ParticleSystem>("w1/aura");
    GameObject* slot = &obj("slot");
    GameObject* target = &obj("hero");

    WarriorRig(Vec3 slotAt, Vec3 targetAt, float stoppingDistance)
        : SceneRig(warriorScene(slotAt, targetAt, stoppingDistance)) {}

    float agentSpeed() const { return move->agent->velocity().length(); }
    float distanceTo(const GameObject& o) const {
        return distance(warrior->transform().position(), o.transform().position());
    }
};

// What one frame left behind.
struct FrameRecord {
    float speed, distance;
    bool isMoving, isReched;
    float animSpeed;
};

std::vector<FrameRecord> record(WarriorRig& rig, const GameObject& dest, int frames) {
    std::vector<FrameRecord> out;
    for (int i = 0; i < frames; ++i) {
        rig.engine.runFrames(1);
        out.push_back({rig.agentSpeed(), rig.distanceTo(dest), rig.move->isMoving, rig.move->isReched,
                       rig.move->anime->getFloat("speed")});
    }
    return out;
}

}  // namespace

TEST(aMemberMove, CachesAgentAtCreationAndGivesItsStoppingDistanceAtFirstFrame) {
    WarriorRig rig({6, 0, 0}, {0, 0, 8}, 2.5f);
    ASSERT_EQ(rig.move->agent, rig.warrior->getComponent<NavMeshAgent>());
    EXPECT_EQ(rig.move->agent->stoppingDistance, 0.0f);
    rig.engine.runFrames(1);
    EXPECT_EQ(rig.move->agent->stoppingDistance, 2.5f);
}

// Stopping distance 0 toward a slot: arrived once still within one unit, and only one frame after
// the step saw the agent stop.
TEST(aMemberMove, ReachesSlotAndDeclaresArrivalOneFrameAfterStopping) {
    WarriorRig rig({6, 0, 0}, {0, 0, 8}, 0);
    rig.move->DestinationToMove = &rig.slot->transform();
    std::vector<FrameRecord> f = record(rig, *rig.slot, 600);

    size_t arrived = 0;
    while (arrived < f.size() && !f[arrived].isReched) ++arrived;
    ASSERT_LT(arrived, f.size()) << "never arrived";
    ASSERT_GE(arrived, 3u);
    EXPECT_GT(f[arrived / 2].speed, 1.0f) << "it walked there";
    // isMoving is the speed the step saw, which the previous frame's navigation left.
    for (size_t k = 1; k <= arrived; ++k) {
        EXPECT_EQ(f[k].isMoving, static_cast<double>(f[k - 1].speed) > 0.1) << "frame " << k;
        EXPECT_FLOAT_EQ(f[k].animSpeed, f[k - 1].speed) << "frame " << k;
    }
    EXPECT_LE(f[arrived - 1].distance, 1.0f);
    EXPECT_FALSE(f[arrived - 1].isMoving);
    EXPECT_TRUE(f[arrived - 2].isMoving) << "declared the frame after the step saw it stop";
}

// At a slot the warrior turns to the slot's facing within 0.3 s and shows its aura; the flag
// flickers as each completed turn clears it. Any other destination gives neither.
TEST(aMemberMove, TurnsAndShowsAuraOnlyAtAWaitingSlot) {
    for (bool atSlot : {true, false}) {
        SCOPED_TRACE(atSlot ? "slot" : "plain target");
        WarriorRig rig({0, 0, 0}, {0, 0, 0}, 0);  // already there, standing
        GameObject& dest = atSlot ? *rig.slot : *rig.target;
        rig.move->DestinationToMove = &dest.transform();
        std::vector<FrameRecord> f = record(rig, dest, 90);
        ASSERT_TRUE(f.back().isReched || f[f.size() - 2].isReched);
        float yaw = rig.warrior->transform().eulerAngles().y;
        if (atSlot) {
            EXPECT_EQ(rig.move->rotationFace, 200.0f);
            EXPECT_NEAR(deltaAngle(yaw, 200), 0.0f, 0.5f);
            EXPECT_TRUE(rig.aura->activeSelf());
            int cleared = 0;
            for (size_t k = 1; k < f.size(); ++k) cleared += f[k - 1].isReched && !f[k].isReched;
            EXPECT_GT(cleared, 0) << "completed turns clear the flag";
        } else {
            EXPECT_EQ(rig.move->rotationFace, 90.0f);
            EXPECT_NEAR(deltaAngle(yaw, 0), 0.0f, 0.5f) << "not turned";
            EXPECT_FALSE(rig.aura->activeSelf());
            EXPECT_TRUE(f.back().isReched && f[f.size() - 2].isReched);
        }
    }
}

// While following, the aura's effect is stopped on every frame; the follower counts as arrived
// within its stopping distance plus one.
TEST(aMemberMove, FollowerArrivesNearTheHeroWithItsAuraStopped) {
    for (bool following : {true, false}) {
        SCOPED_TRACE(following ? "following" : "not following");
        WarriorRig rig({6, 0, 0}, {0, 0, 8}, 2);
        rig.aura->setActive(true);
        rig.move->followingPlayer = following;
        rig.move->DestinationToMove = &rig.target->transform();
        for (int i = 0; i < 300; ++i) {
            rig.auraFx->play();
            rig.engine.runFrames(1);
            ASSERT_EQ(rig.auraFx->isPlaying(), !following) << "frame " << i;
        }
        EXPECT_TRUE(rig.move->isReched);
        EXPECT_LE(rig.distanceTo(*rig.target), 3.0f);
        EXPECT_EQ(rig.move->rotationFace, 90.0f);
    }
}

// Clearing the destination keeps the flag; moving again clears it one frame after the agent first
// moves faster than 0.1.
TEST(aMemberMove, ArrivalOutlivesTheDestinationUntilTheWarriorMoves) {
    WarriorRig rig({6, 0, 0}, {0, 0, 0}, 0);  // standing at its destination
    rig.move->DestinationToMove = &rig.target->transform();
    rig.engine.runFrames(30);
    ASSERT_TRUE(rig.move->isReched);
    rig.move->DestinationToMove = nullptr;
    rig.engine.runFrames(30);
    EXPECT_TRUE(rig.move->isReched);

    rig.target->transform().setPosition({-8, 0, 0});
    rig.move->DestinationToMove = &rig.target->transform();
    std::vector<FrameRecord> f = record(rig, *rig.target, 60);
    size_t moving = 0;
    while (moving < f.size() && !f[moving].isMoving) ++moving;
    ASSERT_LT(moving + 1, f.size());
    EXPECT_TRUE(f[moving].isReched) << "still set in the frame that first saw it move";
    EXPECT_FALSE(f[moving + 1].isReched);
}

// The warrior scene played by the real program: one warrior walks to a waiting slot, turns to its
// facing and shows its aura; a follower stops near the hero with its aura's effect stopped.
TEST(aMemberMove, AgentsScenePlaysToSlotAndHero) {
    nlohmann::json dump = test_support::playTestScene("agents.json", "", 300);
    nlohmann::json w1 = test_support::dumpObject(dump, "w1"), w2 = test_support::dumpObject(dump, "w2");
    ASSERT_TRUE(w1.is_object() && w2.is_object());
    auto flatDistance = [](const nlohmann::json& a, const nlohmann::json& b) {
        return std::hypot(a[0].get<double>() - b[0].get<double>(), a[2].get<double>() - b[2].get<double>());
    };
    EXPECT_LE(flatDistance(w1["position"], nlohmann::json::array({6, 0, 0})), 1.0);
    EXPECT_NEAR(w1["euler"][1].get<double>(), 180, 0.5);
    EXPECT_EQ(test_support::dumpFields(w1, "aMemberMove")["rotationFace"], 180.0);
    EXPECT_TRUE(test_support::dumpObject(dump, "w1/aura")["activeSelf"].get<bool>());

    EXPECT_LE(flatDistance(w2["position"], nlohmann::json::array({0, 0, 8})), 3.0);
    EXPECT_GT(flatDistance(w2["position"], nlohmann::json::array({0, 0, 8})), 1.5) << "kept its distance";
    EXPECT_TRUE(test_support::dumpFields(w2, "aMemberMove")["isReched"].get<bool>());
    EXPECT_FALSE(test_support::dumpFields(test_support::dumpObject(dump, "w2/aura"), "ParticleSystem")["isPlaying"].get<bool>());
}
