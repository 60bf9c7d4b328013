/*
 * Registers the fields of playerControl for reflection and keeps the static instance pointer in
 * step with the component's life. Awake sets the pointer and OnDestroy clears it, so other code
 * can meet a null before and after.
 */
#include "player/playerControl.h"

#include "army/WarriorManager.h"
#include "platform/anim/animator.h"
#include "player/playerHealthControl.h"

playerControl* playerControl::instance = nullptr;

PLATFORM_REFLECT(playerControl) {
    t.field("aMan", &playerControl::aMan)
        .field("aManWithPlayer", &playerControl::aManWithPlayer)
        .field("isPlayerOnBoat", &playerControl::isPlayerOnBoat)
        .field("isPlayerLeftBoat", &playerControl::isPlayerLeftBoat)
        .field("endPosition", &playerControl::endPosition)
        .field("Boat", &playerControl::Boat)
        .field("boostedAttackDamage", &playerControl::boostedAttackDamage)
        .field("boostingArea", &playerControl::boostingArea)
        .field("Cam", &playerControl::Cam)
        .field("wManager", &playerControl::wManager)
        .field("Health", &playerControl::Health)
        .field("isPlayerOnDeck", &playerControl::isPlayerOnDeck);
}

void playerControl::Awake() { instance = this; }

void playerControl::OnDestroy() {
    // A later component may have taken over instance in its own Awake; destroying the earlier one
    // must not clear that pointer.
    if (instance == this) instance = nullptr;
}
