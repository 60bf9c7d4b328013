/*
 * Gathers one frame's picture of the game into a Sight that the caller reuses. look() reads the
 * singletons first, then the scene's active components, and falls back from one to the other where
 * a singleton or list is missing. The Sight queries work on the lists and hero position stored by
 * the last look(), so they must run after it and do not search the scene themselves.
 */
#include "bot/sight.h"

#include <limits>

#include "game/army/WarriorManager.h"
#include "game/army/followPlayer.h"
#include "game/boat/BoardDeck.h"
#include "game/boat/BoatControl.h"
#include "game/boat/deboardDeck.h"
#include "game/enemy/TownHallManager.h"
#include "game/enemy/UIWinPanal.h"
#include "game/enemy/coin.h"
#include "platform/physics/collider.h"
#include "platform/ui/widgets.h"
#include "game/player/movePlayer.h"
#include "game/player/playerControl.h"
#include "game/progress/GameManager.h"
#include "game/progress/LevelManager.h"
#include "game/progress/SaveAndLoadData.h"

namespace bot {

using platform::GameObject;
using platform::Vec3;

namespace {

// The button on `o` or below it bound to `operation`.
const GameObject* buttonUnder(const GameObject* o, const char* operation) {
    // Depth first, the object itself before its children, so the first match in child order wins.
    // Active state is not checked here.
    if (!o) return nullptr;
    if (auto* b = o->getComponent<platform::Button>(); b && b->operation == operation) return o;
    for (platform::Transform* ch : o->transform().children())
        if (const GameObject* g = buttonUnder(&ch->gameObject(), operation)) return g;
    return nullptr;
}

// Returns null for an empty list; on equal distances the earlier entry stays.
template <class T>
const T* nearest(const std::vector<const T*>& list, Vec3 p) {
    const T* best = nullptr;
    float bestD = std::numeric_limits<float>::max();
    for (const T* t : list) {
        float d = flatDistance(t->transform().position(), p);
        if (d < bestD) bestD = d, best = t;
    }
    return best;
}

// A coin the hero can take: drawn, with its pick-up trigger on.
bool lying(const coin& c) {
    if (!c.GFX || !c.GFX->activeInHierarchy()) return false;
    auto* col = c.gameObject().getComponent<platform::Collider>();
    return col && col->isActiveAndEnabled();
}

}  // namespace

bool shown(const GameObject* o) { return o && o->activeInHierarchy(); }

// The result follows the order of `halls`, so that order decides which island comes next.
const TownHallManager* Sight::nextHall() const {
    for (const TownHallManager* h : halls)
        if (!h->landConquer) return h;
    return nullptr;
}

// A hall counts up to 6 units beyond its LandRange: with a range of 20, a hero 25 away is on the
// island and one 27 away is not. Where zones overlap, the nearest hall wins.
const TownHallManager* Sight::hallHere() const {
    const TownHallManager* best = nullptr;
    float bestD = std::numeric_limits<float>::max();
    for (const TownHallManager* h : halls) {
        float d = flatDistance(h->transform().position(), hero);
        if (d <= h->eBase.LandRange + 6 && d < bestD) bestD = d, best = h;
    }
    return best;
}

const deboardDeck* Sight::deckFor(const TownHallManager* hall) const {
    return hall ? nearest(landingDecks, hall->transform().position()) : nullptr;
}

// A port's own flag outranks distance. Null results when no flag is set and there is no boat or no
// port.
const BoardDeck* Sight::portWithBoat() const {
    for (const BoardDeck* p : ports)
        if (p->isBoatAtPort) return p;
    return boat ? nearest(ports, boat->transform().position()) : nullptr;
}

// The Sight still holds the previous frame's values, so what may be missing is reset before it is
// looked for.
void look(const EngineView& view, Sight& s) {
    s.now = view.now();
    s.sceneLoads = view.sceneLoads();

    s.level = LevelManager::Instance;
    s.levelComplete = s.level && shown(s.level->WinPanal);
    s.nextLevelButton = s.levelComplete ? buttonUnder(s.level->WinPanal, "NextLevel") : nullptr;
    s.islandPanelShown = false;
    s.islandPanelClose = nullptr;
    for (const UIWinPanal* panel : view.active<UIWinPanal>())
        if (shown(&panel->gameObject())) {
            s.islandPanelShown = true;
            s.islandPanelClose = buttonUnder(&panel->gameObject(), "desabelThisPanal");
            break;
        }
    s.hasGameManager = GameManager::instance != nullptr;
    s.balance = s.hasGameManager ? GameManager::instance->maxCoin : 0;
    s.save = SaveAndLoadData::instance;

    s.pc = playerControl::instance;
    s.mover = nullptr;
    s.joystick = nullptr;
    s.heroFree = false;
    // Without a hero object `hero` keeps its last position, so `pc` tells whether it is current.
    if (s.pc) {
        s.hero = s.pc->transform().position();
        s.mover = s.pc->gameObject().getComponent<movePlayer>();
        s.heroFree = s.mover && s.mover->isActiveAndEnabled() && s.mover->isMove;
        if (s.mover) s.joystick = s.mover->Joystick;
    }
    // Covers a missing hero or mover, and a mover with no joystick assigned.
    if (!s.joystick) s.joystick = view.first<platform::Joystick>();
    s.stickGiven = s.joystick && s.joystick->isActiveAndEnabled();

    s.wm = WarriorManager::instance;
    s.boat = BoatControl::instance ? BoatControl::instance : view.first<BoatControl>();
    s.plate = view.first<followPlayer>();
    s.halls.clear();
    if (s.save)
        for (const TownHallManager* h : s.save->thm)
            if (h) s.halls.push_back(h);
    // This fallback includes inactive halls and takes them in scene order, which nextHall() then
    // follows instead of the save's order.
    if (s.halls.empty())
        for (const TownHallManager* h : view.scene().findObjectsOfType<TownHallManager>(true)) s.halls.push_back(h);
    const std::vector<BoardDeck*>& ports = view.active<BoardDeck>();
    s.ports.assign(ports.begin(), ports.end());
    // The home port is the one nearest the plate. It must be known before the landing decks are
    // listed, because its object is left out of them; without a home port every active deboardDeck
    // is listed.
    s.homePort = s.plate ? nearest(s.ports, s.plate->transform().position()) : nullptr;
    s.landingDecks.clear();
    for (const deboardDeck* d : view.active<deboardDeck>())
        if (!s.homePort || &d->gameObject() != &s.homePort->gameObject()) s.landingDecks.push_back(d);
    s.coins.clear();
    for (const coin* c : view.active<coin>())
        if (lying(*c)) s.coins.push_back(c);
}

}  // namespace bot
