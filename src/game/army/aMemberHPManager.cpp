/*
 * Hands the blow and blood events to the combat component, which checks reach and the target's hit
 * points itself, so a late event changes nothing; the haptic pulse has no such check.
 */
#include "game/army/aMemberHPManager.h"

#include "platform/core/type_builder.h"

#include "game/army/aMemberControl.h"
#include "game/progress/HapticFeedback.h"

PLATFORM_REFLECT(aMemberHPManager) {
    t.field("HP", &aMemberHPManager::HP).required();
    t.operation("reduceHP", &aMemberHPManager::reduceHP)
        .operation("hitBlood", &aMemberHPManager::hitBlood)
        .operation("vibrate", &aMemberHPManager::vibrate);
}

void aMemberHPManager::reduceHP() {
    if (HP) HP->hitEnemy();
}

void aMemberHPManager::hitBlood() {
    if (HP) HP->hitBlood();
}

void aMemberHPManager::vibrate() { HapticFeedback::Vibrate(UIFeedbackType::ImpactHeavy); }
