// TownHallManager: the battle of one enemy island, on its town-hall object beside afkWManager.
// Notices the hero on the island and near the hall, offers the Attack button when he brings a
// squad, dispatches the squad onto the defenders one warrior every 0.1 s, ends the attack when he
// has no warriors left, sends him back to his landing point if he strays without warriors, and
// registers the conquest once no defender is left (garrison counted, save file written, win panel
// 1 s later). An island loaded as conquered hides its defenders and shows its garrison at once.
// Each town hall stores itself in TownHallManager::instance at creation; the last one wins.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "game/state/EnemyBase.h"

namespace platform {
class Collider;
class GameObject;
class Sequence;
}
class afkWManager;
class playerControl;

class TownHallManager : public platform::Behaviour {
    PLATFORM_COMPONENT(TownHallManager)
public:
    static TownHallManager* instance;  // the town hall created last; not read by the game

    afkWManager* awm = nullptr;                          // the island's garrison manager
    std::vector<platform::GameObject*> eMan;             // free defenders; the scene lists every defender
    std::vector<platform::GameObject*> cEnemyUnitAlive;  // defenders still in play
    EnemyBase eBase;                                     // zone radii and mask; zone results
    platform::GameObject* UIWinPanal = nullptr;          // the island's win panel
    platform::GameObject* UI = nullptr;                  // the Attack button
    platform::GameObject* player = nullptr;              // the hero while on this island, else absent
    platform::GameObject* REC = nullptr;                 // hidden when the island is conquered
    platform::GameObject* BLC = nullptr;                 // shown when the island is conquered
    bool attackButtonPressed = false;                    // the dispatch is running
    bool attackInProgress = false;                       // an attack was ordered, the hero still has warriors
    bool landConquer = false;                            // the island is conquered; saved and loaded
    float distanceForRETREAT = 10;                       // units from the landing point
    float x = 0.1f;                                      // dispatch countdown, seconds
    int i = 0;                                           // not read

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The Attack button.
    void AttackButton();
    // One step of the dispatch: at most one squad warrior sent onto a defender.
    void Attack();
    // The win-panel sequence the conquest starts: the panel after 1 s, REC/BLC 1.5 s later.
    platform::Sequence openWInPanal();

private:
    std::vector<platform::Collider*> overlaps_;  // the zone test's result, kept between frames

    playerControl* hero() const;  // the hero's squad holder while he is present, else null
    void showConquered();
    void zoneTest();
    void assign(platform::GameObject& warrior, platform::GameObject& defender);
    void buttonAndConquest();
    void conquer();
    void retreat();
    static void cleanup(std::vector<platform::GameObject*>& list);
};
