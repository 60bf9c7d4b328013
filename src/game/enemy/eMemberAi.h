// eMemberAi: a marker on defenders; no fields, no behaviour.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"

class eMemberAi : public platform::Behaviour {
    PLATFORM_COMPONENT(eMemberAi)
};
