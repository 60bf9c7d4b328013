// eMemberHealthControl: on each defender; holds its health record, read and written by the
// hero, friendly warriors and the defender itself.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "game/state/HealthAttribute.h"

class eMemberHealthControl : public platform::Behaviour {
    PLATFORM_COMPONENT(eMemberHealthControl)
public:
    HealthAttribute health;  // hit points, swing timing, damage and blood effect
};
