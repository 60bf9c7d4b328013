// UIWinPanal: on an island win panel; its close button calls desabelThisPanal.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"

class UIWinPanal : public platform::Behaviour {
    PLATFORM_COMPONENT(UIWinPanal)
public:
    void desabelThisPanal();  // hides the panel's own object
};
