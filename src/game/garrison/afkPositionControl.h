// afkPositionControl: one garrison spot around an enemy town hall; lists itself as free in its
// manager while unclaimed and holds the facing of the warrior that claims it.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"

class afkWManager;

class afkPositionControl : public platform::Behaviour {
    PLATFORM_COMPONENT(afkPositionControl)
public:
    ::afkWManager* afkWManager = nullptr;  // the island's garrison manager
    bool isOccupied = false;               // claimed by a garrison warrior; never cleared
    float rotatingFace = 90;               // yaw in degrees for the warrior on this spot

    void Start() override;   // draws the facing: a whole number of degrees in [-360, 359]
    void Update() override;  // listed in the manager's free spots exactly while unclaimed
};
