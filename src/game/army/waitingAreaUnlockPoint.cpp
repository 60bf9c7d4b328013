/*
 * Sells a locked area to a hero who stops beside it, draining coins over time until the price is
 * paid. Trigger reports keep isPlayerNear, and Update either drains or opens, never both in one
 * frame. The remaining price doubles as the progress, so a purchase can be left and resumed.
 */
#include "game/army/waitingAreaUnlockPoint.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/type_builder.h"
#include "platform/physics/collider.h"
#include "platform/ui/widgets.h"
#include "game/player/movePlayer.h"
#include "game/progress/GameManager.h"
#include "game/progress/LevelManager.h"
#include "game/progress/SaveAndLoadData.h"
#include "game/state/AM.h"
#include "game/state/number_format.h"
#include "game/state/vocabulary.h"

PLATFORM_REFLECT(waitingAreaUnlockPoint) {
    t.field("isPlayerNear", &waitingAreaUnlockPoint::isPlayerNear)
        .field("isLocked", &waitingAreaUnlockPoint::isLocked)
        .field("Locked", &waitingAreaUnlockPoint::Locked).required()
        .field("Unlocked", &waitingAreaUnlockPoint::Unlocked).required()
        .field("coinText", &waitingAreaUnlockPoint::coinText).required()
        .field("coinNeedToUnlock", &waitingAreaUnlockPoint::coinNeedToUnlock)
        .field("coinSpeed", &waitingAreaUnlockPoint::coinSpeed);
}

void waitingAreaUnlockPoint::Update() {
    showPrice();
    if (!isLocked) return;
    // A rest of up to 0.1 is waived, and an area whose price is already that low opens without the
    // hero near.
    if (coinNeedToUnlock <= 0.1f)
        open();  // one frame after the drain that brought it there
    else if (isPlayerNear)
        drain();
}

void waitingAreaUnlockPoint::showPrice() {
    if (coinText) coinText->text = numberformat::N0(coinNeedToUnlock);
}

void waitingAreaUnlockPoint::open() {
    if (Locked) Locked->setActive(false);
    if (Unlocked && !Unlocked->activeSelf()) {
        if (AM::am) AM::play(AM::am->UnlockOrUpgrade);
        saveBoth();
        Unlocked->setActive(true);
    }
    isLocked = false;
}

void waitingAreaUnlockPoint::drain() {
    GameManager* gm = GameManager::instance;
    if (!gm || coinNeedToUnlock <= 0 || gm->maxCoin <= 0) return;
    // The smallest of the three keeps both purse and price from going below zero: a rate of 100
    // over 0.02 s asks for 2, but a purse of 1.5 pays 1.5.
    const float paid = std::min({coinSpeed * platform::deltaTime(), gm->maxCoin, coinNeedToUnlock});
    coinNeedToUnlock -= paid;
    gm->maxCoin -= paid;
}

void waitingAreaUnlockPoint::saveBoth() {
    if (SaveAndLoadData::instance) SaveAndLoadData::instance->saveData();
    if (LevelManager::Instance) LevelManager::Instance->saveCoin();
}

void waitingAreaUnlockPoint::OnTriggerStay(platform::Collider& other) {
    platform::GameObject& body = other.gameObject();
    if (!body.compareTag(vocab::tag::Player)) return;
    const auto* walker = body.getComponent<movePlayer>();
    // Only ever sets the flag, so once the hero has stopped here, payment goes on while walking
    // inside the trigger, until an exit.
    if (walker && walker->direction.length() < 0.1f) isPlayerNear = true;
}

void waitingAreaUnlockPoint::OnTriggerExit(platform::Collider&) {
    if (!isPlayerNear) return;
    saveBoth();
    isPlayerNear = false;
}
