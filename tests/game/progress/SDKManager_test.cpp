#include <gtest/gtest.h>

#include "game/army/WarriorManager.h"
#include "game/player/PlayerBase.h"
#include "game/progress/SDKManager.h"
#include "support/scene_fixture.h"
#include "support/scene_rig.h"

using namespace platform;
using namespace test_support::scene;

// The start-up object survives the load; the warrior manager and the healing zone put on it hold
// the first scene's hero and warriors. After the load they hold nothing of it, and their frames
// (and the guide's, which reads the kept manager's lists) run on without touching freed objects.
TEST(SDKManager, AKeptStartUpObjectLetsGoOfTheSceneThatWent) {
    Engine engine;
    json objects = json::array();
    objects.push_back(object("sdk", {component("SDKManager"),
                                     component("WarriorManager", {{"Position", refs({"slot"})},
                                                                  {"ArmyMembers", refs({"w1"})},
                                                                  {"ActiveArmyMembers", refs({"w2"})},
                                                                  {"Player", ref("hero")}}),
                                     component("PlayerBase", {{"HealingRange", 100}, {"pc", ref("hero")}})}));
    objects.push_back(object("hero", {component("playerControl")}).name("Player").tag("Player"));
    for (const char* id : {"w1", "w2", "slot"}) objects.push_back(object(id));
    objects.push_back(object("guide", {component("TutorialManager")}));
    loadDoc(engine, sceneDoc(objects));
    engine.runFrames(3);
    auto* wm = engine.persistentScene().findById("sdk")->getComponent<WarriorManager>();
    auto* base = engine.persistentScene().findById("sdk")->getComponent<PlayerBase>();
    ASSERT_NE(wm, nullptr);
    ASSERT_EQ(wm->ActiveArmyMembers.size(), 1u);

    json next = json::array();
    next.push_back(object("guide", {component("TutorialManager")}));
    loadDoc(engine, sceneDoc(next));
    engine.runFrames(5);
    EXPECT_TRUE(wm->Position.empty());
    EXPECT_TRUE(wm->ArmyMembers.empty());
    EXPECT_TRUE(wm->ActiveArmyMembers.empty());
    EXPECT_EQ(wm->Player, nullptr);
    EXPECT_EQ(wm->playerController, nullptr);
    EXPECT_EQ(base->pc, nullptr);
    EXPECT_EQ(WarriorManager::instance, wm);  // the kept manager stays the one there is
}
