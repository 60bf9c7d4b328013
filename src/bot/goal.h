// Goal: what the bot goes for this frame, chosen by a pure function of what it sees. Each goal
// has one action (autopilot.cpp) that turns it into the stick and the presses.
//
// In order of precedence: the level is complete (Next Level); no hero, or a stick taken away, or a
// hero carried by a scripted move (wait); at sea, the next island's landing deck with a squad
// aboard, else the home port; on an enemy island not yet won, with warriors, the town hall
// (Attack), then the fight; on a won or hopeless island, its coins, then the boat; at home with a
// squad, the boat; else a waiting area the balance buys, else the follow plate to gather the squad.
#pragma once

#include "bot/sight.h"

namespace bot {

enum class Goal {
    NextLevel,        // press Next Level on the level-complete panel
    Idle,             // nothing to go for: the stick is let go
    Hold,             // nothing to steer for: the stick stays as it is
    WaitForStick,     // the joystick is switched off (a boarding or landing runs)
    Carried,          // a scripted move has the hero
    SailToIsland,     // the squad aboard, to the next town hall's landing deck
    SailHome,         // to the home port
    Attack,           // in range of the town hall: press Attack
    WalkToTownHall,   // into its attack range
    Fight,            // beside the squad, at the nearest living defender
    PickUpCoins,      // the nearest coin lying on a won island
    Board,            // to the boat's port and press Board
    OpenWaitingArea,  // to an unlock point the balance pays for
    GatherSquad,      // to the follow plate, Follow once the warriors wait there
};

struct Plan {
    Goal goal = Goal::Idle;
    const TownHallManager* hall = nullptr;      // Attack, WalkToTownHall, Fight
    const platform::GameObject* foe = nullptr;  // Fight; null: none standing
    const coin* pick = nullptr;                 // PickUpCoins
    const BoardDeck* port = nullptr;            // Board
    const waitingAreaUnlockPoint* unlock = nullptr;  // OpenWaitingArea
    const platform::GameObject* dock = nullptr;  // SailToIsland, SailHome: the deck to stop at
    platform::Vec3 moorAt{};                     // and the point to sail for
};

constexpr float kCoinReach = 30;  // coins farther than this from the hero are left

Plan chooseGoal(const Sight& sight);

}  // namespace bot
