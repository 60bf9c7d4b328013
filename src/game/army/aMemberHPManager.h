// aMemberHPManager: on the object that carries a friendly warrior's animation controller;
// receives the attack animation's events for the warrior's combat component.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"

class aMemberControl;

class aMemberHPManager : public platform::Behaviour {
    PLATFORM_COMPONENT(aMemberHPManager)
public:
    aMemberControl* HP = nullptr;  // the warrior's combat component

    // Animation events, by name.
    void reduceHP();  // the blow lands
    void hitBlood();  // the target bleeds
    void vibrate();   // one heavy haptic pulse
};
