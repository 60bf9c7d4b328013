// playerHealthControl: on the hero and on every friendly warrior; holds the fighter's health and
// range records and, on the hero, drives the damage overlay.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "game/state/HealthAttribute.h"
#include "game/state/PlayerWarrior.h"

namespace platform {
class Image;
}

class playerHealthControl : public platform::Behaviour {
    PLATFORM_COMPONENT(playerHealthControl)
public:
    int boostArea = 10;                           // not read
    platform::Image* healthIndicator = nullptr;   // damage overlay (hero only)
    HealthAttribute health;                       // hit points and melee timing
    PlayerWarrior warrior;                        // range state of a friendly warrior
    float a = 0;                                  // overlay alpha last computed

    void Update() override;

private:
    // The overlay shows only once half the hit points are gone; below 0 HP the alpha passes 1.
    void showDamage();
};
