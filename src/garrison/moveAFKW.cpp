/*
 * Publishes seven members of moveAFKW to reflection. The key isReched is spelled as the member is;
 * data that uses the key depends on it.
 */
#include "garrison/moveAFKW.h"

#include "garrison/afkWManager.h"
#include "platform/anim/animator.h"
#include "platform/nav/nav_mesh_agent.h"

PLATFORM_REFLECT(moveAFKW) {
    t.field("agent", &moveAFKW::agent)
        .field("awm", &moveAFKW::awm)
        .field("destinationPosition", &moveAFKW::destinationPosition)
        .field("anime", &moveAFKW::anime)
        .field("isOccupied", &moveAFKW::isOccupied)
        .field("isReched", &moveAFKW::isReched)
        .field("isMoving", &moveAFKW::isMoving);
}
