#include "app/hud/vignette.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kFullRadius = 1.3f;  // a little short of the corners (1.41): they are full red
constexpr int kSegments = 48, kRings = 6;

}  // namespace

float vignetteWeight(float u, float v) {
    const float t = std::clamp((std::sqrt(u * u + v * v) - kVignetteClearRadius) / (kFullRadius - kVignetteClearRadius), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

VignetteMesh buildVignette(const ScreenRect& r, platform::Color colour) {
    VignetteMesh m;
    const float alpha = std::clamp(std::isfinite(colour.a) ? colour.a : 1.0f, 0.0f, 1.0f);
    if (alpha <= 0 || r.width() <= 0 || r.height() <= 0) return m;
    const float cx = (r.x0 + r.x1) / 2, cy = (r.y0 + r.y1) / 2, hx = r.width() / 2, hy = r.height() / 2;
    // A polar grid in the rect's own (u, v): each spoke runs from the clear ellipse out to the
    // border, so the rings between follow the rect's shape and cover it to the last pixel.
    for (int s = 0; s < kSegments; ++s) {
        const float a = 2 * kPi * float(s) / float(kSegments);
        const float du = std::cos(a), dv = std::sin(a);
        const float border = 1 / std::max(std::fabs(du), std::fabs(dv));
        for (int k = 0; k <= kRings; ++k) {
            const float f = float(k) / float(kRings);
            const float rho = kVignetteClearRadius + (border - kVignetteClearRadius) * f * f;  // rings close where the ramp is
            const float u = du * rho, v = dv * rho;
            platform::Color c = colour;
            c.a = alpha * vignetteWeight(u, v);
            m.vertices.push_back({cx + u * hx, cy + v * hy, c});
        }
    }
    const int perSpoke = kRings + 1;
    for (int s = 0; s < kSegments; ++s) {
        const int a = s * perSpoke, b = ((s + 1) % kSegments) * perSpoke;
        for (int k = 0; k < kRings; ++k) {
            const auto i = [](int n) { return uint16_t(n); };
            m.indices.insert(m.indices.end(), {i(a + k), i(b + k), i(b + k + 1), i(a + k), i(b + k + 1), i(a + k + 1)});
        }
    }
    return m;
}

}  // namespace app
