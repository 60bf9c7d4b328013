// eManVFXAura: on a defender's aura effect object; at first frame hands the particle effect of its own
// object to the defender as Aura.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"

class eMemberControlAi;

class eManVFXAura : public platform::Behaviour {
    PLATFORM_COMPONENT(eManVFXAura)
public:
    eMemberControlAi* con = nullptr;  // the defender that receives the effect

    void Start() override;
};
