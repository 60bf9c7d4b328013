// EnemyWarrior: range state of an enemy fighter, held by eMemberControlAi.
#pragma once

#include "platform/core/math.h"
#include "platform/core/reflect.h"

struct EnemyWarrior {
    bool isWarriorInAttackRange = false;         // the assigned opponent is within AttackRange
    float AttackRange = 10;                       // melee reach, units
    platform::Color AttackRangeColor = platform::Color::clear();  // editor gizmo only
    platform::Vec3 discDirection{0, 1, 0};       // editor gizmo only
    platform::LayerMask Player;                   // not read by the game

    static void reflect(platform::FieldTable<EnemyWarrior>& t);
};
