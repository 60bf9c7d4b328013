// Where the sky shows on screen. Below the horizon the sky's gradient is the horizon colour the
// frame is cleared to, so the sky pass only needs the band above it.
#pragma once

#include "app/render/mat4.h"
#include "platform/core/math.h"

namespace app {

// The clip-space height of the horizon (where the view looks level) for a view without roll
// looking along `forward`, through `viewProj`; -1 (the whole screen) when the view looks straight
// up or down and the horizon is not a line across it.
float horizonNdcY(const Mat4& viewProj, platform::Vec3 forward);

}  // namespace app
