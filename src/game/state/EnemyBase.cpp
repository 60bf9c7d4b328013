/*
 * Lists the fields of a town hall's two zones by name for reflection; a field added to the struct
 * must be added here too before the table knows it.
 */
#include "game/state/EnemyBase.h"

#include "platform/core/type_builder.h"

void EnemyBase::reflect(platform::FieldTable<EnemyBase>& t) {
    t.field("isPlayerInAttackRange", &EnemyBase::isPlayerInAttackRange)
        .field("isPlayerOnLand", &EnemyBase::isPlayerOnLand)
        .field("AttackRange", &EnemyBase::AttackRange)
        .field("AttackRangeColor", &EnemyBase::AttackRangeColor)
        .field("LandRange", &EnemyBase::LandRange)
        .field("LandRangeColor", &EnemyBase::LandRangeColor)
        .field("discDirection", &EnemyBase::discDirection)
        .field("Player", &EnemyBase::Player);
}
