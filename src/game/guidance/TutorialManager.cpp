/*
 * Picks a target and switches two arrows once per frame. Until calledOnce is set only the start-up
 * rule and the turning run; afterwards the conquest, visibility, target and island steps run in a
 * fixed order before the turning. The steps pass results on through lookTowards, win,
 * playerOnIsland and the arrows' active state, all of which persist between frames until a step
 * changes them.
 */
#include "game/guidance/TutorialManager.h"

#include <algorithm>

#include "game/army/WarriorManager.h"
#include "game/army/aMemberMove.h"
#include "game/boat/BoatControl.h"
#include "game/enemy/TownHallManager.h"
#include "platform/core/game_object.h"
#include "platform/core/object_list.h"
#include "platform/core/type_builder.h"
#include "game/player/playerControl.h"

PLATFORM_REFLECT(TutorialManager) {
    t.field("THM", &TutorialManager::THM).required()
        .field("pControl", &TutorialManager::pControl).required()
        .field("bControl", &TutorialManager::bControl).required()
        .field("FollowButton", &TutorialManager::FollowButton).required()
        .field("pBase", &TutorialManager::pBase).required()
        .field("pArrow", &TutorialManager::pArrow).required()
        .field("bArrow", &TutorialManager::bArrow).required()
        .field("lookTowards", &TutorialManager::lookTowards)
        .field("wm", &TutorialManager::wm)
        .field("playerOnIsland", &TutorialManager::playerOnIsland)
        .field("calledOnce", &TutorialManager::calledOnce)
        .field("win", &TutorialManager::win);
}

namespace {

void show(platform::GameObject* arrow, bool on) {
    if (arrow) arrow->setActive(on);
}

// Empty entries of THM (a scene may leave one) are skipped wherever the list is walked.
bool conqueredHall(const TownHallManager* h) { return h && h->landConquer; }

}  // namespace

void TutorialManager::Start() { wm = WarriorManager::instance; }

void TutorialManager::Update() {
    if (!calledOnce) {
        startUpRule();
        turnArrows();
        return;
    }
    // Runs first so that win is already set when the visibility rules test it in the frame of a
    // conquest.
    conquestCheck();
    visibilityRules();
    // On land this replaces whatever target conquestCheck chose; aboard it leaves that choice
    // alone.
    targetRule();
    islandCheck();  // after the rules: they see the previous frame's value
    turnArrows();
}

bool TutorialManager::heroOnBoat() const { return pControl && pControl->isPlayerOnBoat; }
// Without pControl the hero counts as on land with no squad.
bool TutorialManager::squadEmpty() const { return !pControl || pControl->aMan.empty(); }
platform::Transform* TutorialManager::boat() const { return bControl ? &bControl->transform() : nullptr; }

// Never hides the arrow.
void TutorialManager::startUpRule() {
    // Without a manager the condition holds at once; a listed warrior lacking aMemberMove keeps it
    // false.
    bool allAtSlots = !wm || platform::list::all(wm->ActiveArmyMembers, [](platform::GameObject* w) {
        const aMemberMove* m = w->getComponent<aMemberMove>();
        return m && m->isReched;
    });
    if (!allAtSlots) return;
    show(pArrow, true);
    lookTowards = FollowButton;
}

TownHallManager* TutorialManager::firstHall() const {
    auto it = std::find_if(THM.begin(), THM.end(), [](const TownHallManager* h) { return h != nullptr; });
    return it == THM.end() ? nullptr : *it;
}

void TutorialManager::conquestCheck() {
    // The copy lets a hall leave while the list is walked; only a frame with a conquest makes it.
    const bool conquered = std::any_of(THM.begin(), THM.end(), conqueredHall);
    for (TownHallManager* hall : conquered ? platform::list::copy(THM) : std::vector<TownHallManager*>{}) {
        if (!conqueredHall(hall)) continue;
        win = true;
        show(pArrow, true);
        lookTowards = boat();
        // Removal moves firstHall on: with THM {A, null, B} and A conquered, B becomes the next
        // hall.
        platform::list::remove(THM, hall);
    }
    TownHallManager* next = firstHall();
    // Passengers are read from the boat's list, not from the hero's squad. If there are none, or
    // no hall is left, the previous target stays.
    if (heroOnBoat() && next && !next->landConquer && bControl && !bControl->aMan.empty())
        lookTowards = &next->transform();
}

// Applied one after the other; a later rule overrides an earlier one.
void TutorialManager::visibilityRules() {
    bool aboard = heroOnBoat(), noSquad = squadEmpty();
    if (aboard && noSquad) {
        show(pArrow, false);
        show(bArrow, true);
    }
    // On land without a squad both arrows hide until a win. After one, the player arrow that
    // conquestCheck showed is left on and points at pBase.
    if (noSquad && !aboard && !win) {
        show(pArrow, false);
        show(bArrow, false);
    }
    if (!noSquad && !aboard && !playerOnIsland) {
        show(pArrow, true);
        show(bArrow, false);
    }
    // Overrides the rule for an empty squad after a win as little as the others do: it too needs
    // win to be clear.
    if (playerOnIsland && !win) show(pArrow, false);
    // Has the last word on the boat arrow, which therefore shows only while the hero is aboard.
    if (!aboard) show(bArrow, false);
}

void TutorialManager::targetRule() {
    // Aboard, lookTowards keeps the hall from conquestCheck or, failing that, its earlier value.
    if (heroOnBoat()) return;
    if (!squadEmpty()) lookTowards = boat();
    else lookTowards = pBase ? &pBase->transform() : nullptr;
}

// With THM empty the flag keeps its value.
void TutorialManager::islandCheck() {
    for (TownHallManager* hall : THM) {
        if (!hall) continue;
        playerOnIsland = hall->player != nullptr;
        // Stops at the first hall that has the hero; otherwise a later hall without him would
        // overwrite true with false.
        if (playerOnIsland) return;
    }
}

// The boat arrow first, then the player arrow; hidden arrows keep their last rotation.
void TutorialManager::turnArrows() {
    if (!lookTowards) return;
    platform::Vec3 target = lookTowards->position();
    for (platform::GameObject* arrow : {bArrow, pArrow})
        if (arrow && arrow->activeSelf()) {
            platform::Vec3 at = arrow->transform().position();
            // The target is taken at the arrow's own height so that the arrow stays level: an
            // arrow at y = 2 and a target at (5, 0, 7) give (5, 2, 7).
            arrow->transform().lookAtLevel({target.x, at.y, target.z});
        }
}
