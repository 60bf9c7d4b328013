/*
 * Relays two animation events to the component wired in HP; while that is unset both calls do
 * nothing.
 */
#include "game/enemy/eMemberHPManager.h"

#include "platform/core/type_builder.h"

#include "game/enemy/eMemberControlAi.h"

PLATFORM_REFLECT(eMemberHPManager) {
    t.field("HP", &eMemberHPManager::HP).required();
    t.operation("reduceHP", &eMemberHPManager::reduceHP).operation("hitBlood", &eMemberHPManager::hitBlood);
}

void eMemberHPManager::reduceHP() {
    if (HP) HP->hitEnemy();
}

void eMemberHPManager::hitBlood() {
    if (HP) HP->hitBlood();
}
