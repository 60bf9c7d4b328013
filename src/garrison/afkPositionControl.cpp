/*
 * Publishes three members of afkPositionControl to reflection, each under its exact member name.
 */
#include "garrison/afkPositionControl.h"

#include "garrison/afkWManager.h"

PLATFORM_REFLECT(afkPositionControl) {
    t.field("afkWManager", &afkPositionControl::afkWManager)
        .field("isOccupied", &afkPositionControl::isOccupied)
        .field("rotatingFace", &afkPositionControl::rotatingFace);
}
