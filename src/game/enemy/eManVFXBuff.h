// eManVFXBuff: on a defender's death effect object; at first frame hands the particle effect of its own
// object to the defender as deathEffect.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"

class eMemberControlAi;

class eManVFXBuff : public platform::Behaviour {
    PLATFORM_COMPONENT(eManVFXBuff)
public:
    eMemberControlAi* con = nullptr;  // the defender that receives the effect

    void Start() override;
};
