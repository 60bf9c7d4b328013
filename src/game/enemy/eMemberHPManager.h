// eMemberHPManager: on each defender, beside its Animator; receives the swing animation's events
// and forwards them to the defender's eMemberControlAi (reduceHP -> hitEnemy, hitBlood -> hitBlood).
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"

class eMemberControlAi;

class eMemberHPManager : public platform::Behaviour {
    PLATFORM_COMPONENT(eMemberHPManager)
public:
    eMemberControlAi* HP = nullptr;  // the defender's behaviour component

    void reduceHP();
    void hitBlood();
};
