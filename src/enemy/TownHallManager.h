// TownHallManager: the battle of one enemy island, on its town-hall object beside afkWManager.
// Each town hall stores itself in TownHallManager::instance at creation; the last one wins.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "state/EnemyBase.h"

namespace platform {
class GameObject;
}
class afkWManager;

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
    void OnDestroy() override;
};
