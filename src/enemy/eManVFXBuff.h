// eManVFXBuff: on a defender's death effect object; hands that effect to the defender as deathEffect.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"

class eMemberControlAi;

class eManVFXBuff : public platform::Behaviour {
    PLATFORM_COMPONENT(eManVFXBuff)
public:
    eMemberControlAi* con = nullptr;  // the defender that receives the effect
};
