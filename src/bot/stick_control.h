// Stick control: turns "walk towards this world direction" into the on-screen stick a person
// would hold, with the view's 45-degree turn undone, and begins a fresh touch whenever the stick
// was let go (a re-enabled joystick only takes a touch that began after enabling).
#pragma once

#include "platform/core/engine.h"
#include "platform/core/math.h"

namespace bot {

// Stick axes (h, v) that move a stick-steered body along the world direction `d` (y ignored).
void axesFor(platform::Vec3 d, float& h, float& v);

class StickControl {
public:
    // Hold the stick towards the world direction `d`.
    void push(platform::Vec3 d);
    // Let go of the stick.
    void release();
    // The stick state for this frame's input.
    platform::StickInput input() const { return stick_; }
    bool held() const { return stick_.held; }

private:
    platform::StickInput stick_;
};

}  // namespace bot
