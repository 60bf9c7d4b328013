/*
 * Registers the area's manager link, occupied flag and rotatingFace for reflection.
 */
#include "army/waitingArea.h"

#include "army/WarriorManager.h"

PLATFORM_REFLECT(waitingArea) {
    t.field("wManager", &waitingArea::wManager)
        .field("isOccupied", &waitingArea::isOccupied)
        .field("rotatingFace", &waitingArea::rotatingFace);
}
