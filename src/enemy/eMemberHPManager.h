// eMemberHPManager: on each defender; receives the swing animation's events for its
// eMemberControlAi (reduceHP, hitBlood).
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"

class eMemberControlAi;

class eMemberHPManager : public platform::Behaviour {
    PLATFORM_COMPONENT(eMemberHPManager)
public:
    eMemberControlAi* HP = nullptr;  // the defender's behaviour component
};
