/*
 * Binds four members of PlayerWarrior to their reflection keys; a renamed member must keep its
 * string or the key changes.
 */
#include "game/state/PlayerWarrior.h"

#include "platform/core/type_builder.h"

void PlayerWarrior::reflect(platform::FieldTable<PlayerWarrior>& t) {
    t.field("isEnemyInAttackRange", &PlayerWarrior::isEnemyInAttackRange)
        .field("AttackRange", &PlayerWarrior::AttackRange)
        .field("AttackRangeColor", &PlayerWarrior::AttackRangeColor)
        .field("discDirection", &PlayerWarrior::discDirection);
}
