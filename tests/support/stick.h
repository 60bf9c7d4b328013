// Test helper: one frame's input with the stick held at (h, v).
#pragma once

#include "platform/core/engine.h"

namespace test_support {

inline platform::FrameInput stickInput(float h, float v, float dt = 1.0f / 60.0f) {
    platform::FrameInput in;
    in.deltaTime = dt;
    in.stick.h = h;
    in.stick.v = v;
    in.stick.held = h != 0 || v != 0;
    in.stick.touchId = 1;
    return in;
}

inline platform::Vec3 horizontal(platform::Vec3 v) { return {v.x, 0, v.z}; }

}  // namespace test_support
