/*
 * Registers the landing deck's fields with reflection by name, including `AssemblyArea`, whose
 * position the bot sails for when it is set, falling back to the deck's own, and the `UI` it
 * presses to land.
 */
#include "boat/deboardDeck.h"

#include "boat/BoardDeck.h"
#include "boat/BoatControl.h"
#include "platform/physics/collider.h"
#include "player/playerControl.h"

PLATFORM_REFLECT(deboardDeck) {
    t.field("AssemblyArea", &deboardDeck::AssemblyArea)
        .field("UI", &deboardDeck::UI)
        .field("isClicked", &deboardDeck::isClicked)
        .field("Boat", &deboardDeck::Boat)
        .field("Player", &deboardDeck::Player)
        .field("pControl", &deboardDeck::pControl)
        .field("col", &deboardDeck::col)
        .field("BD", &deboardDeck::BD)
        .field("UITrue", &deboardDeck::UITrue)
        .field("x", &deboardDeck::x)
        .field("boatControl", &deboardDeck::boatControl);
}
