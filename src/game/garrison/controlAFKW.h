// controlAFKW: a marker on garrison warriors; no fields, no behaviour.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"

class controlAFKW : public platform::Behaviour {
    PLATFORM_COMPONENT(controlAFKW)
};
