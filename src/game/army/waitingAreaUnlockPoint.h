// waitingAreaUnlockPoint: an unlock point of the home island; drains coins into its remaining
// price while the hero stands there and opens its waiting area once paid.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace platform {
class Collider;
class GameObject;
class Text;
}  // namespace platform

class waitingAreaUnlockPoint : public platform::Behaviour {
    PLATFORM_COMPONENT(waitingAreaUnlockPoint)
public:
    bool isPlayerNear = false;                  // the hero stood still inside; no body has left since
    bool isLocked = true;                       // the area is still closed
    platform::GameObject* Locked = nullptr;     // locked look, hidden on opening
    platform::GameObject* Unlocked = nullptr;   // opened content, shown on opening
    platform::Text* coinText = nullptr;         // remaining price, "N0"
    float coinNeedToUnlock = 0;                 // remaining price, coins; saved as a whole number
    float coinSpeed = 0;                        // coins per second moved from the balance to the price

    void Update() override;
    // The hero standing still inside (stick at rest) starts the drain; nothing here stops it.
    void OnTriggerStay(platform::Collider& other) override;
    // Any body leaving stops the drain and saves the file and the balance.
    void OnTriggerExit(platform::Collider& other) override;

private:
    void showPrice();
    void open();
    void drain();
    static void saveBoth();
};

// Design notes
// - A price at or below 0.1 opens the point at its next frame, also the first frame after a load
//   (the save file keeps whole coins, so a price below 1 comes back as 0).
// - The drain moves coinSpeed coins per second from the balance to the price, but never more than
//   the balance holds or the price still asks: the player cannot go into debt, and no coins are paid
//   beyond the price.
