// playerControl: on the hero. Keeps the squad and follower lists, returns warriors that found no
// boat seat, raises game over, picks the camera framing and collects coins.
// Registers in playerControl::instance at creation.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace platform {
class Animator;
class Collider;
class GameObject;
class Transform;
}  // namespace platform
class WarriorManager;
class playerHealthControl;

class playerControl : public platform::Behaviour {
    PLATFORM_COMPONENT(playerControl)
public:
    static playerControl* instance;  // the hero's component, set at creation

    std::vector<platform::GameObject*> aMan;            // the squad
    std::vector<platform::GameObject*> aManWithPlayer;  // the follower list
    bool isPlayerOnBoat = false;                        // the hero sits in the driver seat
    bool isPlayerLeftBoat = false;                      // a landing has started and is not finished
    platform::Transform* endPosition = nullptr;         // target of the hero's next scripted move
    platform::GameObject* Boat = nullptr;               // the object named "Boat", found at first frame
    float boostedAttackDamage = 0;                      // damage of friendly warriors near the hero
    float boostingArea = 0;                             // units from the hero within which the boost applies
    platform::Animator* Cam = nullptr;                  // camera framing, states "Boat" and "Player"
    WarriorManager* wManager = nullptr;                 // taken at first frame
    playerHealthControl* Health = nullptr;              // looked up at first frame
    bool isPlayerOnDeck = false;                        // the hero stands in a landing deck's volume

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    // Coin pick-up: credits an active coin once, at the beginning of the contact.
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerStay(platform::Collider& other) override;   // the landing-deck flag
    void OnTriggerExit(platform::Collider& other) override;   // any contact ending clears it

    // List upkeep and the return of warriors that found no seat on a full boat.
    void cIsPOB();
    // Raises GameManager's game-over flag once the hero's hit points are gone.
    void GameOver();

private:
    void returnUnseated();
    void addSquadToFollowers();
    void dropNonFollowers();
    void frameCamera();
};

// Design notes
// - Unseated warriors go back to the first free waiting slot, all to the same one within a frame
//   (the slots unlist themselves at their own next step). With no free slot at all they stay in
//   the squad, following the hero, and go back once a slot is free.
// - The inactive-member passes walk the lists by index and advance past every removal, so of two
//   adjacent inactive members the second goes only at the next frame's pass.
// - The camera is asked every frame for the framing that fits; a request for the state already
//   playing changes nothing.
