// controlPlayerAnimation: feeds the hero's locomotion blend. "speed" is the length of the stick
// direction, so it is 1 or 0: the hero stands or runs, never walks.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace platform {
class Animator;
}
class movePlayer;

class controlPlayerAnimation : public platform::Behaviour {
    PLATFORM_COMPONENT(controlPlayerAnimation)
public:
    platform::Animator* Animation = nullptr;  // the hero's animation controller
    ::movePlayer* movePlayer = nullptr;       // the movePlayer on this object, found at Start

    void Start() override;
    void Update() override;

    // Sets "speed" from the stick direction.
    void characterAnimation();
};
