// HealthAttribute: hit points and melee timing of one fighter (hero, friendly or enemy warrior).
// A plain record held by value in the fighter's health component; the scene may override any default.
#pragma once

#include "platform/core/reflect.h"

namespace platform {
class ParticleSystem;
}

struct HealthAttribute {
    float HP = 100;                              // current hit points; at or below 0 the fighter is dead
    float MaxHealth = 100;                       // HP is refilled to this at spawn and by the healing zone
    float attackSpeed = 1.2f;                    // seconds between two swings
    float attackDamage = 10;                     // hit points one hit of this fighter removes
    platform::ParticleSystem* blood = nullptr;   // played on this fighter when it is hit; may be absent

    static void reflect(platform::FieldTable<HealthAttribute>& t);
};
