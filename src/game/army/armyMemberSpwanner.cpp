/*
 * Counts down to the next spawn, then moves the front warrior of the pool to the waiting list and
 * sends it to the first free slot. Pool, waiting list and slots are shared through WarriorManager.
 * The spawner only marks the slot as occupied; waitingArea takes it off the free list in its own
 * update.
 */
#include "game/army/armyMemberSpwanner.h"

#include "game/army/WarriorManager.h"
#include "game/army/aMemberMove.h"
#include "game/army/waitingArea.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/object_list.h"
#include "platform/core/type_builder.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/render/renderer.h"
#include "platform/ui/widgets.h"
#include "game/player/playerHealthControl.h"
#include "game/state/AM.h"

PLATFORM_REFLECT(armyMemberSpwanner) {
    t.field("armyManager", &armyMemberSpwanner::armyManager)
        .field("objectWaitTimer", &armyMemberSpwanner::objectWaitTimer).required()
        .field("floatWaitTimer", &armyMemberSpwanner::floatWaitTimer)
        .field("currrentTimer", &armyMemberSpwanner::currrentTimer)
        .field("spwanPosition", &armyMemberSpwanner::spwanPosition).required()
        .field("imageWaitTimer", &armyMemberSpwanner::imageWaitTimer);
}

void armyMemberSpwanner::Start() {
    armyManager = WarriorManager::instance;
    if (objectWaitTimer) imageWaitTimer = objectWaitTimer->getComponentInChildren<platform::Image>(true);
}

void armyMemberSpwanner::Update() {
    if (!armyManager) return;
    if ((currrentTimer <= 0 || armyManager->isArmyOnWar) && objectWaitTimer) objectWaitTimer->setActive(false);
    if (!canSpawn()) return;
    countDown();
    // canSpawn demands a timer above 0, so this point is passed only in the frame where the
    // countdown crosses zero, and spawn must then restart it.
    if (currrentTimer > 0) return;
    spawn();
}

bool armyMemberSpwanner::canSpawn() const {
    return !armyManager->ArmyMembers.empty() && !armyManager->Position.empty() && !armyManager->isArmyOnWar &&
           currrentTimer > 0;
}

void armyMemberSpwanner::countDown() {
    if (objectWaitTimer && !objectWaitTimer->activeSelf()) objectWaitTimer->setActive(true);
    currrentTimer -= platform::deltaTime();
    // The fill is the share of the period still left: 1.25 seconds of 5 give 0.25.
    if (imageWaitTimer && floatWaitTimer > 0) imageWaitTimer->fillAmount = currrentTimer / floatWaitTimer;
    faceCamera();
}

// The ring faces the camera: its forward is the camera's backward.
void armyMemberSpwanner::faceCamera() {
    platform::Camera* cam = platform::Camera::main();
    if (!objectWaitTimer || !cam) return;
    objectWaitTimer->transform().setRotation(platform::Quat::lookRotation(-cam->transform().forward()));
}

void armyMemberSpwanner::spawn() {
    WarriorManager& wm = *armyManager;
    if (AM::am) AM::play(AM::am->WSpwan);
    platform::GameObject* w = wm.ArmyMembers.front();
    platform::list::append(wm.ActiveArmyMembers, w);
    platform::list::remove(wm.ArmyMembers, w);
    const platform::Vec3 at = spwanPosition ? spwanPosition->position() : transform().position();
    w->transform().setPosition(at);
    w->setActive(true);
    auto* move = w->getComponent<aMemberMove>();
    if (auto* agent = w->getComponent<platform::NavMeshAgent>()) agent->stoppingDistance = 0;
    if (move) {
        // Matches the agent's 0 above, so the warrior walks right up to its slot. followingPlayer
        // is cleared too, as aMemberMove would otherwise keep stopping the aura.
        move->stoppingDistance = 0;
        move->followingPlayer = false;
    }
    // A warrior that died returns to the pool with no hit points; without this refill its first
    // update would start the death sequence again.
    if (auto* health = w->getComponent<playerHealthControl>()) health->health.HP = health->health.MaxHealth;
    platform::GameObject* slot = wm.Position.front();
    if (move) move->DestinationToMove = &slot->transform();
    if (auto* area = slot->getComponent<waitingArea>()) area->isOccupied = true;
    w->transform().setPosition(at);
    // Restarts from the full period and drops any overshoot: a timer at -0.02 with a period of 5
    // becomes 5, not 4.98.
    currrentTimer = floatWaitTimer;
}
