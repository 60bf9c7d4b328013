/*
 * Registers the town hall's fields for reflection and keeps the shared `instance` pointer, which
 * Awake sets and OnDestroy clears.
 */
#include "enemy/TownHallManager.h"

#include "garrison/afkWManager.h"

TownHallManager* TownHallManager::instance = nullptr;

PLATFORM_REFLECT(TownHallManager) {
    t.field("awm", &TownHallManager::awm)
        .field("eMan", &TownHallManager::eMan)
        .field("cEnemyUnitAlive", &TownHallManager::cEnemyUnitAlive)
        .field("eBase", &TownHallManager::eBase)
        .field("UIWinPanal", &TownHallManager::UIWinPanal)
        .field("UI", &TownHallManager::UI)
        .field("player", &TownHallManager::player)
        .field("REC", &TownHallManager::REC)
        .field("BLC", &TownHallManager::BLC)
        .field("attackButtonPressed", &TownHallManager::attackButtonPressed)
        .field("attackInProgress", &TownHallManager::attackInProgress)
        .field("landConquer", &TownHallManager::landConquer)
        .field("distanceForRETREAT", &TownHallManager::distanceForRETREAT)
        .field("x", &TownHallManager::x)
        .field("i", &TownHallManager::i);
}

void TownHallManager::Awake() { instance = this; }

// Town halls share one pointer and a later Awake replaces it. The check lets only the hall stored
// there clear it, so destroying an earlier hall leaves the pointer to a later one intact.
void TownHallManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}
