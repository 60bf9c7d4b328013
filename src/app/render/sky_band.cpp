#include "app/render/sky_band.h"

#include <cmath>

namespace app {

float horizonNdcY(const Mat4& viewProj, platform::Vec3 forward) {
    // The vanishing point of level lines straight ahead: a point at infinity (w = 0). Without roll
    // the horizon runs across the screen at its height.
    const float len = std::hypot(forward.x, forward.z);
    if (len < 1e-4f) return -1;
    float clip[4];
    const float* m = viewProj.m;
    const float d[4] = {forward.x / len, 0, forward.z / len, 0};
    for (int r = 0; r < 4; ++r) clip[r] = m[r] * d[0] + m[4 + r] * d[1] + m[8 + r] * d[2] + m[12 + r] * d[3];
    if (clip[3] <= 1e-6f) return -1;
    const float y = clip[1] / clip[3];
    return std::isfinite(y) ? y : -1;
}

}  // namespace app
