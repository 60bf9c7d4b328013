/*
 * Forwards the swing animation's events to playerAutoAttack, so damage and blood follow the
 * animation's timing and not the moment the swing is triggered.
 */
#include "game/player/playerHPManager.h"

#include "platform/core/type_builder.h"

#include "game/player/playerAutoAttack.h"
#include "game/progress/HapticFeedback.h"

PLATFORM_REFLECT(playerHPManager) {
    t.field("pA", &playerHPManager::pA).required();
    // Events find these methods by the quoted names, so the two must stay equal.
    t.operation("HPReducer", &playerHPManager::HPReducer)
        .operation("vibrate", &playerHPManager::vibrate)
        .operation("hitBlood", &playerHPManager::hitBlood);
}

void playerHPManager::HPReducer() {
    if (pA) pA->hitEnemy();
}

void playerHPManager::vibrate() { HapticFeedback::Vibrate(UIFeedbackType::ImpactHeavy); }

void playerHPManager::hitBlood() {
    if (pA) pA->hitBlood();
}
