// The view volume of a clip matrix as six planes, for dropping what lies wholly outside it.
#pragma once

#include <cmath>

#include "app/render/mat4.h"
#include "platform/core/math.h"

namespace app {

// Each plane (a, b, c, d) with inside a*x + b*y + c*z + d >= 0, normalised so distances are in units.
struct ViewVolume {
    float plane[6][4];
    explicit ViewVolume(const Mat4& clip) {
        for (int i = 0; i < 3; ++i)
            for (int sign = 0; sign < 2; ++sign) {
                float* p = plane[i * 2 + sign];
                const float s = sign ? -1.0f : 1.0f;
                for (int c = 0; c < 4; ++c) p[c] = clip.at(3, c) + s * clip.at(i, c);
                const float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
                for (int c = 0; c < 4 && len > 0; ++c) p[c] /= len;
            }
    }
    bool seesSphere(platform::Vec3 centre, float radius) const {
        for (const auto& p : plane)
            if (p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3] < -radius) return false;
        return true;
    }
    // Whether the axis-aligned box may show: false only when it lies wholly behind one plane.
    bool seesBox(platform::Vec3 lo, platform::Vec3 hi) const {
        for (const auto& p : plane) {
            const float x = p[0] >= 0 ? hi.x : lo.x, y = p[1] >= 0 ? hi.y : lo.y, z = p[2] >= 0 ? hi.z : lo.z;
            if (p[0] * x + p[1] * y + p[2] * z + p[3] < 0) return false;
        }
        return true;
    }
};

}  // namespace app
