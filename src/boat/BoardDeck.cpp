/*
 * Registers the boarding deck's fields with the platform's reflection under string names, among
 * them the `UI` object that the bot waits to see shown before it presses Board.
 */
#include "boat/BoardDeck.h"

#include "boat/BoatControl.h"
#include "boat/deboardDeck.h"
#include "platform/physics/collider.h"
#include "platform/ui/widgets.h"
#include "player/playerControl.h"

PLATFORM_REFLECT(BoardDeck) {
    // The compiler checks the member pointer but not the text beside it, so renaming a member
    // leaves its registered name as it was.
    t.field("isBoatAtPort", &BoardDeck::isBoatAtPort)
        .field("isPlayerOnPort", &BoardDeck::isPlayerOnPort)
        .field("UI", &BoardDeck::UI)
        .field("Boat", &BoardDeck::Boat)
        .field("pControl", &BoardDeck::pControl)
        .field("joystick", &BoardDeck::joystick)
        .field("col", &BoardDeck::col)
        .field("DD", &BoardDeck::DD)
        .field("UITrue", &BoardDeck::UITrue)
        .field("isClicked", &BoardDeck::isClicked)
        .field("x", &BoardDeck::x);
}
