// EnemyBase: the two zones of one town hall, held by TownHallManager.
#pragma once

#include "platform/core/math.h"
#include "platform/core/reflect.h"

struct EnemyBase {
    bool isPlayerInAttackRange = false;           // something on the Player layers is within AttackRange
    bool isPlayerOnLand = false;                  // something on the Player layers is within LandRange
    float AttackRange = 10;                       // radius of the attack zone, units
    platform::Color AttackRangeColor = platform::Color::clear();  // editor gizmo only
    float LandRange = 15;                         // radius of the island zone, units
    platform::Color LandRangeColor = platform::Color::clear();    // editor gizmo only
    platform::Vec3 discDirection{0, 0, 0};       // editor gizmo only
    platform::LayerMask Player;                   // layers both zone tests look for

    static void reflect(platform::FieldTable<EnemyBase>& t);
};
