// Sight: what the bot sees of the game in one frame, read from the scene and never written. The
// goal (goal.h) and the chronicle (chronicle.h) are chosen and written from it alone.
#pragma once

#include <vector>

#include "bot/engine_view.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"

class BoardDeck;
class BoatControl;
class LevelManager;
class SaveAndLoadData;
class TownHallManager;
class waitingAreaUnlockPoint;
class WarriorManager;
class coin;
class deboardDeck;
class followPlayer;
class movePlayer;
class playerControl;
namespace platform {
class Joystick;
}

namespace bot {

struct Sight {
    double now = 0;                             // simulated seconds
    int sceneLoads = 0;

    // The level and its panels.
    const LevelManager* level = nullptr;
    bool levelComplete = false;                 // the level-complete panel shows
    const platform::GameObject* nextLevelButton = nullptr;
    bool islandPanelShown = false;              // an island's won panel shows
    const platform::GameObject* islandPanelClose = nullptr;
    float balance = 0;                          // the coin balance; 0 without a game manager
    bool hasGameManager = false;
    const SaveAndLoadData* save = nullptr;      // its waiting areas are the unlock points

    // The hero.
    const playerControl* pc = nullptr;
    const movePlayer* mover = nullptr;
    const platform::Joystick* joystick = nullptr;
    platform::Vec3 hero{};
    bool stickGiven = false;                    // the joystick takes a touch now
    bool heroFree = false;                      // the stick moves the hero now

    // The places and the people.
    const WarriorManager* wm = nullptr;
    const BoatControl* boat = nullptr;
    const followPlayer* plate = nullptr;
    std::vector<const TownHallManager*> halls;  // in save order (town hall 1 to 4)
    std::vector<const deboardDeck*> landingDecks;  // enemy shores
    const BoardDeck* homePort = nullptr;
    std::vector<const BoardDeck*> ports;        // every deck the hero can board at
    std::vector<const coin*> coins;             // coins lying where the hero can pick them up

    // The first town hall not yet conquered, or null.
    const TownHallManager* nextHall() const;
    // The town hall whose island the hero stands on, or null (home, or at sea).
    const TownHallManager* hallHere() const;
    const deboardDeck* deckFor(const TownHallManager* hall) const;
    // The port where the boat lies, else the one nearest it.
    const BoardDeck* portWithBoat() const;
};

// Fills `sight` (its lists keep their room from frame to frame).
void look(const EngineView& view, Sight& sight);

// The object is there and active in the hierarchy, as a thing on screen is.
bool shown(const platform::GameObject* o);

}  // namespace bot
