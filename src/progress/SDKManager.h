// SDKManager: the start-up object's component. At creation it keeps its object across scene loads,
// initialises the social-network and analytics services and switches haptics on. It does not look
// for an earlier instance: each one created does all of this again. No fields.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"

class SDKManager : public platform::Behaviour {
    PLATFORM_COMPONENT(SDKManager)
public:
    void Awake() override;
};
