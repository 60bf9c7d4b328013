/*
 * Enters the fighter's range flag, reach, gizmo settings and layer mask in the field table, each
 * under its member's own spelling.
 */
#include "game/state/EnemyWarrior.h"

#include "platform/core/type_builder.h"

void EnemyWarrior::reflect(platform::FieldTable<EnemyWarrior>& t) {
    t.field("isWarriorInAttackRange", &EnemyWarrior::isWarriorInAttackRange)
        .field("AttackRange", &EnemyWarrior::AttackRange)
        .field("AttackRangeColor", &EnemyWarrior::AttackRangeColor)
        .field("discDirection", &EnemyWarrior::discDirection)
        .field("Player", &EnemyWarrior::Player);
}
