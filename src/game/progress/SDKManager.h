// SDKManager: the start-up object's component. At creation it keeps its object across scene loads,
// initialises the social-network and analytics services and switches haptics on. One per run: the
// start-up object comes back with the first scene each time the levels cycle round, and that second
// one switches its object off at once and is not kept, so the services start only once. No fields.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"

class SDKManager : public platform::Behaviour {
    PLATFORM_COMPONENT(SDKManager)
public:
    static SDKManager* instance;  // the kept start-up object's; null until one is created

    void Awake() override;
    void OnDestroy() override;
};
