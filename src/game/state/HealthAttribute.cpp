/*
 * Enters the health, attack and blood fields in the field table; none carries the required mark
 * that SaveAndLoadData puts on its scene lists.
 */
#include "game/state/HealthAttribute.h"

#include "platform/core/type_builder.h"
#include "platform/fx/particle_system.h"

void HealthAttribute::reflect(platform::FieldTable<HealthAttribute>& t) {
    t.field("HP", &HealthAttribute::HP)
        .field("MaxHealth", &HealthAttribute::MaxHealth)
        .field("attackSpeed", &HealthAttribute::attackSpeed)
        .field("attackDamage", &HealthAttribute::attackDamage)
        .field("blood", &HealthAttribute::blood);
}
