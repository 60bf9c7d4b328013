// playerHPManager: on the hero's animated model; receives the swing animation's events
// (HPReducer, vibrate, hitBlood) for the hero's melee component.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"

class playerAutoAttack;

class playerHPManager : public platform::Behaviour {
    PLATFORM_COMPONENT(playerHPManager)
public:
    playerAutoAttack* pA = nullptr;  // the hero's melee component the events go to

    // Animation events, by name.
    void HPReducer();  // the blow lands on the locked target
    void vibrate();    // one heavy haptic pulse
    void hitBlood();   // the target bleeds
};
