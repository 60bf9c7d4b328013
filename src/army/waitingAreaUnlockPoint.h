// waitingAreaUnlockPoint: an unlock point of the home island; drains coins into its remaining
// price while the hero stands there and opens its waiting area once paid.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace platform {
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
};
