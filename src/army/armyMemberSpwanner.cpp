/*
 * Registers the spawner's links and timing for reflection, with the period floatWaitTimer and the
 * running countdown currrentTimer as separate fields, so each can be accessed by name.
 */
#include "army/armyMemberSpwanner.h"

#include "army/WarriorManager.h"
#include "platform/ui/widgets.h"

PLATFORM_REFLECT(armyMemberSpwanner) {
    t.field("armyManager", &armyMemberSpwanner::armyManager)
        .field("objectWaitTimer", &armyMemberSpwanner::objectWaitTimer)
        .field("floatWaitTimer", &armyMemberSpwanner::floatWaitTimer)
        .field("currrentTimer", &armyMemberSpwanner::currrentTimer)
        .field("spwanPosition", &armyMemberSpwanner::spwanPosition)
        .field("imageWaitTimer", &armyMemberSpwanner::imageWaitTimer);
}
