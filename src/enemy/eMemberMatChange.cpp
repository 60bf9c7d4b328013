/*
 * Registers the fields of the level-dependent look by name: three numbered level fields, three
 * item fields with the same numbering, the level itself, and the changed flag.
 */
#include "enemy/eMemberMatChange.h"

PLATFORM_REFLECT(eMemberMatChange) {
    t.field("Level_1", &eMemberMatChange::Level_1)
        .field("Level_2", &eMemberMatChange::Level_2)
        .field("Level_3", &eMemberMatChange::Level_3)
        .field("AandPItem_1", &eMemberMatChange::AandPItem_1)
        .field("AandPItem_2", &eMemberMatChange::AandPItem_2)
        .field("AandPItem_3", &eMemberMatChange::AandPItem_3)
        .field("Level", &eMemberMatChange::Level)
        .field("SMR", &eMemberMatChange::SMR)
        .field("isMaterialChanged", &eMemberMatChange::isMaterialChanged);
}
