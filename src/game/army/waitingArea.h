// waitingArea: one waiting slot of the home island; lists itself as free in the warrior manager
// while unoccupied and gives an arriving warrior its facing.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"

class WarriorManager;

class waitingArea : public platform::Behaviour {
    PLATFORM_COMPONENT(waitingArea)
public:
    WarriorManager* wManager = nullptr;  // cached at first frame
    bool isOccupied = false;             // a warrior has been sent here; cleared by the hand-over
    float rotatingFace = 90;             // yaw in degrees a warrior turns to on arrival

    void Start() override;
    // Lists the slot in wManager->Position while free, unlists it once taken. A slot whose object
    // is inactive (under a locked area, say) takes no part.
    void Update() override;
};
