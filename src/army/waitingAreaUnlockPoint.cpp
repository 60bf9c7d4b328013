/*
 * Registers the unlock point's fields for reflection: the near and locked flags, the Locked and
 * Unlocked members, and the coin text, price and speed, each under its member name.
 */
#include "army/waitingAreaUnlockPoint.h"

#include "platform/ui/widgets.h"

PLATFORM_REFLECT(waitingAreaUnlockPoint) {
    t.field("isPlayerNear", &waitingAreaUnlockPoint::isPlayerNear)
        .field("isLocked", &waitingAreaUnlockPoint::isLocked)
        .field("Locked", &waitingAreaUnlockPoint::Locked)
        .field("Unlocked", &waitingAreaUnlockPoint::Unlocked)
        .field("coinText", &waitingAreaUnlockPoint::coinText)
        .field("coinNeedToUnlock", &waitingAreaUnlockPoint::coinNeedToUnlock)
        .field("coinSpeed", &waitingAreaUnlockPoint::coinSpeed);
}
