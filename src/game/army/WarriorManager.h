// WarriorManager: one per scene, on a manager object of the home island. Holds the warrior pool,
// the waiting warriors, the free waiting slots and the war flag; registers in WarriorManager::instance.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform
class movePlayer;
class playerControl;

class WarriorManager : public platform::Behaviour {
    PLATFORM_COMPONENT(WarriorManager)
public:
    static WarriorManager* instance;  // the scene's warrior manager, set at creation

    std::vector<platform::GameObject*> Position;           // free waiting slots; takers use the first
    std::vector<platform::GameObject*> ArmyMembers;        // the pool (inactive); returns go to the front
    std::vector<platform::GameObject*> ActiveArmyMembers;  // waiting warriors, not yet handed over
    platform::Transform* Player = nullptr;                 // the hero; destination of handed-over warriors
    bool isArmyOnWar = false;                              // war flag: pauses spawning
    ::movePlayer* movePlayer = nullptr;                    // the hero's movement, cached at first frame
    playerControl* playerController = nullptr;             // the hero's squad, cached at first frame
    bool amwp = false;                                     // the hero has had a follower since the flag cleared
    bool followPlayerStart = false;                        // Follow pressed, hand-over not finished

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Follow button: starts the hand-over of every waiting warrior to the hero's squad.
    void SetPlayerPosition();
    // The hand-over step, run each frame by this component.
    void aMTPL();

private:
    void deactivatePool();
    void onClickBoard();  // the war-flag step
    void handOver(platform::GameObject& warrior);
    void placeWaitingWithoutSlot();
};

// Design notes
// - The hand-over walks a copy of ActiveArmyMembers, so all waiting warriors join the squad in one
//   frame and in spawn order. A warrior already in the squad stays listed; while it does the
//   hand-over is not finished and the war flag stays clear.
// - The war flag is set once the hand-over has emptied ActiveArmyMembers on land (also at once when
//   Follow is pressed with nobody waiting); it is cleared here once the hero has had followers and
//   has none left, and by the town hall when the hero arrives at an enemy island without a squad.
