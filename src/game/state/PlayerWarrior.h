// PlayerWarrior: range state of a friendly fighter, held by playerHealthControl.
#pragma once

#include "platform/core/math.h"
#include "platform/core/reflect.h"

struct PlayerWarrior {
    bool isEnemyInAttackRange = false;          // the current target is within AttackRange
    float AttackRange = 10;                      // melee reach, units (fighter to target)
    platform::Color AttackRangeColor = platform::Color::clear();  // editor gizmo only
    platform::Vec3 discDirection{0, 1, 0};      // editor gizmo only

    static void reflect(platform::FieldTable<PlayerWarrior>& t);
};
